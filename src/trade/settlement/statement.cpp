#include "trade/settlement/statement.h"

#include "core/settings/operation.h"
#include "schema/tables/cashin.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "trade/amounts/totals.h"
#include "trade/settlement/settlement.h"

#include <algorithm>
#include <map>

namespace qnvex::trade {

const StatementSide& customerStatements() {
    static const StatementSide side{receivables(), opitem::table, obitem::table};
    return side;
}

const StatementSide& supplierStatements() {
    static const StatementSide side{payables(), ipitem::table, ibitem::table};
    return side;
}

namespace {

/// A document of the months' totals, and whether the statement lists it.
struct MonthDocument {
    Row row;
    bool listed;
};

/// The rules of one run, with what they read of the session once.
class Reckoning {
public:
    Reckoning(Session& session, const StatementSide& side, const StatementRules& rules, const StatementOf& of)
        : session_(session), side_(side), rules_(rules), of_(of),
          homeDecimals_(session.settings[setting::homeCurrencyDecimals]),
          decimalsOf_(documentAmountDecimals(side.ledger.decimals)) {
        if (!of.reads)
            return;
        // What is listed of a document: what the statement reckons with and lists it by, a return's state, and
        // what the caller reads, found among a table's columns by hash. A longer name is no column's.
        for (const ColumnDef& column : reckonedColumns())
            listedNames_.push_back(column.name);
        for (const ColumnDef& column : {ColumnDef(outp::tradeno), ColumnDef(outp::tradedate), ColumnDef(outp::monthsec),
                                        ColumnDef(outp::clsmark), ColumnDef(outback::paymark)})
            listedNames_.push_back(column.name);
        for (const QString& name : *of.reads)
            if (name.size() <= qsizetype(Name::maxLength))
                listedNames_.push_back(Name(name));
        std::ranges::sort(listedNames_, {}, &Name::hash);
    }

    /// The partner's documents of `table` up to the last month, of the kind and department asked for. Most of a year's
    /// slips are paid and only add up: `reckoned` reads the columns that the statement reckons with, in the order that
    /// the store finds them, and what the caller reads is read of those listed alone. A partner has few returns, which
    /// are read at once with what is listed of them, in the order that the statement lists them.
    WorkTable documents(const TableDef& table, bool reckoned) const {
        const auto own = [&](auto column) { return in(table.name, column); };
        const Condition upToLast =
            of_.dates ? own(outp::tradedate) <= of_.dates->second : own(outp::monthsec) <= of_.lastMonth;
        Condition where = own(side_.ledger.partner) == of_.partner && upToLast;
        if (!of_.kind.trimmed().isEmpty())
            where = where && own(outp::tkindno) == of_.kind;
        if (!of_.department.trimmed().isEmpty())
            where = where && own(outp::deptno) == of_.department;
        if (reckoned)
            return session_.store.fetch(from(table).select(reckonedColumns(table)).where(where));
        return session_.store.fetch(listing(table, inListOrder(table).where(where)));
    }

    /// Those of the documents listed, in the same order.
    WorkTable listed(const TableDef& table, const std::vector<Value>& ids) const {
        const Query query = listing(table, inListOrder(table));
        return ids.empty() ? WorkTable(query.shape()) : session_.store.fetch(query.where(oneOf(rowId(table), ids)));
    }

    /// The columns that the statement reckons with.
    std::vector<ColumnDef> reckonedColumns() const {
        std::vector<ColumnDef> columns{of_.dates ? ColumnDef(outp::tradedate) : ColumnDef(outp::monthsec),
                                       outp::curtype,
                                       outp::exrate,
                                       outp::taxmark,
                                       outp::amount,
                                       outp::tax,
                                       outp::tamount,
                                       outp::moneypay,
                                       outp::discount};
        // A column far along the record costs every row, so the groups are read only where they leave any out.
        if (keepsToGroups())
            columns.push_back(outp::dtgno);
        if (rules_.totalsFrom == TotalsFrom::firstLines)
            columns.push_back(outp::tradeno);
        if (rules_.homeFigures)
            columns.insert(columns.end(), {outp::oamount, outp::otax, outp::otamount});
        return columns;
    }

