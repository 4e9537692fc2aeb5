/*
 * Turns a draft document into the rows of plain SQL that its save comes down to, for seven kinds
 * of document. Each kind has an enum, a statements() list in the same order, and a constructor
 * that walks the draft and fills steps_ with pairs of statement index and values. BareWriter
 * prepares one kind's list on a file, then runs the steps of a save in their order between BEGIN
 * IMMEDIATE and COMMIT. The step values point at text owned by the writes object, so that object
 * has to live until write() returns. Amounts and unit quantities are mostly fixed in the SQL, so a
 * draft has to match the figures stated above its list.
 */
#include "bare_writes.h"

#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/salc.h"
#include "schema/tables/sgitem.h"
#include "schema/tables/sitem.h"
#include "schema/tables/tritem.h"

#include <QDateTime>

namespace qnvex::bench {

// The number is T, the run's mark in base 36, a dash and a count. With a remainder of 46655 the
// first number is Tzzz-1 and the next Tzzz-2. The mark comes round again after 46656 seconds, just
// under 13 hours.
const char* BareWrites::nextNumber() {
    // Of this run: books kept on the server between runs hold the numbers of the runs before.
    static const QByteArray run = QByteArray::number(QDateTime::currentSecsSinceEpoch() % (36 * 36 * 36), 36);
    // Static in the base class's method, so all kinds draw from one count: a sale that takes 1
    // leaves 2 for the return made after it. It is raised before use, so numbering starts at 1.
    static int made = 0;
    return kept("T" + run + "-" + QByteArray::number(++made));
}

// Stores the text in this object and gives back a pointer that stays good while the object lives.
// An empty or null QByteArray still gives a pointer to a terminating zero, not a null pointer,
// which lets BareOrder test the first character.
const char* BareWrites::kept(const QByteArray& text) {
    // A deque does not move its elements when it grows at the end, so pointers handed out earlier
    // survive later calls. The temporary passed in may go, because the stored QByteArray holds the
    // data.
    return texts_.emplace_back(text).constData();
}

namespace {

// Each name is the position of its statement in the list below. Adding or moving a statement means
// changing both places, since nothing compares them.
enum SaleStatement { saleCounter, credit, saleHeader, saleLine, item, warehouse, lot };

} // namespace

// The counter statement writes the newest row's own value back, so the row is written but its
// number stays; the slip's number comes from nextNumber(). The stock updates take off 1 per line,
// to agree with the tradeqty of 1 in the line's INSERT.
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

// Three steps open the save and four follow for each line, so 10 lines make 43 steps. The header's
// sums do not follow the draft: with another number of lines they would no longer be the total of
// the lines written.
BareSale::BareSale(const trade::Document& draft, const QByteArray& today) {
    const char* slip = nextNumber();
    const char* date = kept(today);
    const char* customer = kept(draft.header[outp::ctmno].toUtf8());
    steps_ = {{saleCounter, {}}, {credit, {customer}}, {saleHeader, {slip, customer, date}}};
    // The count starts at 0 and is raised while the line's values are built, so lines are numbered
    // from 1 in draft order.
    for (int place = 0; const Row& row : draft.lines) {
        const char* goodno = kept(row[opitem::goodno].toUtf8());
        const char* lotno = kept(row[opitem::lotno].toUtf8());
        // Braces evaluate their items from left to right, so ++place comes before place and the
        // first line gives 1 for both line_no and pkno. The order of a function call's arguments
        // would not be guaranteed.
        steps_.push_back({saleLine, {slip, customer, date, ++place, place, goodno, lotno}});
        steps_.push_back({item, {date, goodno}});
        steps_.push_back({warehouse, {goodno}});
        steps_.push_back({lot, {lotno, goodno}});
    }
}

namespace {

// Positions in the list of BareReturn. Unlike a sale there is no step for the credit, so the
// header is 1 here and 2 there: indexes of one kind mean nothing in another's list.
enum ReturnStatement { returnCounter, returnHeader, returnLine, returnedItem, returnedWarehouse, returnedLot };

} // namespace

const std::vector<const char*>& BareReturn::statements() {
    // A return of 10 lines at 25 each: 250, 13 of tax and 263 in all, which raises the stock and leaves the credit.
    static const std::vector<const char*> sql{
        "UPDATE obseqno SET seqno = seqno WHERE _id = (SELECT max(_id) FROM obseqno)",
        "INSERT INTO outback (tradeno, ctmno, tradedate, stno, taxmark, curtype, exrate, amount, tax, tamount, oamount, "
        "otax, otamount, taxamount, erpuser, dtgno, imaxno) "
        "VALUES ($1, $2, $3, 'A', 1, 'NTD', 1, 250, 13, 263, 250, 13, 263, 250, $4, $5, $6)",
        // _posted 7: recorded, and posted to the goods item with its warehouse, and to the lot.
        "INSERT INTO obitem (tradeno, ctmno, tradedate, line_no, pkno, goodno, lotno, unit, tradeqty, saleprice, "
        "curtype, exrate, erpuser, dtgno, _posted) VALUES ($1, $2, $3, $4, $5, $6, $7, '瓶', 1, 25, 'NTD', 1, $8, $9, 7)",
        "UPDATE goods SET quantity = quantity + 1 WHERE goodno = $1",
        "UPDATE dgoods SET quantity = quantity + 1 WHERE stno = 'A' AND goodno = $1",
        "UPDATE bgoods SET quantity = quantity + 1 WHERE lotno = $1 AND goodno = $2 AND stno = 'A'",
    };
    return sql;
}

// Two steps open the save and four follow for each line, 42 for 10 lines. User and group are kept
// once, and the header and all lines point to the same text.
BareReturn::BareReturn(const trade::Document& draft, const QByteArray& today) {
    const char* slip = nextNumber();
    const char* date = kept(today);
    const char* customer = kept(draft.header[outback::ctmno].toUtf8());
    const char* user = kept(draft.header[outback::erpuser].toUtf8());
    const char* group = kept(draft.header[outback::dtgno].toUtf8());
    // The value type holds either an int or a text pointer, so the line count is cast to int. It
    // goes into imaxno.
    steps_ = {{returnCounter, {}}, {returnHeader, {slip, customer, date, user, group, int(draft.lines.size())}}};
    for (int place = 0; const Row& row : draft.lines) {
        const char* goodno = kept(row[obitem::goodno].toUtf8());
        const char* lotno = kept(row[obitem::lotno].toUtf8());
        steps_.push_back({returnLine, {slip, customer, date, ++place, place, goodno, lotno, user, group}});
        steps_.push_back({returnedItem, {goodno}});
        steps_.push_back({returnedWarehouse, {goodno}});
        steps_.push_back({returnedLot, {lotno, goodno}});
    }
}

namespace {

enum StocktakeStatement { stocktakeCounter, stocktakeHeader, stocktakeLine, countedItem, countedWarehouse, countedLot };

} // namespace

// The counter update has no WHERE, so it sets chkstockno in each row of seqno. tradeqty is fixed
// at 1, which agrees with the counts only when factqty is baseqty plus 1, such as 12 in the books
// and 13 counted.
const std::vector<const char*>& BareStocktake::statements() {
    // Each line finds one piece more than the books hold, which raises the goods, the warehouse and the lot by 1.
    static const std::vector<const char*> sql{
        "UPDATE seqno SET chkstockno = $1",
        "INSERT INTO sgoods (tradeno, tradedate, stno, imaxno) VALUES ($1, $2, 'A', $3)",
        // _posted 7: recorded, and posted to the goods item with its warehouse, and to the lot.
        "INSERT INTO sgitem (tradeno, tradedate, goodno, stno, baseqty, factqty, tradeqty, cost, line_no, lotno, "
        "_posted) VALUES ($1, $2, $3, 'A', $4, $5, 1, $6, $7, $8, 7)",
        "UPDATE goods SET quantity = quantity + 1 WHERE goodno = $1",
        "UPDATE dgoods SET quantity = quantity + 1 WHERE stno = 'A' AND goodno = $1",
        "UPDATE bgoods SET quantity = quantity + 1 WHERE lotno = $1 AND goodno = $2 AND stno = 'A'",
    };
    return sql;
}

// The new number goes to the counter as well as to the header and the lines, so one pointer serves
// them all.
BareStocktake::BareStocktake(const trade::Document& draft, const QByteArray& today) {
    const char* slip = nextNumber();
    const char* date = kept(today);
    steps_ = {{stocktakeCounter, {slip}}, {stocktakeHeader, {slip, date, int(draft.lines.size())}}};
    for (int place = 0; const Row& row : draft.lines) {
        const char* goodno = kept(row[sgitem::goodno].toUtf8());
        const char* lotno = kept(row[sgitem::lotno].toUtf8());
        // The cost travels as text because a step's value can otherwise only be an int, which
        // would lose a fraction.
        const char* cost = kept(row[sgitem::cost].toString().toUtf8());
        // The values stand in the order $1 to $8 of the line's INSERT; the difference of 1 and the
        // posted mark are in the SQL itself.
        steps_.push_back({stocktakeLine,
                          {slip, date, goodno, int(row[sgitem::baseqty].toInt()), int(row[sgitem::factqty].toInt()),
                           cost, ++place, lotno}});
        steps_.push_back({countedItem, {goodno}});
        steps_.push_back({countedWarehouse, {goodno}});
        steps_.push_back({countedLot, {lotno, goodno}});
    }
}

namespace {

// The charge keeps its position even when a save leaves that step out, because steps name
// statements by index and not by their turn.
enum OrderStatement { orderCounter, charge, orderHeader, orderLine, held };

} // namespace

// The table name case is quoted because CASE is an SQL keyword. A line changes only scqty and
// mpqty, each down by 1; the quantity in stock stays as it is until goods move.
const std::vector<const char*>& BareOrder::statements() {
    // An order of 10 lines at 25 each: 250, 13 of tax and 263 in all, held back from the order stock of its goods.
    static const std::vector<const char*> sql{
        "UPDATE seqno SET ordseqno = $1",
        "UPDATE \"case\" SET buduse = buduse + 263 WHERE caseno = $1",
        "INSERT INTO salc (salcno, datadate, ctmno, taxmark, curtype, exrate, amount, tax, tamount, caseno, imaxno) "
        "VALUES ($1, $2, $3, 1, 'NTD', 1, 250, 13, 263, $4, $5)",
        "INSERT INTO sitem (salcno, datadate, ctmno, goodno, shipdate, line_no, unit, tradeqty, saleprice, curtype, "
        "exrate) VALUES ($1, $2, $3, $4, $5, $6, $7, 1, 25, 'NTD', 1)",
        "UPDATE goods SET scqty = scqty - 1, mpqty = mpqty - 1 WHERE goodno = $1",
    };
    return sql;
}

// With a project, 10 lines make 23 steps: counter, charge, header and two per line. Without one
// there are 22.
BareOrder::BareOrder(const trade::Document& draft, const QByteArray& today) {
    const char* order = nextNumber();
    const char* date = kept(today);
    const char* customer = kept(draft.header[salc::ctmno].toUtf8());
    const char* project = kept(draft.header[salc::caseno].toUtf8());
    steps_ = {{orderCounter, {order}}};
    // An empty text starts with its terminating zero, so this is false when the draft names no
    // project and no budget is charged. The header step below still passes the empty text as its
    // caseno.
    if (*project)
        steps_.push_back({charge, {project}});
    steps_.push_back({orderHeader, {order, date, customer, project, int(draft.lines.size())}});
    for (int place = 0; const Row& row : draft.lines) {
        const char* goodno = kept(row[sitem::goodno].toUtf8());
        steps_.push_back({orderLine,
                          {order, date, customer, goodno, kept(row[sitem::shipdate].toIso().toUtf8()), ++place,
                           kept(row[sitem::unit].toUtf8())}});
        steps_.push_back({held, {goodno}});
    }
}

namespace {

// Laid out like the customer order's enum, but the charge goes to buduse2 and the goods step
// raises what an order lowers.
enum PurchaseStatement { purchaseCounter, purchaseCharge, purchaseHeader, purchaseLine, onOrder };

} // namespace

// mpqty goes up by 1 here and down by 1 in a customer order, so one line of each for the same
// goods leaves it where it was. The quantity in stock is not touched.
const std::vector<const char*>& BarePurchaseOrder::statements() {
    // An order of 10 lines at 25 each: 250, 13 of tax and 263 in all, on order and in transit for each goods item.
    static const std::vector<const char*> sql{
        "UPDATE seqno SET poseqno = $1",
        "UPDATE \"case\" SET buduse2 = buduse2 + 263 WHERE caseno = $1",
        "INSERT INTO po (pono, datadate, supno, taxmark, curtype, exrate, amount, tax, tamount, caseno, imaxno) "
        "VALUES ($1, $2, $3, 1, 'NTD', 1, 250, 13, 263, $4, $5)",
        "INSERT INTO pitem (pono, datadate, supno, goodno, shipdate, line_no, unit, tradeqty, saleprice, curtype, "
        "exrate) VALUES ($1, $2, $3, $4, $5, $6, $7, 1, 25, 'NTD', 1)",
        "UPDATE goods SET mpqty = mpqty + 1, uniqty = uniqty + 1 WHERE goodno = $1",
    };
    return sql;
}

BarePurchaseOrder::BarePurchaseOrder(const trade::Document& draft, const QByteArray& today) {
    const char* order = nextNumber();
    const char* date = kept(today);
    const char* supplier = kept(draft.header[po::supno].toUtf8());
    const char* project = kept(draft.header[po::caseno].toUtf8());
    // The charge is always among the steps, unlike in BareOrder, so the draft is expected to name
    // a project. Ten lines make 23 steps.
    steps_ = {{purchaseCounter, {order}}, {purchaseCharge, {project}}};
    steps_.push_back({purchaseHeader, {order, date, supplier, project, int(draft.lines.size())}});
    for (int place = 0; const Row& row : draft.lines) {
        const char* goodno = kept(row[pitem::goodno].toUtf8());
        steps_.push_back({purchaseLine,
                          {order, date, supplier, goodno, kept(row[pitem::shipdate].toIso().toUtf8()), ++place,
                           kept(row[pitem::unit].toUtf8())}});
        steps_.push_back({onOrder, {goodno}});
    }
}

// Prepares each statement once, so that write() only has to run them with new values. The file is
// the same for the transaction's two statements and the list.
BareWriter::BareWriter(const BareFile& file, const std::vector<const char*>& statements)
    : begin_(file, "BEGIN IMMEDIATE"), commit_(file, "COMMIT") {
    // Filled in list order, which is what lets a step's enum value serve as the index in write().
    for (const char* sql : statements)
        statements_.emplace_back(file, sql);
}

// The writes have to be of the kind whose statements() this writer was built with, and nothing
// checks it: step 1 is the header of a return but the credit of a sale. A writes object carries
// its own document number, so each save needs a new one.
void BareWriter::write(const BareWrites& writes) const {
    // IMMEDIATE takes SQLite's write lock at the start instead of at the first UPDATE, so any wait
    // for another writer falls here and not between the steps.
    begin_.run();
    for (const auto& [statement, values] : writes.steps())
        statements_[statement].run(values);
    commit_.run();
}

namespace {

// The last entry is the one step that comes after the lines.
enum WriteOffStatement { writeOffCounter, writeOffHeader, writeOffLine, settledSlip, creditGiven };

} // namespace

// Expressions in an UPDATE read the values from before it, so the mark adds the 1 again. With
// amount 250, tax 13, no discount and moneypay 262, it compares 263 with 262 + 1 + 0 and sets Y;
// with moneypay 0 it compares 263 with 1 and sets N.
const std::vector<const char*>& BareWriteOff::statements() {
    static const std::vector<const char*> sql{
        "UPDATE seqno SET ocashseqno = $1",
        "INSERT INTO cashin (cashino, datadate, ctmno, cashpay, totpay, curtype, exrate, tottpay) "
        "VALUES ($1, $2, $3, $4, $4, 'NTD', 1, $4)",
        "INSERT INTO cashtra (cashino, tradeno, tpay) VALUES ($1, $2, 1)",
        "UPDATE outp SET moneypay = moneypay + 1, unpay = unpay - 1, paydate = $2, "
        "clsmark = CASE WHEN amount + tax = moneypay + 1 + discount THEN 'Y' ELSE 'N' END WHERE tradeno = $1",
        "UPDATE ctm SET usecredit = usecredit - $1 WHERE ctmno = $2",
    };
    return sql;
}

// The total is read from the header while each line pays a fixed 1, so totpay has to equal the
// number of lines: 10 slips need 10. That makes 23 steps. The lines name slips already in outp,
// for the update creates none.
BareWriteOff::BareWriteOff(const trade::Document& draft, const QByteArray& today) {
    const char* number = nextNumber();
    const char* date = kept(today);
    const char* customer = kept(draft.header[cashin::ctmno].toUtf8());
    const int total = int(draft.header[cashin::totpay].toInt());
    steps_ = {{writeOffCounter, {number}}, {writeOffHeader, {number, date, customer, total}}};
    for (const Row& line : draft.lines) {
        const char* slip = kept(line[cashtra::tradeno].toUtf8());
        steps_.push_back({writeOffLine, {number, slip}});
        steps_.push_back({settledSlip, {slip, date}});
    }
    // The customer's used credit falls once by the whole total, not slip by slip. This is the
    // counterpart of the 263 that a sale adds.
    steps_.push_back({creditGiven, {total, customer}});
}

} // namespace qnvex::bench

