#include "support/FakePlatform.h"

#include <QPrinter>

void FakePlatform::messageBox(QWidget *, const QString &text)
{
    messages << text;
}

QString FakePlatform::inputBox(QWidget *, const QString &prompt)
{
    prompts << prompt;
    return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
}

bool FakePlatform::openDocument(const QString &path)
{
    opened << path;
    return true;
}

QString FakePlatform::saveFileName(QWidget *, const QString &caption, const QString &proposedPath, const QString &filter)
{
    saveCaptions << caption;
    proposedPaths << proposedPath;
    saveFilters << filter;
    return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
}

bool FakePlatform::choosePrinter(QWidget *, QPrinter &printer)
{
    ++printDialogs;
    offeredOrientation = printer.pageLayout().orientation();
    if (printToFile.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printToFile);
    printer.setPageSize(printPageSize);
    return true;
}