    /// Those of them that `table` has.
    std::vector<Selected> reckonedColumns(const TableDef& table) const {
        std::vector<Selected> selected;
        for (const ColumnDef& column : reckonedColumns())
            if (const ColumnDef* found = table.column(column.name))
                selected.push_back(*found);
        return selected;
    }

    /// The documents of `query` with what is listed of them, in the table's order; whole where the caller does not
    /// say what it reads.
    Query listing(const TableDef& table, const Query& query) const {
        if (!of_.reads)
            return query;
        std::vector<Selected> selected;
        for (const ColumnDef& column : table.columns) {
            const auto [first, last] = std::ranges::equal_range(listedNames_, column.name.hash(), {}, &Name::hash);
            if (std::ranges::find(first, last, column.name) != last)
                selected.push_back(column);
        }
        return query.select(selected);
    }

    static Query inListOrder(const TableDef& table) {
        return from(table).orderBy({in(table.name, outp::tradedate), in(table.name, outp::tradeno), rowId(table)});
    }

    /// Whether a count of the months' documents is a count of those read.
    bool readsAllOfMonths() const { return of_.kind.trimmed().isEmpty() && of_.department.trimmed().isEmpty(); }

    bool earlier(const Row& document) const {
        return of_.dates ? document[outp::tradedate] < of_.dates->first : document[outp::monthsec] < of_.firstMonth;
    }
    /// Whether the user's data groups leave any document out.
    bool keepsToGroups() const { return rules_.groups != GroupsBy::none && session_.user.groups.restricted; }
    bool admitted(const Row& row) const {
        return !keepsToGroups() || session_.user.groups.admits(row[outp::dtgno].trimmed());
    }
    /// Where the lines are kept to the groups, a document of another group may still have lines of the user's.
    bool lists(const Row& document) const { return rules_.groups == GroupsBy::lines || admitted(document); }

    /// At the rate and rounded to the amount decimals.
    Decimal atRate(const Row& document, const Decimal& amount, const Row& rated) const {
        return (amount * rateOf(rated)).rounded(decimalsOf_(session_, document));
    }
    Decimal atRate(const Row& document, const Decimal& amount) const { return atRate(document, amount, document); }
    Decimal inHome(const Decimal& amount) const { return amount.rounded(homeDecimals_); }

    Decimal unpaidOn(const Row& slip) const {
        if (rules_.homeFigures)
            return inHome(slip[outp::otamount] - (slip[outp::moneypay] + slip[outp::discount]) * rateOf(slip));
        return atRate(slip, unpaidOf(slip));
    }
    Decimal totalOf(const Row& document) const {
        if (!rules_.homeFigures)
            return atRate(document, document[outp::tamount]);
        if (rules_.homeReturnsToAmountDecimals)
            return document[outp::otamount].rounded(decimalsOf_(session_, document));
        return inHome(document[outp::otamount]);
    }

    /// Adds one document to the months' totals, a return negative.
    void total(StatementFigures& figures, const Row& document, const Row& rated, bool isReturn) const {
        Decimal amount = document[outp::amount];
        Decimal tax = document[outp::tax];
        if (taxTypeOf(document) == TaxType::included && rules_.taxIncluded != TaxIncluded::asStored) {
            const Decimal whole = document[outp::tamount] / withTax;
            amount = rules_.taxIncluded == TaxIncluded::rounded ? (whole + 0.5_d).truncated() : whole.truncated();
            tax = document[outp::tamount] - amount;
        }
        const Decimal rate = rateOf(rated);
        const int decimals = decimalsOf_(session_, document);
        const auto atRate = [&](const Decimal& figure) { return (figure * rate).rounded(decimals); };
        const int sign = isReturn ? -1 : 1;
        if (rules_.homeFigures) {
            figures.amount += sign * inHome(document[outp::oamount]);
            figures.tax += sign * inHome(document[outp::otax]);
        } else {
            figures.amount += sign * atRate(amount);
            figures.tax += sign * atRate(tax);
        }
        const auto settled = [&](const Decimal& paid) {
            if (rules_.homeFigures && rules_.settledInHome)
                return inHome(paid * rate);
            return atRate(paid);
        };
        figures.settled += settled(document[outp::moneypay] + document[outp::discount]);
        figures.received += settled(document[outp::moneypay]);
        figures.discounted += settled(document[outp::discount]);
    }

