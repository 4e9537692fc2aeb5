#pragma once

// Files as programs that are not ours read them.

#include <QProcess>
#include <gtest/gtest.h>

namespace qnvex {

inline QString outputOf(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished() && process.exitCode() == 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// A text per page.
inline QStringList pdfPages(const QString& path) {
    return outputOf("pdftotext", {"-layout", path, "-"}).split(u'\f', Qt::SkipEmptyParts);
}

/// Prints a Python expression in which `sheet` is the workbook's first sheet.
inline QString askSpreadsheet(const QString& path, const QString& expression) {
    const QString program = "import sys, openpyxl\n"
                            "sheet = openpyxl.load_workbook(open(sys.argv[1], 'rb')).active\n"
                            "print(" +
                            expression + ")";
    return outputOf("/usr/bin/python3", {"-X", "utf8", "-c", program, path}).chopped(1);
}

/// A line per row with "|" between its cells: a text stands in quotes, a number bare, a date as 2024-03-05.
inline QStringList spreadsheetRows(const QString& path) {
    return askSpreadsheet(path, R"('\n'.join('|'.join(
        '' if c.value is None else repr(c.value) if c.data_type == 's' else str(c.value).removesuffix(' 00:00:00')
        for c in row).rstrip('|') for row in sheet.iter_rows()))")
        .split(u'\n');
}

} // namespace qnvex