namespace qnvex::bench {

namespace {

// The order matters beyond the indexes: receivedNew and receivedNewLot each depend on the step run
// just before them.
enum TransferStatement {
    transferCounter,
    transferHeader,
    transferLine,
    sent,
    received,
    receivedNew,
    sentLot,
    receivedLot,
    receivedNewLot
};

} // namespace

// If B holds 5 of the goods, the update makes it 6, changes() is 1 and the INSERT selects nothing;
// with no row in B it is 0 and a row with quantity 1 is made. The new lot row copies price and
// dates from A's row, and LIMIT 1 keeps it to one row if several match. The goods table is left
// alone, as the total over both warehouses stays the same.
const std::vector<const char*>& BareTransfer::statements() {
    // Each line moves one unit from A to B. changes() is what the statement before changed: a row of B is made only
    // where the update found none.
    static const std::vector<const char*> sql{
        "UPDATE seqno SET transeqno = $1",
        "INSERT INTO tran (tradeno, tradedate, stno, istno, imaxno) VALUES ($1, $2, 'A', 'B', $3)",
        // _posted 15: recorded, and posted to the goods item with its warehouses, and to the lot at either end.
        "INSERT INTO tritem (tradeno, tradedate, stno, istno, goodno, tradeqty, line_no, pkno, lotno, unit, _posted) "
        "VALUES ($1, $2, 'A', 'B', $3, 1, $4, $4, $5, $6, 15)",
        "UPDATE dgoods SET quantity = quantity - 1 WHERE stno = 'A' AND goodno = $1",
        "UPDATE dgoods SET quantity = quantity + 1 WHERE stno = 'B' AND goodno = $1",
        "INSERT INTO dgoods (stno, goodno, quantity) SELECT 'B', $1, 1 WHERE changes() = 0",
        "UPDATE bgoods SET quantity = quantity - 1 WHERE lotno = $1 AND goodno = $2 AND stno = 'A'",
        "UPDATE bgoods SET quantity = quantity + 1 WHERE lotno = $1 AND goodno = $2 AND stno = 'B'",
        "INSERT INTO bgoods (goodno, lotno, stno, quantity, inprice, lastin, limitdate, makedate) "
        "SELECT goodno, lotno, 'B', 1, inprice, lastin, limitdate, makedate FROM bgoods "
        "WHERE changes() = 0 AND lotno = $1 AND goodno = $2 AND stno = 'A' LIMIT 1",
    };
    return sql;
}

// Two steps open the save and seven follow for each line, 72 for 10 lines. Both INSERTs for B are
// always queued, and the SQL decides when it runs whether they add a row.
BareTransfer::BareTransfer(const trade::Document& draft, const QByteArray& today) {
    const char* slip = nextNumber();
    const char* date = kept(today);
    steps_ = {{transferCounter, {slip}}, {transferHeader, {slip, date, int(draft.lines.size())}}};
    for (int place = 0; const Row& row : draft.lines) {
        const char* goodno = kept(row[tritem::goodno].toUtf8());
        const char* lotno = kept(row[tritem::lotno].toUtf8());
        // The place is passed once, since the statement uses $4 for both line_no and pkno; the
        // sale's line takes it twice.
        steps_.push_back({transferLine, {slip, date, goodno, ++place, lotno, kept(row[tritem::unit].toUtf8())}});
        steps_.push_back({sent, {goodno}});
        steps_.push_back({received, {goodno}});
        // Has to follow the received step directly: another UPDATE, INSERT or DELETE between them
        // would replace the count that changes() reports.
        steps_.push_back({receivedNew, {goodno}});
        steps_.push_back({sentLot, {lotno, goodno}});
        steps_.push_back({receivedLot, {lotno, goodno}});
        // The same pairing for the lot. The sentLot step lies between the two pairs, but
        // receivedLot sets the count afresh before this reads it.
        steps_.push_back({receivedNewLot, {lotno, goodno}});
    }
}

} // namespace qnvex::bench
