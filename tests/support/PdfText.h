#pragma once

// Reading a PDF back with poppler's pdftotext, as the printing and
// contents-sheet suites do: the text of each page, and every word with its
// bounding box.

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace PdfText {

// pdftotext's output for `args`; fails the test when the tool is missing or
// fails (check QTest::currentTestFailed() after it).
QString pdfToText(const QStringList &args, const QString &pdf);

// The pages of the text in reading layout; pdftotext ends each with a form feed.
QStringList pagesOf(const QString &pdf);

// The first line of a page that is not blank, trimmed.
QString firstLine(const QString &page);

struct Word
{
    QString text;
    QRectF box;   // in points
};

struct Page
{
    QSizeF size;   // in points
    QList<Word> words;
};

// Every word with its bounding box (pdftotext -bbox).
QList<Page> wordsOf(const QString &pdf);

} // namespace PdfText
