/*
 * Holds what both workbook readers share, and picks the reader by the file's first bytes.
 */
#include "platform/sheets/sheet.h"
#include "platform/values/error.h"

#include <QFile>

#include <cmath>

namespace qnvex::sheets {

Date dayOfSerial(double serial, bool from1904) {
    // Written as a negation so that NaN, which fails every comparison, also gives the empty date.
    if (!(serial >= 1 && serial < 2958466)) // 9999-12-31
        return {};
    const auto days = qint64(std::floor(serial));
    if (from1904)
        return Date(QDate(1904, 1, 1).addDays(days));
    // Day 60 is 29 February 1900, which the first spreadsheets counted; it is taken for the day before.
    return Date(QDate(1899, 12, days < 61 ? 31 : 30).addDays(days - (days == 60)));
}

QString cellName(int column, int row) {
    QString letters;
    // Letters come from the right, without a zero digit: column 27 makes rest 28, which gives B,
    // then 1, which gives A: "AB".
    for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26)
        letters.prepend(QChar(u'A' + (rest - 1) % 26));
    return letters + QString::number(row);
}

Error errorIn(const QString& path, const QString& cell, const QString& error) {
    return Error(QString("試算表 %1 的儲存格 %2 是公式的錯誤值 %3,不是資料").arg(path, cell, error));
}

std::vector<SheetRow> readWorkbook(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("無法開啟檔案: " + path);
    const QByteArray start = file.read(8);
    if (start.startsWith("PK\x03\x04"))
        return readXlsx(path);
    if (start == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return readXls(path);
    throw Error("不是試算表檔案 (xls, xlsx): " + path);
}

} // namespace qnvex::sheets
