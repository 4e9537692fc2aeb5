#include "reports/shared/sales_lines.h"

#include "core/output/gathering.h"
#include "core/settings/modules.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hobitem.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtback.h"
#include "schema/tables/houtp.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"

namespace qnvex::reports {
namespace {

/// The documents of one side: its lines and slips, live and carried forward, and the names that conditions use.
struct Side {
    const TableDef& lines;
    const TableDef& slips;
    const TableDef& carriedLines;
    const TableDef& carriedSlips;
    ColumnDef lineNumber;
    ColumnDef slipNumber;
    ColumnDef goodsCode;
    /// Of the lines and the slips; returns have none.
    std::optional<ColumnDef> lineOpening;
    std::optional<ColumnDef> slipOpening;
};

const Side sales{opitem::table, outp::table,    hopitem::table, houtp::table, opitem::tradeno,
                 outp::tradeno, opitem::goodno, opitem::hmark,  outp::hmark};
const Side returns{obitem::table,    outback::table, hobitem::table, houtback::table, obitem::tradeno,
                   outback::tradeno, obitem::goodno, std::nullopt,   std::nullopt};

std::vector<Selected> taken(const std::vector<Taken>& columns, const TableDef& source) {
    std::vector<Selected> selected;
    for (const Taken& one : columns) {
        if (!source.column(one.column.name))
            continue;
        ColumnDef named = one.column;
        if (!one.as.isEmpty()) {
            named.table = {};
            named.name = one.as;
        }
        selected.emplace_back(named, Term(one.column));
    }
    return selected;
}

Condition openingLeftOut(const Session& session, const std::optional<ColumnDef>& hmark) {
    return hmark && session.settings[setting::historyTables] ? Condition(Term(*hmark) != 1) : Condition();
}

Query linesOf(const Session& session, const Side& side, bool carried, const LineQuery& query) {
    const TableDef& lines = carried ? side.carriedLines : side.lines;
    const TableDef& slips = carried ? side.carriedSlips : side.slips;
    Query lineQuery = from(lines, side.lineNumber.table)
                          .leftJoin(slips, Term(side.slipNumber) == Term(side.lineNumber), side.slipNumber.table);
    if (!query.goods.empty())
        lineQuery = lineQuery.leftJoin(goods::table, goods::goodno == Term(side.goodsCode));
    std::vector<Selected> also = taken(query.slip, slips);
    for (Selected& one : taken(query.goods, goods::table))
        also.push_back(std::move(one));
    return lineQuery.alsoSelect(also).where(query.wanted && openingLeftOut(session, side.lineOpening));
}

WorkTable linesFor(Session& session, const Criteria& criteria, const Side& side, const LineQuery& query) {
    const Query live = linesOf(session, side, false, query);
    const Query carried = linesOf(session, side, true, query);
    const CarriedForward placed = query.carriedLast ? CarriedForward::after : CarriedForward::among;
    if (query.whole)
        return gatherRows(session.store, criteria.history(), live, carried, query.order, placed);
    return gatherRows(session.store, criteria, live, carried, query.order, query.needs, placed);
}

void eachLine(Session& session, const Criteria& criteria, const Side& side, const LineQuery& query,
              const std::function<void(const Row&)>& visit) {
    std::vector<ColumnDef> wanted = query.order;
    wanted.insert(wanted.end(), query.needs.begin(), query.needs.end());
    const auto prepared = [&](bool carried) {
        Query lines = linesOf(session, side, carried, query);
        if (!query.whole)
            lines = criteria.narrowed(lines, wanted);
        return query.order.empty() ? lines : lines.orderBy({query.order.begin(), query.order.end()});
    };
    Transaction reading(session.store, Transaction::Mode::read);
    session.store.forEach(prepared(false), visit);
    if (criteria.history())
        session.store.forEach(prepared(true), visit);
    reading.commit();
}

WorkTable slipsFor(Session& session, const Criteria& criteria, const Side& side, const SlipQuery& query) {
    const auto slipsOf = [&](const TableDef& table) {
        Query slips = from(table, side.slipNumber.table);
        if (!query.columns.empty()) {
            std::vector<Selected> selected;
            for (const ColumnDef& column : query.columns)
                if (table.column(column.name))
                    selected.emplace_back(column);
            slips = slips.select(selected);
        }
        return slips.where(query.withOpening ? query.wanted
                                             : query.wanted && openingLeftOut(session, side.slipOpening));
    };
    const Query live = slipsOf(side.slips);
    const Query carried = slipsOf(side.carriedSlips);
    const CarriedForward placed = query.carriedLast ? CarriedForward::after : CarriedForward::among;
    if (query.columns.empty())
        return gatherRows(session.store, criteria, live, carried, query.order, query.needs, placed);
    return gatherRows(session.store, criteria.history(), live, carried, query.order, placed);
}

} // namespace

WorkTable soldLines(Session& session, const Criteria& criteria, const LineQuery& query) {
    return linesFor(session, criteria, sales, query);
}

WorkTable returnedLines(Session& session, const Criteria& criteria, const LineQuery& query) {
    return linesFor(session, criteria, returns, query);
}

void forEachSoldLine(Session& session, const Criteria& criteria, const LineQuery& query,
                     const std::function<void(const Row&)>& visit) {
    eachLine(session, criteria, sales, query, visit);
}

void forEachReturnedLine(Session& session, const Criteria& criteria, const LineQuery& query,
                         const std::function<void(const Row&)>& visit) {
    eachLine(session, criteria, returns, query, visit);
}

WorkTable salesSlips(Session& session, const Criteria& criteria, const SlipQuery& query) {
    return slipsFor(session, criteria, sales, query);
}

WorkTable returnSlips(Session& session, const Criteria& criteria, const SlipQuery& query) {
    return slipsFor(session, criteria, returns, query);
}

Condition settledInFull() {
    return outp::tamount - outp::moneypay - outp::discount <= 0;
}

Condition stillOpen() {
    return outp::tamount - outp::moneypay - outp::discount != 0;
}

Condition ofCustomerKind(const Criteria& criteria, const ColumnDef& customer) {
    if (!criteria.isFilled(ctm::ctmkname))
        return {};
    return oneOf(customer, from(ctm::table).select({ctm::ctmno}).where(criteria.equals(ctm::ctmkname)));
}

Decimal homeSum(const WorkTable& rows, int decimals, const std::function<Decimal(const Row&)>& figure) {
    Decimal sum;
    for (const Row& row : rows)
        sum += (figure(row) * trade::rateOf(row)).rounded(decimals);
    return sum;
}

Condition inGroups(const Session& session, const ColumnDef& dtgno, bool blankPasses) {
    const DataGroups& groups = session.user.groups;
    if (!groups.restricted)
        return {};
    const Condition admitted = groups.admitting(dtgno, GroupTest::wholeItem);
    return blankPasses ? Term(dtgno) == "" || admitted : admitted && Term(dtgno) != "";
}

bool admits(const Session& session, const QString& dtgno, bool blankPasses) {
    if (!session.user.groups.restricted)
        return true;
    if (dtgno.trimmed().isEmpty())
        return blankPasses;
    return session.user.groups.admits(dtgno, GroupTest::wholeItem);
}

} // namespace qnvex::reports
