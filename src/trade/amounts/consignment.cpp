/*
 * Settles the sales of consigned goods with their suppliers: it finds the sold and returned lines
 * that no settlement took yet, works out the commission kept on them and books the result as
 * voucher entries. unsettledLines() gathers the lines as `gcacc1` rows, supplierTotals() adds them
 * up by supplier, and voucherEntries() turns the totals into debits and credits; settle() runs the
 * last two over a settlement and fills its header. Returns carry negative amounts from the first
 * step on, and the later steps rely on that sign. refuseSettledOrChanged() and settledLineMisfit()
 * guard the two sides, the settlement against slips that changed and the slips against edits of
 * settled lines.
 */
#include "trade/amounts/consignment.h"

#include "core/output/gathering.h"
#include "schema/tables/gcacc.h"
#include "schema/tables/gcacc1.h"
#include "schema/tables/gcacc2.h"
#include "schema/tables/gcacc3.h"
#include "schema/tables/gcitem.h"
#include "schema/tables/gcrate.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/sup.h"
#include "trade/amounts/totals.h"

#include <map>

namespace qnvex::trade {

// Reads in two passes: the sheets first, then their lines, which are hung on the sheets found.
// Both passes use the same condition on `gcrate`.
ConsignmentRates ConsignmentRates::read(Store& store, const Condition& suppliers) {
    ConsignmentRates rates;
    // A sheet is entered even if it turns out to have no lines, so suppliers() lists its supplier
    // too.
    store.forEach(from(gcrate::table).select({gcrate::supno}).where(suppliers),
                  [&](const Row& sheet) { rates.sheets_.try_emplace(sheet[gcrate::supno]); });
    // The order by `pkno` decides between duplicates: try_emplace() keeps the first rate for a
    // goods item or category, so the line with the lowest `pkno` wins.
    store.forEach(from(gcitem::table)
                      .select({gcitem::supno, gcitem::goodno, gcitem::kindno, gcitem::pfrate})
                      .where(oneOf(gcitem::supno, from(gcrate::table).select({gcrate::supno}).where(suppliers)))
                      .orderBy({gcitem::supno, gcitem::pkno}),
                  [&](const Row& line) {
                      const auto sheet = rates.sheets_.find(line[gcitem::supno]);
                      // A line whose supplier was not among the sheets of the first pass is passed
                      // over.
                      if (sheet == rates.sheets_.end())
                          return;
                      // The goods of a line name it, whatever category the line names besides.
                      if (!line[gcitem::goodno].isEmpty())
                          sheet->second.byGoods.try_emplace(line[gcitem::goodno], line[gcitem::pfrate]);
                      else if (!line[gcitem::kindno].isEmpty())
                          sheet->second.byCategory.try_emplace(line[gcitem::kindno], line[gcitem::pfrate]);
                  });
    return rates;
}

QStringList ConsignmentRates::suppliers() const {
    QStringList codes;
    for (const auto& [code, sheet] : sheets_)
        codes << code;
    codes.sort();
    return codes;
}

// A line for the goods themselves beats one for a category, and categories are tried in the order
// given. With 10 for the goods and 15 for its category the answer is 10. No value means that no
// line applies, which is different from a rate of 0 on file.
std::optional<Decimal> ConsignmentRates::rateOf(const QString& supplier, const QString& goods,
                                                const Categories& categories) const {
    const auto sheet = sheets_.find(supplier);
    if (sheet == sheets_.end())
        return {};
    if (const auto line = sheet->second.byGoods.find(goods); line != sheet->second.byGoods.end())
        return line->second;
    // A blank category is skipped, as a goods item need not fill every level.
    for (const QString& category : categories)
        if (!category.isEmpty())
            if (const auto line = sheet->second.byCategory.find(category); line != sheet->second.byCategory.end())
                return line->second;
    return {};
}

// Grouped so that goods named on several lines come once. Lines that name just a category add
// nothing here.
QStringList commissionedGoods(Store& store, const QString& supplier) {
    QStringList codes;
    store.forEach(from(gcitem::table)
                      .select({gcitem::goodno})
                      .where(gcitem::supno == supplier && gcitem::goodno != "")
                      .groupBy({gcitem::goodno})
                      .orderBy({gcitem::goodno}),
                  [&](const Row& row) { codes << row[gcitem::goodno]; });
    return codes;
}

// Goods without a supplier are kept out by name, so that a sheet with a blank code could not claim
// them.
Query consignedGoods(const Condition& suppliers) {
    return from(goods::table)
        .select({goods::goodno})
        .where(goods::supno != "" && oneOf(goods::supno, from(gcrate::table).select({gcrate::supno}).where(suppliers)));
}

// The rate is a percent: 1,000 at 15 gives 150. A negative amount gives a negative commission,
// which takes back what the sale had earned.
Decimal commissionOn(const Decimal& amount, const Decimal& rate, int decimals) {
    return (amount * rate / 100).rounded(decimals);
}

// The line's amount is rounded first, then the commission on it; what is due is the difference, so
// the two add up to the amount exactly. A return of 200 at 15 gives an amount of -200, a
// commission of -30 and -170 due. Without a rate the commission is 0 and the whole amount is due.
Commissioned commissioned(const ConsignmentRates& rates, const QString& supplier, const QString& goods,
                          const Categories& categories, const Row& line, bool returned, int decimals) {
    Commissioned figures;
    const Decimal amount = lineAmount(line, decimals, common::saleprice, rateOf(line));
    figures.amount = returned ? -amount : amount;
    figures.rate = rates.rateOf(supplier, goods, categories);
    figures.commission = figures.rate ? commissionOn(figures.amount, *figures.rate, decimals) : Decimal();
    figures.due = figures.amount - figures.commission;
    return figures;
}

namespace {

/// The settlement's own mark of a return's line among the lines that it took.
Condition ofSide(bool returned) {
    // Needed beside number and `pkno` wherever a taken line is looked up, so that a return's line
    // cannot stand for a sale's with the same two keys.
    return returned ? gcacc1::tranmark == true : gcacc1::tranmark != true;
}

/// The lines of the sales slips or of the returns, as a counter's settlement reads them, and what a message calls
/// their documents (their kinds' `documentName`).
struct SoldLines {
    QString caption;
    const TableDef& lines;
    Column<QString> number, customer, goods, group;
    Column<Date> date;
    Column<int> pkno;
    Column<Decimal> quantity, price, rate;
    // Decides the sign of the amounts and the `tranmark` of the rows made from these lines.
    bool returned;
};

// The values go by position. Several neighbouring columns share a type, so two of them swapped
// would still compile.
const SoldLines sales{"銷貨單",         opitem::table,     opitem::tradeno,   opitem::ctmno,
                      opitem::goodno,   opitem::dtgno,     opitem::tradedate, opitem::pkno,
                      opitem::tradeqty, opitem::saleprice, opitem::exrate,    false};
const SoldLines returns{"退貨單",         obitem::table,     obitem::tradeno,   obitem::ctmno,
                        obitem::goodno,   obitem::dtgno,     obitem::tradedate, obitem::pkno,
                        obitem::tradeqty, obitem::saleprice, obitem::exrate,    true};

// Both ends count as inside the period. An empty date leaves its end open, and two empty dates ask
// for nothing at all.
Condition inPeriod(const Column<Date>& date, Date begins, Date ends) {
    Condition period = begins.isEmpty() ? Condition() : date >= begins;
    if (!ends.isEmpty())
        period = period && date <= ends;
    return period;
}

// Both codes are included, and a blank one leaves its end open. A first code beyond the last
// matches no supplier.
Condition supplierRange(const ColumnDef& supplier, const QString& first, const QString& last) {
    Condition range;
    if (!first.isEmpty())
        range = range && Term(supplier) >= first;
    if (!last.isEmpty())
        range = range && Term(supplier) <= last;
    return range;
}

} // namespace

// The pointers lead to the table definitions themselves, not to copies.
std::vector<CommissionedDocuments> commissionedDocuments() {
    return {{&sales.lines, sales.caption}, {&returns.lines, returns.caption}};
}

// `without` names a settlement whose own lines still count as free, so that gathering again for it
// finds the lines it already holds; blank, a line held by any settlement is left out.
std::vector<Row> unsettledLines(Session& session, Date begins, Date ends, const QString& first, const QString& last,
                                const QString& without) {
    const int decimals = session.decimals().amount;
    // Read for the same range of suppliers as the lines below, so that the sheet of a line's
    // supplier is at hand.
    const ConsignmentRates rates = ConsignmentRates::read(session.store, supplierRange(gcrate::supno, first, last));
    std::vector<Row> taken;
    for (const SoldLines* side : {&sales, &returns}) {
        Condition wanted = inPeriod(side->date, begins, ends) &&
                           oneOf(side->goods, consignedGoods(supplierRange(gcrate::supno, first, last))) &&
                           !exists(from(gcacc1::table)
                                       .select({gcacc1::pkno})
                                       .where(gcacc1::tradeno == side->number && gcacc1::pkno == side->pkno &&
                                              ofSide(side->returned) &&
                                              (without.isEmpty() ? Condition() : gcacc1::tranno != without)));
        if (!side->returned)
            wanted = wanted && openingsLeftOut(opitem::hmark);
        // Takes the query to start from, so that the same join, columns and condition serve
        // whichever rows liveAndCarried() reads.
        const auto lines = [&](Query read) {
            return read.leftJoin(goods::table, goods::goodno == side->goods)
                .select({side->number, side->pkno, side->customer, side->goods, side->date, side->quantity, side->price,
                         side->rate, goods::supno, goods::kindno, goods::mkindno, goods::bkindno})
                .where(wanted);
        };
        // The carry-forward moves a sale that no settlement took yet.
        for (const Row& line : liveAndCarried(session.store, side->lines, lines)) {
            // The supplier and categories come from the goods master as it stands now; the slip's
            // line is not asked for them.
            const QString supplier = line[goods::supno];
            const Commissioned figures = commissioned(rates, supplier, line[side->goods],
                                                      {line[goods::kindno], line[goods::mkindno], line[goods::bkindno]},
                                                      line, side->returned, decimals);
            // The row keeps the signed amount but neither rate nor commission: supplierTotals()
            // works those out again from the sheets on file when it runs.
            Row row(gcacc1::table);
            row.set(gcacc1::tradeno, line[side->number])
                .set(gcacc1::pkno, line[side->pkno])
                .set(gcacc1::ctmno, line[side->customer])
                .set(gcacc1::supno, supplier)
                .set(gcacc1::goodno, line[side->goods])
                .set(gcacc1::kindno, line[goods::kindno])
                .set(gcacc1::tradedate, line[side->date])
                .set(gcacc1::tradeqty, line[side->quantity])
                .set(gcacc1::gamount, figures.amount)
                .set(gcacc1::tranmark, side->returned);
            taken.push_back(std::move(row));
        }
    }
    // Sales and returns were gathered one after the other; this brings them together by supplier
    // and date. On a full tie the sale stays ahead of the return, as the sort is stable.
    std::ranges::stable_sort(taken, [](const Row& a, const Row& b) {
        return std::tuple(a[gcacc1::supno], a[gcacc1::tradedate], a[gcacc1::tradeno], a[gcacc1::pkno]) <
               std::tuple(b[gcacc1::supno], b[gcacc1::tradedate], b[gcacc1::tradeno], b[gcacc1::pkno]);
    });
    return taken;
}

// Adds signed lines into unsigned columns. A sale of 1,000 and a return of -200 at 15 give
// `amount` 1,000, `bamount` 200, `amtgc` 150 - 30 = 120 and `tamount` 1,000 - 200 - 120 = 680.
std::vector<Row> supplierTotals(Session& session, const std::vector<Row>& lines) {
    const int decimals = session.decimals().amount;
    const ConsignmentRates rates = ConsignmentRates::read(session.store);
    QStringList goodsCodes;
    for (const Row& line : lines)
        goodsCodes << line[gcacc1::goodno];
    goodsCodes.removeDuplicates();
    const RowsWithKeys items(session.store, goods::goodno, {goods::kindno, goods::mkindno, goods::bkindno}, goodsCodes);
    // A map, so that the totals come out in the order of the supplier codes.
    std::map<QString, Row> totals;
    for (const Row& line : lines) {
        const QString supplier = line[gcacc1::supno];
        auto [total, added] = totals.try_emplace(supplier, gcacc2::table);
        if (added)
            total->second.set(gcacc2::supno, supplier);
        Row& row = total->second;
        const Decimal amount = line[gcacc1::gamount];
        const Row& item = items[line[gcacc1::goodno]];
        const std::optional<Decimal> rate = rates.rateOf(
            supplier, line[gcacc1::goodno], {item[goods::kindno], item[goods::mkindno], item[goods::bkindno]});
        // Rounded line by line, not on the total: with no decimals, three lines of 3 at 15 earn
        // 0.45 each and so 0 in all, where 9 at once would earn 1.
        const Decimal commission = rate ? commissionOn(amount, *rate, decimals) : Decimal();
        // A return's amount is negative, so subtracting it makes `bamount` grow.
        if (line[gcacc1::tranmark])
            row.set(gcacc2::bamount, row[gcacc2::bamount] - amount);
        else
            row.set(gcacc2::amount, row[gcacc2::amount] + amount);
        row.set(gcacc2::amtgc, row[gcacc2::amtgc] + commission);
        // Worked out afresh at each line from the running sums, so the last line of a supplier
        // leaves the final figure.
        row.set(gcacc2::tamount, row[gcacc2::amount] - row[gcacc2::bamount] - row[gcacc2::amtgc]);
    }
    std::vector<Row> rows;
    for (auto& [supplier, row] : totals)
        rows.push_back(std::move(row));
    return rows;
}

// Up to three entries for each total: the net sales on the debit side, against what is due and the
// commission on the credit side. With the sums of supplierTotals() they balance: 800 against 680
// and 120. An empty `accounts` leaves the account numbers blank.
std::vector<Row> voucherEntries(Session& session, const QString& voucher, Date date, const std::vector<Row>& totals,
                                const AccountOf& accounts) {
    std::vector<Row> entries;
    QStringList suppliers;
    for (const Row& total : totals)
        suppliers << total[gcacc2::supno];
    const RowsWithKeys names(session.store, sup::supno, {sup::supname}, suppliers);
    for (const Row& total : totals) {
        const QString supplier = total[gcacc2::supno];
        const QString name = names[supplier][sup::supname];
        const Decimal sold = total[gcacc2::amount] - total[gcacc2::bamount];
        const auto entry = [&](const QString& summary, const Decimal& debit, const Decimal& credit) {
            // Left out before a number is given, so the entries that remain are numbered from 1
            // without gaps.
            if (debit.isZero() && credit.isZero())
                return;
            Row row(gcacc3::table);
            // The memo must begin with the summary and a space: settle() recognises entries by
            // that first word.
            row.set(gcacc3::accno, voucher)
                .set(gcacc3::accdate, date)
                .set(gcacc3::line_no, Decimal(int(entries.size()) + 1))
                .set(gcacc3::itemno, accounts ? accounts(supplier, summary) : QString())
                .set(gcacc3::memo, QString("%1 %2 %3").arg(summary, supplier, name).trimmed())
                .set(gcacc3::pricea, debit)
                .set(gcacc3::priceb, credit)
                .set(gcacc3::supno, supplier);
            entries.push_back(std::move(row));
        };
        // A credit that came out below nothing stands on the other side.
        const auto booked = [&](const QString& summary, const Decimal& amount, bool debit) {
            // The left side is the debit. A credit of -50 has `debit` false and an amount below 0,
            // so the two agree and 50 goes to the left.
            const bool left = debit == (amount >= 0);
            entry(summary, left ? amount.abs() : Decimal(), left ? Decimal() : amount.abs());
        };
        // These summaries must not contain a space, or settle() would cut them short when it reads
        // them back from the memo.
        booked("代銷貨款", sold, true);
        booked("應付代銷款", total[gcacc2::tamount], false);
        booked("佣金收入", total[gcacc2::amtgc], false);
    }
    return entries;
}

// Rebuilds the header sums and the voucher entries from the settlement's lines, so the lines must
// be complete beforehand. Of the old entries just the account numbers survive. The totals by
// supplier are returned, not put into the settlement.
std::vector<Row> settle(Session& session, Document& settlement) {
    Row& header = settlement.header;
    const std::vector<Row> totals = supplierTotals(session, settlement.lines);
    Decimal sold, returned, commission, due;
    for (const Row& total : totals) {
        sold += total[gcacc2::amount];
        returned += total[gcacc2::bamount];
        commission += total[gcacc2::amtgc];
        due += total[gcacc2::tamount];
    }
    header.set(gcacc::oamo, sold).set(gcacc::bamo, returned).set(gcacc::tamtgc, commission).set(gcacc::ttamo, due);
    // Collected before `extraLines` is replaced below, or the account numbers on the old entries
    // would be lost. If two entries share supplier and summary, the later one counts.
    std::map<std::pair<QString, QString>, QString> typed;
    const auto summaryOf = [](const Row& entry) { return entry[gcacc3::memo].section(u' ', 0, 0); };
    for (const Row& entry : settlement.extraLines)
        if (!entry[gcacc3::itemno].isEmpty())
            typed[{entry[gcacc3::supno], summaryOf(entry)}] = entry[gcacc3::itemno];
    // An account on the settlement's own entry goes first; otherwise the entry with the highest
    // row id that has the same summary and an account lends its own, whichever supplier it was
    // for.
    const auto account = [&](const QString& supplier, const QString& summary) {
        if (const auto found = typed.find({supplier, summary}); found != typed.end())
            return found->second;
        // The space after the summary keeps out a longer summary that merely begins with the same
        // characters.
        return session.store.value(gcacc3::itemno,
                                   from(gcacc3::table)
                                       .where(startsWith(gcacc3::memo, summary + " ") && gcacc3::itemno != "")
                                       .orderBy({descending(rowId(gcacc3::table))})
                                       .limit(1));
    };
    settlement.extraLines = voucherEntries(session, header[gcacc::tranno], header[gcacc::datadate], totals, account);
    Decimal debit, credit;
    for (const Row& entry : settlement.extraLines) {
        debit += entry[gcacc3::pricea];
        credit += entry[gcacc3::priceb];
    }
    header.set(gcacc::tpricea, debit).set(gcacc::tpriceb, credit);
    return totals;
}

// Throws at the first line that another settlement holds or whose slip no longer agrees with it;
// returning means that none was found.
void refuseSettledOrChanged(Session& session, const QString& voucher, const std::vector<Row>& lines) {
    const int decimals = session.decimals().amount;
    for (const Row& taken : lines) {
        const bool returned = taken[gcacc1::tranmark];
        const SoldLines& side = returned ? returns : sales;
        const QString number = taken[gcacc1::tradeno];
        const auto changed = [&] { return changedMeanwhile(side.caption, number); };
        // Lines held under `voucher` itself do not count, so a settlement can be saved again.
        if (session.store.any(from(gcacc1::table)
                                  .where(ofSide(returned) && gcacc1::tradeno == number &&
                                         gcacc1::pkno == taken[gcacc1::pkno] && gcacc1::tranno != voucher)))
            throw changed();
        const std::optional<Row> line =
            firstLiveOrCarried(session.store, side.lines, side.number == number && side.pkno == taken[gcacc1::pkno]);
        // The line must be tested for existence first: a deleted one has no goods or quantity to
        // compare.
        if (!line || (*line)[side.goods] != taken[gcacc1::goodno] || (*line)[side.quantity] != taken[gcacc1::tradeqty])
            throw changed();
        // Worked out and signed as unsettledLines() did, so the two can be compared exactly. A
        // changed price or rate shows here through the amount that it moves.
        const Decimal amount = lineAmount(*line, decimals, common::saleprice, rateOf(*line));
        if ((returned ? -amount : amount) != taken[gcacc1::gamount])
            throw changed();
    }
}

// Checks a slip's draft against one settled line of it, `holder`, and returns the message for the
// first mismatch, or an empty text if the draft fits.
QString settledLineMisfit(const Row& holder, const std::vector<Row>& draftLines, const std::vector<Row>& storedLines) {
    // Lines are matched by `pkno`, not by position, so moving them about within the draft is no
    // mismatch.
    const auto byId = [&](const std::vector<Row>& lines) {
        return std::ranges::find_if(lines, [&](const Row& line) { return line[common::pkno] == holder[gcacc1::pkno]; });
    };
    const auto kept = byId(draftLines);
    const auto was = byId(storedLines);
    const QString goods = "貨品代號:" + holder[gcacc1::goodno].trimmed();
    // Comes first, since the checks after it read the line that was found.
    if (kept == draftLines.end() || (*kept)[common::goodno] != holder[gcacc1::goodno])
        return goods + " 已結算佣金,不可刪除或更換貨品";
    if ((*kept)[common::tradeqty] != holder[gcacc1::tradeqty])
        return goods + " 已結算佣金,數量不可變更";
    // Price and rate are compared with the stored slip, as the settled line keeps just the amount
    // made from them. Where the stored slip has no such line, this check is passed over.
    if (was != storedLines.end() &&
        ((*kept)[common::saleprice] != (*was)[common::saleprice] || rateOf(*kept) != rateOf(*was)))
        return goods + " 已結算佣金,單價及匯率不可變更";
    return {};
}

} // namespace qnvex::trade