    /// The first line of each document named, in stored order.
    std::map<QString, Row> firstLines(const TableDef& lines, const std::vector<Row>& documents) const {
        std::map<QString, Row> first;
        if (documents.empty())
            return first;
        std::vector<Value> numbers;
        for (const Row& document : documents)
            numbers.push_back(document[outp::tradeno]);
        const auto own = [&](auto column) { return in(lines.name, column); };
        for (const Row& line :
             session_.store.fetch(from(lines).where(oneOf(own(opitem::tradeno), numbers)).orderBy({rowId(lines)})))
            first.try_emplace(line[opitem::tradeno], line);
        return first;
    }

    /// Adds one document to the months' totals and, where the statement does not list it, to what they leave out.
    void total(StatementFigures& figures, const MonthDocument& document, const Row& rated, bool isReturn) const {
        StatementFigures alone;
        total(alone, document.row, rated, isReturn);
        figures.amount += alone.amount;
        figures.tax += alone.tax;
        figures.settled += alone.settled;
        figures.received += alone.received;
        figures.discounted += alone.discounted;
        if (document.listed)
            return;
        LeftOut& leftOut = figures.leftOut;
        ++leftOut.count;
        leftOut.amount += alone.amount;
        leftOut.tax += alone.tax;
        leftOut.settled += alone.settled;
    }

    /// The months' documents in the totals, each with the row whose rate counts.
    void totals(StatementFigures& figures, const std::vector<MonthDocument>& documents, const TableDef& lines,
                bool isReturn) const {
        if (rules_.totalsFrom == TotalsFrom::documents) {
            for (const MonthDocument& document : documents)
                if (admitted(document.row))
                    total(figures, document, document.row, isReturn);
            return;
        }
        std::vector<Row> rows;
        for (const MonthDocument& document : documents)
            rows.push_back(document.row);
        const auto first = firstLines(lines, rows);
        for (const MonthDocument& document : documents) {
            const auto line = first.find(document.row[outp::tradeno]);
            if (line == first.end())
                continue;
            const bool counts = rules_.groups == GroupsBy::lines ? admitted(line->second) : admitted(document.row);
            if (counts)
                total(figures, document, line->second, isReturn);
        }
    }

