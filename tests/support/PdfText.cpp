/*
 * Runs poppler's pdftotext on a PDF and turns its output into forms the tests can check. pdfToText
 * runs the tool with the given arguments and returns its standard output. pagesOf splits the
 * -layout text into pages at form feeds, and firstLine picks a page's first non-blank line.
 * wordsOf parses the -bbox markup into pages of words with their boxes. When the tool is missing
 * or fails, pdfToText reports it through QTest::qFail and returns an empty string, so the other
 * helpers quietly produce empty results.
 */
#include "support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace PdfText {

QString pdfToText(const QStringList &args, const QString &pdf)
{
    // Searches PATH; an empty result means the tool was not found.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        // qFail marks the test failed but does not leave the caller, hence the empty return.
        QTest::qFail("pdftotext is not installed (Debian package poppler-utils; scripts/install-deps.sh installs it)",
                     __FILE__, __LINE__);
        return QString();
    }
    QProcess process;
    // The output file "-" sends the text to standard output, which is read below.
    process.start(tool, QStringList(args) << pdf << QStringLiteral("-"));
    // A process that never starts, runs past 60 s or exits non-zero all count as failure.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("pdftotext failed: %1").arg(QString::fromLocal8Bit(process.readAllStandardError()))),
                     __FILE__, __LINE__);
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList pagesOf(const QString &pdf)
{
    // After a failure the empty text splits into one empty piece, which the check below removes,
    // giving no pages.
    QStringList pages = pdfToText({QStringLiteral("-layout")}, pdf).split(QLatin1Char('\f'));
    // The last page's form feed leaves a blank piece after it: "A\fB\f" splits into "A", "B" and
    // "", which becomes two pages.
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString firstLine(const QString &page)
{
    for (const QString &line : page.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    }
    return QString();
}

QList<Page> wordsOf(const QString &pdf)
{
    const QString html = pdfToText({QStringLiteral("-bbox")}, pdf);
    static const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Page> pages;
    // Each chunk holds at most one page; chunks without an opening page tag, such as the trailing
    // text, are skipped.
    for (const QString &chunk : html.split(QStringLiteral("</page>"))) {
        const QRegularExpressionMatch p = page.match(chunk);
        if (!p.hasMatch())
            continue;
        Page pdfPage;
        pdfPage.size = QSizeF(p.captured(1).toDouble(), p.captured(2).toDouble());
        // Word matching starts after the page tag, so only this chunk's words are collected.
        for (auto it = word.globalMatch(chunk, p.capturedEnd()); it.hasNext();) {
            const QRegularExpressionMatch w = it.next();
            // Captures 1–4 are the corners and 5 is the text exactly as written between the tags,
            // with no entity decoding.
            pdfPage.words << Word{w.captured(5), QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                                        QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()))};
        }
        pages << pdfPage;
    }
    return pages;
}

} // namespace PdfText
