/*
 * Turns a text file of goods lines into rows. readTextFile decodes the bytes and checks the
 * characters; parseLines splits the text, finds the goods in the store and reads the numbers. Both
 * refuse by throwing badLine, so the first bad line ends the work and no partial rows come back.
 */
#include "trade/lines/line_file.h"

#include "platform/dbf/csv.h"
#include "platform/values/big5.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "trade/lines/line_defaults.h"
#include "trade/refusals.h"

#include <QStringDecoder>

namespace qnvex::trade {

Refusal badLine(qsizetype index, const QString& reason) {
    return Refusal(QString(refusals::onLine).arg(index + 1).arg(reason), BoxKind::stop);
}

QString readTextFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("無法開啟檔案: " + path);
    const QByteArray bytes = file.readAll();
    // Stateless makes a character cut off at the end of the bytes an error, so such a file goes on
    // to the Big5 decoding.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = big5::decode(bytes);
    // Older programs end a file with a Ctrl+Z.
    const QStringView read = QStringView(text).left(text.size() - (text.endsWith(QChar(0x1a)) ? 1 : 0));
    if (const qsizetype bad = big5::faultAt(read, big5::Lines::kept); bad >= 0)
        // Zero bytes are the mark of a text in UTF-16.
        throw badLine(text.left(bad).count(u'\n'), read[bad] == QChar::ReplacementCharacter || read[bad].isNull()
                                                       ? "不是 UTF-8 或 Big5 編碼的文字"
                                                       : "含有控制字元");
    return text;
}

WorkTable parseLines(Store& store, const QString& text) {
    WorkTable rows({opitem::goodno, opitem::tradeqty, opitem::saleprice});
    for (const auto& [index, cells] : readCsv(QString(text).remove(QChar(0x1a)), u",\t")) {
        const QString typed = cells[0];
        // What matches a goods code is taken as that code, even where it is also a barcode; a
        // blank first cell stays blank and is refused below.
        const bool isCode = store.any(from(goods::table).where(goods::goodno == typed));
        const QString code = isCode || typed.isEmpty() ? typed : goodsWithBarcode(store, typed);
        if (code.isEmpty())
            throw badLine(index, QString(refusals::lineGoodsMissing).arg(typed));

        Row& row = rows.append().set(opitem::goodno, code);
        // The third value stands in for a blank or missing cell: "A1" gives quantity 1 and price
        // 0, "A1,,5" quantity 1 and price 5.
        for (const auto& [cell, column, absent] : {std::tuple(1, opitem::tradeqty, 1), {2, opitem::saleprice, 0}}) {
            const QString written = cells.value(cell);
            const auto number = written.isEmpty() ? Decimal(absent) : Decimal::parse(written);
            // The bound holds on both sides of zero: -99,999,999 passes, -100,000,000 does not.
            if (!number || number->abs() >= 100'000'000)
                throw badLine(index, QString(refusals::lineNumberWrong).arg(written));
            row.set(column, *number);
        }
    }
    return rows;
}

} // namespace qnvex::trade
