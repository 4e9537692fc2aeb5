#include "core/settings/cost.h"
#include "core/settings/operation.h"
#include "schema/catalogue.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cabitembl.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/change.h"
#include "schema/tables/chitem.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/tables/sgitem.h"
#include "schema/tables/sgoods.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "trade/movements/movements.h"

namespace qnvex::trade {
namespace {

using enum Movement;
using enum MovementProfile;

// clang-format off
std::vector<MovementSource> allSources() {
    return {
        {sale, "銷貨", opitem::table, outp::table, outp::tradeno, -1, opitem::tradeqty, outp::stno, opitem::tradedate},
        {saleAccessory, "銷貨配件領料", opitembl::table, outp::table, outp::tradeno, -1, opitembl::tradeqty,
         opitembl::stno, opitembl::tradedate, opitembl::ttype == "-"},
        {saleAccessory, "銷貨配件入庫", opitembl::table, outp::table, outp::tradeno, +1, opitembl::tradeqty,
         opitembl::stno, opitembl::tradedate, opitembl::ttype != "-"},
        {receiving, "進貨", ipitem::table, inp::table, inp::tradeno, +1, ipitem::tradeqty, inp::stno, ipitem::tradedate},
        {transfer, "調出", tritem::table, tran::table, tran::tradeno, -1, tritem::tradeqty, tritem::stno,
         tritem::tradedate},
        {transfer, "調入", tritem::table, tran::table, tran::tradeno, +1, tritem::tradeqty, tritem::istno,
         tritem::tradedate},
        {lending, "借貨", britem::table, borrow::table, borrow::tradeno, -1, britem::tradeqty, borrow::stno,
         britem::tradedate},
        {lendingReturn, "還貨", retitem::table, retbor::table, retbor::tradeno, +1, retitem::returqty, retbor::stno,
         retitem::pretdate},
        {purchaseReturn, "進退", ibitem::table, inpback::table, inpback::tradeno, -1, ibitem::tradeqty, inpback::stno,
         ibitem::tradedate},
        {salesReturn, "銷退", obitem::table, outback::table, outback::tradeno, +1, obitem::tradeqty, outback::stno,
         obitem::tradedate},
        {stocktaking, "盤點", sgitem::table, sgoods::table, sgoods::tradeno, +1, sgitem::tradeqty, sgitem::stno,
         sgitem::tradedate},
        {materialIssue, "領料", smpitemp::table, smop::table, smop::smopno, -1, smpitemp::tradeqty, smpitemp::stno,
         smpitemp::tradedate},
        {stockReceipt, "入庫", insitem::table, instock::table, instock::itradeno, +1, insitem::tradeqty, insitem::stno,
         insitem::datadate},
        {placement, "寄售上櫃", cabitem::table, cabinet::table, cabinet::cabino, -1, cabitem::tradeqty, cabinet::stno,
         cabitem::datadate},
        {counterReturn, "寄售退回", upitem::table, upob::table, upob::upno, +1, upitem::tradeqty, upob::stno,
         upitem::tradedate},
        {placementAccessory, "寄售配件領料", cabitembl::table, cabinet::table, cabinet::cabino, -1, cabitembl::tradeqty,
         cabitembl::stno, cabitembl::datadate, cabitembl::ttype == "-"},
        {placementAccessory, "寄售配件入庫", cabitembl::table, cabinet::table, cabinet::cabino, +1, cabitembl::tradeqty,
         cabitembl::stno, cabitembl::datadate, cabitembl::ttype != "-"},
        {exchange, "換出", chitem::table, change::table, change::tradeno, -1, chitem::tradeqty, chitem::stno,
         chitem::chadate, chitem::outmark == true},
        {exchange, "換入", chitem::table, change::table, change::tradeno, +1, chitem::tradeqty, chitem::stno,
         chitem::chadate, chitem::outmark == false},
        // These take goods off a counter. The sales slips made from them take the goods out of the firm's stock.
        {counterSale, "", upoitem::table, upoi::table, upoi::upno, +1, upoitem::tradeqty, upoi::stno, upoitem::tradedate},
        {counterCheck, "", cgkitem::table, ctmgchk::table, ctmgchk::ctmgkno, +1, cgkitem::qtya - cgkitem::qtyb,
         ctmgchk::stno, cgkitem::datadate},
    };
}
// clang-format on

/// What a month counts only when it is switched on.
constexpr std::pair<Movement, const Setting<bool>*> monthSwitches[] = {
    {saleAccessory, &setting::closingCountsAccessories},
    {placementAccessory, &setting::closingCountsAccessories},
    {lending, &setting::closingCountsLending},
    {lendingReturn, &setting::closingCountsLendingReturns},
    {stocktaking, &setting::closingCountsStocktaking},
    {materialIssue, &setting::closingCountsMaterialIssues},
    {stockReceipt, &setting::closingCountsStockReceipts},
    {exchange, &setting::closingCountsExchanges},
    {placement, &setting::closingCountsConsignment},
    {counterReturn, &setting::closingCountsConsignment},
    {counterSale, &setting::closingCountsConsignment},
    {counterCheck, &setting::closingCountsConsignment},
};

/// Where a profile takes the header's date, not the line's.
constexpr std::tuple<MovementProfile, Movement, Column<Date>> headerDates[] = {
    {stockReport, sale, outp::tradedate},
    {stockReport, receiving, inp::tradedate},
    {stockReport, purchaseReturn, inpback::tradedate},
    {stockReport, salesReturn, outback::tradedate},
    {stockReport, counterReturn, upob::tradedate},
    {movementReport, materialIssue, smop::datadate},
    {movementReport, stockReceipt, instock::datadate},
};

bool isMonthly(MovementProfile profile) {
    return profile == monthClosing || profile == monthlyReport;
}

} // namespace

bool counts(const Settings& settings, MovementProfile profile, Movement kind) {
    if ((kind == counterSale || kind == counterCheck) && profile != monthlyReport)
        return false;
    if (!isMonthly(profile))
        return true;
    return kind != transfer && std::ranges::none_of(monthSwitches, [&](const auto& row) {
               return row.first == kind && !settings[*row.second];
           });
}

namespace {

/// What a line and what its header must meet to count.
struct Counted {
    Condition line;
    Condition header;
};

Counted countedLines(const Settings& settings, MovementProfile profile, Movement kind) {
    if (kind == receiving && settings[setting::receivingMaySkipStock])
        return {{}, inp::stmark != 1};
    if (kind == sale && profile == monthlyReport)
        return {{}, outp::stmark != 1 || outp::upno != "" || outp::ctmgkno != ""};
    if (kind == sale)
        return {isMonthly(profile) ? Condition() : opitem::btype == 0, outp::stmark != 1};
    // A deduction that a return copied from its slip moves no goods either.
    if (kind == salesReturn && !isMonthly(profile))
        return {obitem::gmark != "1", {}};
    return {{}, kind == saleAccessory && !isMonthly(profile) ? outp::stmark != 1 : Condition()};
}

Column<Date> dateOf(const MovementSource& source, MovementProfile profile) {
    for (const auto& [reader, kind, date] : headerDates)
        if (reader == profile && kind == source.kind)
            return date;
    return source.date;
}

HeaderJoin headerJoin(const MovementSource& source, MovementProfile profile, const Column<Date>& date) {
    const bool holdsWarehouse = source.warehouse.table == source.header.name;
    const bool isAccessory = source.kind == saleAccessory && !isMonthly(profile);
    const bool isRequired = source.kind == sale || date.table == source.header.name ||
                            (holdsWarehouse && profile == stockReport) || (isAccessory && profile != retotal);
    if (isRequired)
        return HeaderJoin::inner;
    return holdsWarehouse || isAccessory ? HeaderJoin::outer : HeaderJoin::none;
}

/// The source's lines, or their twins carried forward under the live tables' names, joined to their headers.
Query withHeader(const MovementSource& source, HeaderJoin join, bool carried = false) {
    const Query lines = carried ? from(*historyTwin(source.lines), source.lines.name) : from(source.lines);
    const TableDef& header = carried ? *historyTwin(source.header) : source.header;
    const Condition link = source.number == in(source.lines.name, source.number);
    if (join == HeaderJoin::none)
        return lines;
    return join == HeaderJoin::inner ? lines.join(header, link, source.header.name)
                                     : lines.leftJoin(header, link, source.header.name);
}

/// The header whose openings stand for the lines that the carry-forward moved, or its twin's; none where the header
/// keeps no mark of them.
const TableDef* markedHeader(const MovementSource& source, bool carried) {
    if (!source.header.column("hmark"))
        return nullptr;
    return carried ? historyTwin(source.header) : &source.header;
}

/// The numbers of the openings among the header's rows, under the live header's name.
Query openingsAmong(const MovementSource& source, const TableDef& header) {
    return from(header, source.header.name).select({source.number}).where(Term(*source.header.column("hmark")) == 1);
}

/// Takes the lines of the carry-forward's openings among the source's lines, or their twins': by the numbers that the
/// filter has read of them, or else those of every header that each reading finds. None where the header keeps no
/// mark of them or the filter has read that it holds none.
std::optional<Condition> ofOpenings(const MovementSource& source, bool carried, const MovementFilter& filter) {
    const TableDef* header = markedHeader(source, carried);
    if (!header)
        return std::nullopt;
    const Term number = in(source.lines.name, source.number);
    if (filter.openings)
        if (const auto known = filter.openings->find(header->name.toString()); known != filter.openings->end())
            return known->second.isEmpty() ? std::nullopt : std::optional(oneOf(number, known->second));
    return oneOf(number, openingsAmong(source, *header));
}

/// Leaves out the lines of the carry-forward's openings among the source's lines, or their twins'.
Condition withoutOpenings(const MovementSource& source, bool carried, const MovementFilter& filter) {
    const std::optional<Condition> openings = ofOpenings(source, carried, filter);
    return openings ? !*openings : Condition();
}

/// Whether the source's lines and their header both have twins carried forward.
bool isCarriedForward(const MovementSource& source) {
    return historyTwin(source.lines) && historyTwin(source.header);
}

/// Whether no two rows of the table have the same value in the column.
bool isUniqueKey(const TableDef& table, const ColumnDef& column) {
    return std::ranges::any_of(table.tags, [&](const TagDef& tag) {
        return tag.unique && tag.columns.size() == 1 && tag.columns.front() == column.name;
    });
}

} // namespace

const TableDef& MovementQuery::lineTable() const {
    return carried ? *historyTwin(source.lines) : source.lines;
}

const TableDef& MovementQuery::headerTable() const {
    return carried ? *historyTwin(source.header) : source.header;
}

Query MovementQuery::linesAlone() const {
    return from(lineTable(), source.lines.name).where(ofLine);
}

Query testedAgainstHeaders(const MovementQuery& query) {
    const MovementSource& source = query.source;
    if (query.header != HeaderJoin::inner || !isUniqueKey(source.header, source.number))
        return query.lines;
    const Query passing = from(query.headerTable(), source.header.name).select({source.number}).where(query.ofHeader);
    // The lines are reached by their own conditions, each number then looked up among those that pass: through the
    // index of the numbers, every header that passes would fetch all its lines, of any day, to test them.
    return query.linesAlone().where(oneOf(unindexed(in(source.lines.name, source.number)), passing));
}

const std::vector<MovementSource>& movementSources() {
    static const std::vector<MovementSource> sources = allSources();
    return sources;
}

MovementFilter withOpeningsRead(Store& store, const Settings& settings, MovementProfile profile,
                                MovementFilter filter) {
    if (!filter.history)
        return filter;
    // More than these are rather found by each reading.
    constexpr int most = 1000;
    auto numbers = std::make_shared<std::map<QString, QStringList>>();
    for (const MovementSource& source : movementSources()) {
        if (!counts(settings, profile, source.kind))
            continue;
        for (const bool carried : {false, true}) {
            const TableDef* header = markedHeader(source, carried);
            if (!header || numbers->contains(header->name.toString()))
                continue;
            QStringList found;
            store.forEach(openingsAmong(source, *header).limit(most + 1),
                          [&](const Row& opening) { found << opening.value(source.number.name).toText(); });
            if (found.size() <= most)
                (*numbers)[header->name.toString()] = found;
        }
    }
    filter.openings = std::move(numbers);
    return filter;
}

std::vector<MovementQuery> movementQueries(const Settings& settings, MovementProfile profile,
                                           const MovementFilter& filter, bool inFileOrder) {
    std::vector<MovementQuery> queries;
    for (const MovementSource& source : movementSources()) {
        if (!counts(settings, profile, source.kind))
            continue;
        const Column<Date> date = dateOf(source, profile);
        auto [ofLine, ofHeader] = countedLines(settings, profile, source.kind);
        ofLine = source.only && ofLine && filter.admitting(source.goods());
        const auto side = [&](const ColumnDef& column) -> Condition& {
            return column.table == source.header.name ? ofHeader : ofLine;
        };
        const auto reached = [&](const ColumnDef& column) { return inFileOrder ? unindexed(column) : Term(column); };
        side(source.warehouse) &= within(reached(source.warehouse), filter.fromWarehouse, filter.toWarehouse);
        // A period that ends before any day, as the openings of one without a start do, takes only the lines without
        // a date, which the index of their dates gives at once where a reading of the whole table finds none.
        side(date) &= filter.dating(filter.until && filter.until->isEmpty() ? Term(date) : reached(date));
        const HeaderJoin join = headerJoin(source, profile, date);
        if (!filter.history) {
            queries.push_back(
                {source, withHeader(source, join).where(ofLine && ofHeader), date, ofLine, ofHeader, join});
            continue;
        }
        for (const bool carried : {false, true}) {
            if (carried && !isCarriedForward(source))
                continue;
            const Condition line = ofLine && withoutOpenings(source, carried, filter);
            queries.push_back({source, withHeader(source, join, carried).where(line && ofHeader), date, line, ofHeader,
                               join, carried});
        }
    }
    return queries;
}

std::vector<MovementQuery> openingLineQueries(const Settings& settings, MovementProfile profile,
                                              const MovementFilter& filter) {
    MovementFilter live = filter;
    live.history = false;
    std::vector<MovementQuery> queries;
    for (MovementQuery& query : movementQueries(settings, profile, live)) {
        const std::optional<Condition> openings = ofOpenings(query.source, false, filter);
        if (!openings)
            continue;
        query.ofLine &= *openings;
        query.lines = query.lines.where(*openings);
        queries.push_back(std::move(query));
    }
    return queries;
}

} // namespace qnvex::trade
