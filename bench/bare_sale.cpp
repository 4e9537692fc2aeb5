/*
 * Turns a draft slip into steps, each an index into one fixed list of SQL texts with the values
 * for its parameters. The values point into texts that the object keeps, so the steps can be run
 * only while it lives.
 */
#include "bare_sale.h"

#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"

namespace qnvex::bench {
namespace {

// Each name is the index of its text in statements(), from counter at 0 to lot at 6, so both must
// keep one order.
enum Statement { counter, credit, header, line, item, warehouse, lot };

} // namespace

const std::vector<const char*>& BareSale::statements() {
    // A slip of 10 lines at 25 each: 250, 13 of tax and 263 in all.
    static const std::vector<const char*> sql{
        "UPDATE oseqno SET seqno = seqno WHERE _id = (SELECT max(_id) FROM oseqno)",
        "UPDATE ctm SET usecredit = usecredit + 263 WHERE ctmno = $1",
        "INSERT INTO outp (tradeno, ctmno, tradedate, stno, taxmark, curtype, exrate, amount, tax, tamount, unpay, "
        "clsmark) VALUES ($1, $2, $3, 'A', 1, 'NTD', 1, 250, 13, 263, 263, 'N')",
        "INSERT INTO opitem (tradeno, ctmno, tradedate, line_no, pkno, goodno, lotno, unit, tradeqty, saleprice, "
        "curtype, exrate) VALUES ($1, $2, $3, $4, $5, $6, $7, '瓶', 1, 25, 'NTD', 1)",
        "UPDATE goods SET quantity = quantity - 1, lastout = $1 WHERE goodno = $2",
        "UPDATE dgoods SET quantity = quantity - 1 WHERE stno = 'A' AND goodno = $1",
        "UPDATE bgoods SET quantity = quantity - 1 WHERE lotno = $1 AND goodno = $2 AND stno = 'A'",
    };
    return sql;
}

BareSale::BareSale(const trade::Document& draft, const QByteArray& today) {
    static int made = 0;
    const char* slip = kept("T" + QByteArray::number(++made));
    const char* date = kept(today);
    const char* customer = kept(draft.header[outp::ctmno].toUtf8());
    steps_ = {{counter, {}}, {credit, {customer}}, {header, {slip, customer, date}}};
    for (int place = 0; const Row& row : draft.lines) {
        const char* goodno = kept(row[opitem::goodno].toUtf8());
        const char* lotno = kept(row[opitem::lotno].toUtf8());
        // Braces evaluate left to right, so the first line binds 1 as both line_no and pkno. Ten
        // lines make 3 + 4 * 10 = 43 steps.
        steps_.push_back({line, {slip, customer, date, ++place, place, goodno, lotno}});
        steps_.push_back({item, {date, goodno}});
        steps_.push_back({warehouse, {goodno}});
        steps_.push_back({lot, {lotno, goodno}});
    }
}

const char* BareSale::kept(const QByteArray& text) {
    // The stored copy keeps the bytes alive once a temporary argument is gone.
    return texts_.emplace_back(text).constData();
}

} // namespace qnvex::bench
