/*
 * Turns a report's criteria into a choice of write-offs and lays out the lines under them. The
 * choice holds a single condition, which one method applies to the write-offs themselves and the
 * other turns into a subquery for their lines, so that headers and lines come from the same
 * selection. The detail rows are joined in memory: lines are first grouped by write-off number,
 * then the write-offs are walked and each picks up its group. The sums at the end rely on that
 * walk having put a write-off's amounts on a single row.
 */
#include "accounts/collection_reports/write_off_rows.h"

#include "masterdata/shared/by_project.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/checkin.h"
#include "schema/tables/dept.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"

namespace qnvex::accounts {
namespace {

constexpr auto rowKind = textColumn("cType", 10);
constexpr auto tradeNumber = textColumn("tradeno", 10);
constexpr auto tradeDate = dateColumn("tradedate");
constexpr auto amount = numberColumn("amount", 14, 4);
constexpr auto settled = numberColumn("tpay", 14, 4);

/// What a write-off took in, which only its last row shows, so that a column adds up to each write-off once.
const std::vector<ColumnDef> takenIn = {cashin::cashpay, cashin::checkpay, cashin::dispay,  cashin::prepay,
                                        cashin::backpay, cashin::ttpay,    cashin::oth1pay, cashin::oth2pay};

using LinesByWriteOff = std::map<QString, std::vector<Row>>;

// Adds to what the map already holds, so that calls for the live and the history tables build up
// one list per write-off. The queries passed here set no order, so lines of one write-off stand as
// the store returns them.
void gather(Session& session, LinesByWriteOff& lines, const Query& query) {
    session.store.forEach(query, [&](const Row& line) { lines[line[cashin::cashino]].push_back(line); });
}

} // namespace

// The choice keeps references to the book and the criteria, not copies, so both must outlive it.
WriteOffChoice chooseWriteOffs(const CollectionBook& book, const Criteria& criteria, bool byDepartment) {
    Condition wanted = criteria.between(cashin::datadate) && criteria.chosen(book.partnerCode()) &&
                       criteria.oneOrRange(cashin::caseno);
    if (byDepartment)
        wanted &= criteria.range(cashin::deptno);
    return {.book = book, .criteria = criteria, .wanted = wanted};
}

WorkTable WriteOffChoice::fetch(Session& session, const std::vector<SortKey>& order,
                                const std::vector<ColumnDef>& needs, bool namesDepartments) const {
    const trade::Ledger& ledger = book.ledger;
    // Each table is read under the name of the live one, so that the same condition, joins and
    // sort keys fit the history table too. The joins are left joins: a write-off whose partner or
    // department is not on file still gives a row, without the name.
    const auto of = [&](const TableDef& table) {
        Query query = from(table, cashin::table.name).leftJoin(ledger.partners, ledger.partner == book.partnerCode());
        std::vector<Selected> names{book.ledger.partnerName};
        if (namesDepartments) {
            query = query.leftJoin(dept::table, dept::deptno == cashin::deptno);
            names.push_back(dept::deptname);
        }
        return session.store.fetch(criteria.narrowed(query.alsoSelect(names).where(wanted).orderBy(order), needs));
    };
    const std::vector<const TableDef*> tables = criteria.tables(ledger.writeOffs);
    // The first table is taken without a test, so the criteria must name at least one. Each table
    // is sorted by itself before it is appended; the whole is not sorted again here.
    WorkTable rows = of(*tables.front());
    for (size_t at = 1; at < tables.size(); ++at)
        rows.append(of(*tables[at]));
    return rows;
}

// With live and history tables both wanted, this reads: the number is among the chosen live ones,
// or among the chosen history ones. The column passed in is that of the line table being searched.
Condition WriteOffChoice::numbers(const Column<QString>& cashino) const {
    const auto of = [&](const TableDef& table) {
        return oneOf(cashino, from(table, cashin::table.name).select({cashin::cashino}).where(wanted));
    };
    const std::vector<const TableDef*> tables = criteria.tables(book.ledger.writeOffs);
    Condition any = of(*tables.front());
    for (size_t at = 1; at < tables.size(); ++at)
        any = any || of(*tables[at]);
    return any;
}

WorkTable writeOffLines(Session& session, const WriteOffChoice& choice, bool cheques) {
    const CollectionBook& book = choice.book;
    const trade::Ledger& ledger = book.ledger;
    // A line whose slip is not found is kept, with its date and amount empty, because the settled
    // amount stands on the line itself.
    const auto slipLines = [&](const TableDef& lines, const TableDef& slips) {
        return from(lines, cashtra::table.name)
            .leftJoin(slips, outp::tradeno == cashtra::tradeno, outp::table.name)
            .select({{cashin::cashino, cashtra::cashino},
                     {tradeNumber, cashtra::tradeno},
                     {tradeDate, outp::tradedate},
                     {amount, outp::tamount},
                     {settled, cashtra::tpay}})
            .where(choice.numbers(cashtra::cashino));
    };
    // Selects no settled amount, as the cheques below do not either; among the three kinds, the
    // slips alone bring one.
    const auto returnLines = [&](const TableDef& lines, const TableDef& returns) {
        return from(lines, cashtrb::table.name)
            .leftJoin(returns, outback::tradeno == cashtrb::tradeno, outback::table.name)
            .select({{cashin::cashino, cashtrb::cashino},
                     {tradeNumber, cashtrb::tradeno},
                     {tradeDate, outback::tradedate},
                     {amount, outback::tamount}})
            .where(choice.numbers(cashtrb::cashino));
    };
    // A write-off carried forward took its lines, and the slips and returns that they name, along into history.
    LinesByWriteOff slips, returns, paid;
    for (const Filed filed : choice.criteria.filings()) {
        gather(session, slips, slipLines(filedIn(ledger.slipLines, filed), filedIn(ledger.slips, filed)));
        gather(session, returns, returnLines(filedIn(ledger.returnLines, filed), filedIn(ledger.returns, filed)));
    }
    // The cheques of a write-off stay where they are when it is carried forward.
    if (cheques)
        gather(session, paid,
               from(ledger.cheques, checkin::table.name)
                   .select({{cashin::cashino, checkin::cashino},
                            {tradeNumber, checkin::checkno},
                            {tradeDate, checkin::cashdate},
                            {amount, checkin::amount}})
                   .where(choice.numbers(checkin::cashino)));

    const ColumnDef partner = book.partnerCode();
    std::vector<ColumnDef> ofEveryRow = {partner, cashin::datadate, cashin::curtype, cashin::totpay};
    WorkTable rows({partner, cashin::cashino, cashin::datadate, rowKind, tradeNumber, tradeDate, amount, settled,
                    cashin::curtype, cashin::cashpay, cashin::checkpay, cashin::dispay, cashin::prepay, cashin::backpay,
                    cashin::totpay, cashin::ttpay, cashin::oth1pay, cashin::oth2pay});
    // Each row of a project's list names the project.
    if (masterdata::isByProject(choice.criteria, cashin::caseno)) {
        // The project has to be both in the list that is copied and in the table that receives it,
        // and the table is widened while it is still empty.
        ofEveryRow.push_back(cashin::caseno);
        rows = rows.widened({cashin::caseno});
    }

    // What the copying below reads must be named here, since the fetch otherwise brings just the
    // columns of the layout. The number is needed to look up the lines.
    std::vector<ColumnDef> needs = {cashin::cashino};
    needs.insert(needs.end(), ofEveryRow.begin(), ofEveryRow.end());
    needs.insert(needs.end(), takenIn.begin(), takenIn.end());
    const WorkTable writeOffs = choice.fetch(session, {cashin::datadate, partner}, needs, false);
    // The leading digits make the kinds sort as sales, returns, cheques, which is also the order
    // in which they are appended.
    const std::pair<const char*, const LinesByWriteOff*> kinds[] = {
        {"1銷貨", &slips}, {"2退貨", &returns}, {"3票據", &paid}};
    for (const Row& writeOff : writeOffs) {
        const int first = rows.size();
        for (const auto& [kind, lines] : kinds)
            if (const auto found = lines->find(writeOff[cashin::cashino]); found != lines->end())
                for (const Row& line : found->second)
                    rows.append(line).set(rowKind, QString(kind));
        // Without this, a write-off with no lines would put its amounts on the last row of the
        // write-off before it.
        if (rows.size() == first)
            continue;
        for (int index = first; index < rows.size(); ++index)
            rows[index].copyFrom(writeOff, ofEveryRow);
        // If 5 rows stand already and this write-off adds two slips and a return, its rows are 5
        // to 7 and row 7 gets the amounts. A cash amount of 1000 then adds up to 1000, not 3000.
        rows[rows.size() - 1].copyFrom(writeOff, takenIn);
    }
    // Lines of the same write-off and kind are equal under these keys, so their order among
    // themselves is not decided here.
    rows.sort({cashin::cashino, partner, cashin::datadate, rowKind});
    return rows;
}

// The keys are lnT followed by the column's name, as in lnTcashpay. The total, totpay, is left out
// because it stands on every row and would be counted once per line.
std::map<QString, Value> detailSums(const WorkTable& rows) {
    std::map<QString, Value> sums;
    for (const ColumnDef& column : takenIn)
        sums["lnT" + column.name.toString()] = rows.sum(column);
    return sums;
}

// Asks with an empty row, so the answer belongs to the ledger and the session and not to a
// particular document.
int amountDecimalsOf(const Session& session, const CollectionBook& book) {
    return trade::amountDecimals(session, book.ledger.decimals, Row());
}

std::map<QString, Value> decimalsOf(const Session& session, const CollectionBook& book) {
    const Decimals decimals = session.decimals();
    return {{"cQtydec", decimals.quantity}, {"cPridec", decimals.price}, {"cAmodec", amountDecimalsOf(session, book)}};
}

} // namespace qnvex::accounts
