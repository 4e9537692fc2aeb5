#pragma once

// Pages as files. Whatever a text holds, it stays text: never a formula, never markup.
// The writers throw Error when the file cannot be written. Those that take a PageSource take its pages one at a time,
// and throw Error when the range holds none.

#include "platform/report/pages.h"

namespace qnvex::report {

/// The pages within the range, which may run past the last page. Throws Error when it holds none.
Pages within(const Pages& pages, PageRange range);

/// One sheet with numbers and dates as such, without the headings that every page repeats.
void writeSpreadsheet(const Pages& pages, const QString& path);
void writeSpreadsheet(PageSource& pages, PageRange range, const QString& path);
/// Aligned columns in UTF-8, without the headings that every page repeats.
void writeText(const Pages& pages, const QString& path);
void writeText(PageSource& pages, PageRange range, const QString& path);
/// Rich text, which every word processor opens under the extension DOC.
void writeWordDocument(const Pages& pages, const QString& path);
void writeWordDocument(PageSource& pages, PageRange range, const QString& path);
/// One file that needs no other: a whole report that flows as one table, and otherwise its pages as they print.
void writeHtml(const Pages& pages, const QString& path);
void writeHtml(PageSource& pages, PageRange range, const QString& path);

QImage toImage(const Page& page, QSizeF paper, int dotsPerInch);
void writeJpeg(const Page& page, QSizeF paper, const QString& path);

/// Our own page document, an XML file that keeps everything about the pages.
void writePageDocument(const Pages& pages, const QString& path);
void writePageDocument(PageSource& pages, PageRange range, const QString& path);
/// The file may come from anywhere: one that is damaged or unreasonable is refused with an Error.
Pages readPageDocument(const QString& path);

} // namespace qnvex::report
