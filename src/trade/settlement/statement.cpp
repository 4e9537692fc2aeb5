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
          decimalsOf_(documentAmountDecimals(side.ledger.decimals)) {}

    /// The partner's documents of `table` up to the last month, of the kind and department asked for, in the order
    /// that the statement lists them. Most of a year's slips are paid and only add up: `reckoned` reads the columns
    /// that the statement reckons with, and the others are read of those listed alone. A partner has few returns,
    /// which are read whole at once.
    WorkTable documents(const TableDef& table, bool reckoned) const {
        const auto own = [&](auto column) { return in(table.name, column); };
        const Condition upToLast =
            of_.dates ? own(outp::tradedate) <= of_.dates->second : own(outp::monthsec) <= of_.lastMonth;
        Condition where = own(side_.ledger.partner) == of_.partner && upToLast;
        if (!of_.kind.trimmed().isEmpty())
            where = where && own(outp::tkindno) == of_.kind;
        if (!of_.department.trimmed().isEmpty())
            where = where && own(outp::deptno) == of_.department;
        if (!reckoned)
            return session_.store.fetch(inListOrder(table).where(where));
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
        std::vector<Selected> selected;
        for (const ColumnDef& column : columns)
            if (const ColumnDef* found = table.column(column.name))
                selected.push_back(*found);
        return session_.store.fetch(inListOrder(table).select(selected).where(where));
    }

    /// Those of the documents read whole, in the same order.
    WorkTable whole(const TableDef& table, const std::vector<Value>& ids) const {
        const Query query = inListOrder(table);
        return ids.empty() ? WorkTable(query.shape()) : session_.store.fetch(query.where(oneOf(rowId(table), ids)));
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
    bool listed(const Row& document) const { return rules_.groups == GroupsBy::lines || admitted(document); }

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
        const int sign = isReturn ? -1 : 1;
        if (rules_.homeFigures) {
            figures.amount += sign * inHome(document[outp::oamount]);
            figures.tax += sign * inHome(document[outp::otax]);
        } else {
            figures.amount += sign * atRate(document, amount, rated);
            figures.tax += sign * atRate(document, tax, rated);
        }
        const auto settled = [&](const Decimal& paid) {
            if (rules_.homeFigures && rules_.settledInHome)
                return inHome(paid * rateOf(rated));
            return atRate(document, paid, rated);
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
        total(figures, document.row, rated, isReturn);
        if (document.listed)
            return;
        StatementFigures alone;
        total(alone, document.row, rated, isReturn);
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
};

} // namespace

WorkTable Statement::documents() const {
    WorkTable rows(slips.shape());
    rows.append(slips);
    rows.append(returns);
    return rows;
}

Statement statementOf(Session& session, const StatementSide& side, const StatementRules& rules, const StatementOf& of) {
    const Reckoning reckon(session, side, rules, of);
    const Ledger& ledger = side.ledger;
    // The slips are read twice, the listed ones whole the second time: both times as they stand at once.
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
        if (reckon.listed(slip))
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
            if (reckon.listed(returned))
                statement.returns.append(returned).set(outp::clsmark, "a");
        } else if (paymark == 2 && reckon.admitted(returned)) {
            figures.offsetReturns += reckon.totalOf(returned);
        }
    }
    statement.slips = reckon.whole(ledger.slips, listedSlips);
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