    Session& session_;
    const StatementSide& side_;
    const StatementRules& rules_;
    const StatementOf& of_;
    int homeDecimals_;
    std::function<int(Session&, const Row&)> decimalsOf_;
    std::vector<Name> listedNames_; // by hash
};

} // namespace

std::set<QString> namesOf(const std::vector<ColumnDef>& columns) {
    std::set<QString> names;
    for (const ColumnDef& column : columns)
        names.insert(column.name.toString().toLower());
    return names;
}

WorkTable Statement::documents() const {
    WorkTable rows(slips.shape());
    rows.append(slips);
    rows.append(returns);
    return rows;
}

Statement statementOf(Session& session, const StatementSide& side, const StatementRules& rules, const StatementOf& of) {
    const Reckoning reckon(session, side, rules, of);
    const Ledger& ledger = side.ledger;
    // The slips are read twice, the listed ones the second time: both times as they stand at once.
    Transaction reading(session.store, Transaction::Mode::read);
    Statement statement;
    StatementFigures& figures = statement.figures;

    const WorkTable slips = reckon.documents(ledger.slips, true);
    const WorkTable returns = reckon.documents(ledger.returns, false);
    std::vector<MonthDocument> monthSlips, monthReturnsTotalled;
    std::vector<Value> listedSlips; // by row id
    statement.returns = WorkTable(returns.shape());

    for (const Row& slip : slips) {
        const bool open = !unpaidOf(slip).isZero();
        if (reckon.earlier(slip)) {
            if (open && reckon.admitted(slip))
                figures.broughtForward += reckon.unpaidOn(slip);
            continue;
        }
        ++figures.slipCount;
        // A slip that is not listed still counts in the months' totals, as what the statement leaves out.
        const bool shown = open || rules.settledSlipsListed;
        monthSlips.push_back({slip, shown});
        if (!shown)
            continue;
        if (reckon.admitted(slip))
            figures.unpaid += reckon.unpaidOn(slip);
        if (reckon.lists(slip))
            listedSlips.push_back(slip.id());
    }
    for (const Row& returned : returns) {
        const int paymark = returned[outback::paymark];
        if (reckon.earlier(returned)) {
            if (paymark == 1 && reckon.admitted(returned))
                figures.earlierReturns -= reckon.totalOf(returned);
            continue;
        }
        ++figures.returnCount;
        if (paymark == 1 || rules.everyReturnTotalled)
            monthReturnsTotalled.push_back({returned, paymark == 1});
        if (paymark == 1) {
            if (reckon.admitted(returned))
                figures.openReturns += reckon.totalOf(returned);
            if (reckon.lists(returned))
                statement.returns.append(returned).set(outp::clsmark, "a");
        } else if (paymark == 2 && reckon.admitted(returned)) {
            figures.offsetReturns += reckon.totalOf(returned);
        }
    }
    statement.slips = reckon.listed(ledger.slips, listedSlips);
    figures.broughtForward += figures.earlierReturns;
    reckon.totals(figures, monthSlips, side.slipLines, false);
    reckon.totals(figures, monthReturnsTotalled, side.returnLines, true);

    // The partner's documents of the months, whatever their kind and department.
    if (!reckon.readsAllOfMonths()) {
        const auto count = [&](const TableDef& table) {
            const auto own = [&](auto column) { return in(table.name, column); };
            return int(session.store.count(from(table).where(
                own(ledger.partner) == of.partner &&
                (of.dates ? between(own(outp::tradedate), of.dates->first, of.dates->second)
                          : own(outp::monthsec) >= of.firstMonth && own(outp::monthsec) <= of.lastMonth))));
        };
        figures.slipCount = count(ledger.slips);
        figures.returnCount = count(ledger.returns);
    }
    reading.commit();
    return statement;
}

WorkTable statementLines(Session& session, const StatementSide& side, const StatementRules& rules,
                         const StatementOf& of, const Statement& statement, const std::vector<ColumnDef>& header) {
    std::vector<ColumnDef> columns;
    for (ColumnDef column : side.slipLines.columns)
        if (!column.isHidden())
            columns.push_back(column);
    columns.insert(columns.end(), header.begin(), header.end());
    for (ColumnDef& column : columns)
        column.table = {};
    WorkTable lines(columns);
    const auto listLinesOf = [&](const WorkTable& documents, const TableDef& table) {
        const auto own = [&](auto column) { return in(table.name, column); };
        for (const Row& document : documents) {
            for (const Row& line : session.store.fetch(from(table)
                                                           .where(own(opitem::tradeno) == document[outp::tradeno] &&
                                                                  own(side.ledger.partner) == of.partner)
                                                           .orderBy({rowId(table)}))) {
                if (rules.groups == GroupsBy::lines && !session.user.groups.admits(line[opitem::dtgno].trimmed()))
                    continue;
                Row& row = lines.append();
                row.copyFrom(line);
                for (const ColumnDef& column : header)
                    if (document.has(column.name))
                        row.setValue(column.name, document.value(column.name));
            }
        }
    };
    listLinesOf(statement.slips, side.slipLines);
    listLinesOf(statement.returns, side.returnLines);
    return lines;
}

AdvanceFigures advanceFigures(Session& session, const Ledger& ledger, const QString& partner, Date firstDay) {
    AdvanceFigures figures;
    const auto inMonth = [&](Date date) { return date.year() == firstDay.year() && date.month() == firstDay.month(); };
    const auto atRate = [&](const Row& row, const Decimal& amount) {
        return (amount * rateOf(row)).rounded(amountDecimals(session, ledger.decimals, row));
    };
    for (const Row& advance :
         session.store.fetch(from(ledger.advances).where(ledger.of(ledger.advances, ledger.partner) == partner))) {
        const Decimal amount = atRate(advance, advance[preout::preamt]);
        const Date date = advance[preout::datadate];
        figures.total += amount;
        if (date < firstDay)
            figures.before += amount;
        if (inMonth(date))
            figures.received += amount;
    }
    for (const Row& writeOff :
         session.store.fetch(from(ledger.writeOffs).where(ledger.of(ledger.writeOffs, ledger.partner) == partner))) {
        const Decimal used = atRate(writeOff, writeOff[cashin::prepay]);
        const Date date = writeOff[cashin::datadate];
        if (date < firstDay)
            figures.before -= used;
        if (inMonth(date))
            figures.used += used;
    }
    return figures;
}

} // namespace qnvex::trade
