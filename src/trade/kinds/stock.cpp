#include "core/session/refusal.h"
#include "core/settings/modules.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/change.h"
#include "schema/tables/chitem.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/tables/sgitem.h"
#include "schema/tables/sgoods.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemg.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "trade/amounts/totals.h"
#include "trade/holds/holds.h"
#include "trade/kinds/kinds.h"
#include "trade/lending/lent_lines.h"
#include "trade/posting/policies.h"
#include "trade/posting/stock_checks.h"

namespace qnvex::trade::kinds {
namespace {

constexpr LotTest lotFileHasIt{"批號庫存檔不存在"};
constexpr LotTest lotIsOnFile{"批號庫存不在檔內"};
constexpr LotTest lotIsAnywhere{"批號貨品不存在", true};

DocumentKind requiring(const LotTest& test, DocumentKind kind) {
    kind.checks = [kind, test](Session& session, const Document& draft, const Document*) {
        checkLotsExist(session, kind, draft, test);
    };
    return kind;
}

void setInEveryLine(Document& draft, const ColumnDef& column) {
    for (Row& line : draft.lines)
        line.set(column, draft.header.value(column.name));
}

/// The goods' lots in one warehouse, the blank lot first and then in the order in which they were received.
using Lots = std::vector<std::pair<QString, Decimal>>;

Lots lotsOf(Store& store, const QString& goods, const QString& warehouse) {
    Lots lots;
    for (const Row& row : store.fetch(from(bgoods::table)
                                          .select({bgoods::lotno, bgoods::quantity})
                                          .where(bgoods::goodno == goods && bgoods::stno == warehouse)
                                          .orderBy({bgoods::lastin, bgoods::lotno, rowId(bgoods::table)})))
        if (std::ranges::find(lots, row[bgoods::lotno], &Lots::value_type::first) == lots.end())
            lots.emplace_back(row[bgoods::lotno], row[bgoods::quantity]);
    std::ranges::stable_partition(lots, [](const auto& lot) { return lot.first.isEmpty(); });
    return lots;
}

Decimal& heldIn(Lots& lots, const QString& lot) {
    const auto found = std::ranges::find(lots, lot, &Lots::value_type::first);
    return found != lots.end() ? found->second : lots.emplace_back(lot, Decimal()).second;
}

/// A count without a lot counts the goods in the warehouse as a whole, and the warehouse ends at it. What it finds over
/// goes to the blank lot, and what it finds missing leaves the blank lot, which holds the goods that came in without
/// one, and then the lots in the order in which they were received. Where that takes from a named lot, the line
/// becomes one line for each lot that holds the goods there, each with its own book and count, so that the stored
/// lines say what each lot moved and a correction takes back exactly that.
void spreadOverLots(Session& session, Document& draft) {
    if (!session.settings[setting::lotsModule])
        return;
    const auto placeOf = [](const Row& line) { return std::pair(line[sgitem::goodno], line[sgitem::stno]); };
    // Only the goods and warehouses that a line without a lot finds short read their lots.
    std::set<std::pair<QString, QString>> shortPlaces;
    for (const Row& line : draft.lines)
        if (line[sgitem::lotno].isEmpty() && line[sgitem::tradeqty] < 0)
            shortPlaces.insert(placeOf(line));
    if (shortPlaces.empty())
        return;
    // As the lines before have left them.
    std::map<std::pair<QString, QString>, Lots> held;
    std::vector<Row> spread;
    for (Row& line : draft.lines) {
        const auto place = placeOf(line);
        if (!shortPlaces.contains(place)) {
            spread.push_back(std::move(line));
            continue;
        }
        auto [at, isNew] = held.try_emplace(place);
        if (isNew)
            at->second = lotsOf(session.store, place.first, place.second);
        Lots& lots = at->second;
        const Decimal difference = line[sgitem::tradeqty];
        const Decimal blank = heldIn(lots, "");
        const bool namedHold =
            std::ranges::any_of(lots, [](const auto& lot) { return !lot.first.isEmpty() && lot.second > 0; });
        if (!line[sgitem::lotno].isEmpty() || difference >= 0 || blank >= -difference || !namedHold) {
            heldIn(lots, line[sgitem::lotno]) += difference;
            spread.push_back(std::move(line));
            continue;
        }
        Decimal missing = -difference;
        std::vector<Decimal> taken(lots.size());
        for (size_t lot = 0; lot < lots.size() && missing > 0; ++lot) {
            taken[lot] = std::min(std::max(lots[lot].second, Decimal()), missing);
            missing -= taken[lot];
        }
        // More than the lots hold, from a book that was taken before the stock moved: the last lot owes the rest.
        if (missing > 0)
            for (size_t lot = lots.size(); lot-- > 0;)
                if (!lots[lot].first.isEmpty()) {
                    taken[lot] += missing;
                    break;
                }
        for (size_t lot = 0; lot < lots.size(); ++lot) {
            if (lots[lot].second <= 0 && taken[lot].isZero())
                continue;
            Row& part = spread.emplace_back(line);
            part.set(sgitem::lotno, lots[lot].first)
                .set(sgitem::baseqty, lots[lot].second)
                .set(sgitem::factqty, lots[lot].second - taken[lot])
                .set(sgitem::tradeqty, -taken[lot]);
            lots[lot].second -= taken[lot];
        }
    }
    draft.lines = std::move(spread);
}

} // namespace

DocumentKind transfer() {
    DocumentKind kind{.caption = "貨品調撥管理系統",
                      .documentName = "調撥單",
                      .table = &tran::table,
                      .number = tran::tradeno,
                      .date = tran::tradedate,
                      .numbering = Numbered::transfer,
                      .lines = {.table = &tritem::table,
                                .copied = {tran::tradedate, tran::stno, tran::ctmno},
                                .lastId = tran::imaxno,
                                .posting = policies::transfer()},
                      .logging = Logging::standard};
    // A line without a warehouse of its own goes to the slip's; with neither, the save refuses it.
    kind.prepare = [](Session& session, Document& draft) {
        const bool perLine = session.settings[setting::transferDestinationPerLine];
        for (Row& line : draft.lines)
            if (!perLine || line[tritem::istno].isEmpty())
                line.set(tritem::istno, draft.header[tran::istno]);
    };
    kind.totals = [](Session& session, Document& draft, int decimals) {
        if (session.settings[setting::transferHasCustomer])
            setTotals(session.settings, draft.header, amountOf(draft.lines, decimals, tritem::salepricea), decimals);
    };
    return requiring(lotFileHasIt, kind);
}

DocumentKind stocktaking() {
    DocumentKind kind{.caption = "貨品盤點管理系統",
                      .documentName = "盤點單",
                      .table = &sgoods::table,
                      .number = sgoods::tradeno,
                      .date = sgoods::tradedate,
                      .numbering = Numbered::stocktaking,
                      .lines = {.table = &sgitem::table,
                                .keeps = hasGoods,
                                .copied = {sgoods::tradedate},
                                .lastNumber = sgoods::imaxno,
                                .posting = policies::stocktaking()},
                      .logging = Logging::standard};
    kind.prepare = [](Session&, Document& draft) {
        for (Row& line : draft.lines)
            line.set(sgitem::tradeqty, line[sgitem::factqty] - line[sgitem::baseqty]);
    };
    kind.beforePosting = spreadOverLots;
    return requiring(lotIsOnFile, kind);
}

DocumentKind materialIssue() {
    DocumentKind kind{.caption = "領料出庫管理系統",
                      .documentName = "領料單",
                      .table = &smop::table,
                      .number = smop::smopno,
                      .date = smop::datadate,
                      .numbering = Numbered::materialIssue,
                      .foreign = {{smop::inpno}},
                      .lines = {.table = &smpitemp::table,
                                .copied = {{smop::datadate, smpitemp::tradedate}, smop::supno, smop::ctmno},
                                .posting = policies::materialIssue()},
                      .extraLines = {.table = &smpitemg::table}};
    kind.checks = [kind](Session& session, const Document& draft, const Document* stored) {
        // Two lines of the same goods and warehouse take from the same stock.
        checkShortage(session, kind, draft, stored, StockLevel::warehouse, Measured::summed);
        if (session.settings[setting::refuseShortStock])
            checkLotsExist(session, kind, draft, lotFileHasIt);
    };
    return kind;
}

DocumentKind stockReceipt() {
    return {.caption = "入庫資料管理系統",
            .documentName = "入庫單",
            .table = &instock::table,
            .number = instock::itradeno,
            .date = instock::datadate,
            .numbering = Numbered::stockReceipt,
            .lines = {.table = &insitem::table, .copied = {instock::datadate}, .posting = policies::stockReceipt()},
            .prepare = [](Session&, Document& draft) {
                if (!draft.header[instock::supno].isEmpty())
                    setInEveryLine(draft, instock::supno);
            }};
}

DocumentKind lending() {
    const auto isLentOrPriced = [](const Row& line) {
        return hasGoods(line) && !(line[britem::tradeqty].isZero() && line[britem::saleprice].isZero());
    };
    DocumentKind kind = requiring(
        lotFileHasIt, {.caption = "借貨資料管理系統",
                       .documentName = "借貨單",
                       .table = &borrow::table,
                       .number = borrow::tradeno,
                       .date = borrow::tradedate,
                       .partner = customerIn(borrow::ctmno),
                       .numbering = Numbered::lending,
                       .lines = {.table = &britem::table,
                                 .keeps = isLentOrPriced,
                                 .copied = {borrow::tradedate, borrow::ctmno, borrow::pretdate, borrow::salesno},
                                 .foreign = {{britem::retqty, britem::retdate}, {britem::closemark}},
                                 .identity = {britem::pkno, britem::goodno},
                                 .lastId = borrow::imaxno,
                                 .posting = policies::lending()},
                       .logging = Logging::standard});
    // A line is open until a return closes it, and reads so from its first save, as a copied line and a return write.
    kind.complete = [](Session&, Document& slip, const Document*) {
        for (Row& line : slip.lines)
            if (line[britem::closemark].trimmed().isEmpty())
                line.set(britem::closemark, "N");
    };
    return kind;
}

/// The lending line that a returned line names gets its quantity back, the day of the return and its closed mark. Id 0
/// names none: a line not taken from the lending slip carries it, as may an older lending line that was never given
/// one.
void returnToLendingLine(Session& session, const LinePosting& posting) {
    const QString lending = posting.document.header[retbor::otradeno];
    if (lending.isEmpty() || posting.line[retitem::bpkno] == 0)
        return;
    const Decimal returned = posting.direction * posting.line[retitem::returqty];
    const Term returnedSoFar = britem::retqty + returned;
    std::vector<Selected> changes{{britem::retqty, returnedSoFar},
                                  {britem::closemark, sql::choose(britem::tradeqty - returnedSoFar <= 0, "Y", "N")}};
    if (posting.direction == Direction::apply)
        changes.emplace_back(britem::retdate, posting.document.header[retbor::pretdate]);
    const Condition lent = britem::tradeno == lending && britem::pkno == posting.line[retitem::bpkno];
    const bool found = session.store.update(britem::table, changes, lent) > 0;
    // As the line is now, inside the save's transaction: another workstation may have deleted it since the return was
    // brought in. What may come back of a line that is there is the return's hold's to say.
    if (posting.direction == Direction::apply && !found)
        throw changedMeanwhile("借貨單", lending);
}

/// A returned line of goods that the lending slip lent, typed without naming its lending line, returns the first of
/// them with something out, so that the lending line is returned and its lot filled; what is still out of it bounds it
/// as it bounds a line brought in. A returned line that names its lending line and no lot goes back into the lot that
/// it was lent from.
void returnToTheLentLot(Session& session, Document& draft) {
    const QString lending = draft.header[retbor::otradeno];
    for (Row& line : draft.lines)
        if (line[retitem::bpkno] == 0 && !line[retitem::returqty].isZero())
            if (const auto lent = lentLineFor(session.store, lending, line, draft.lines)) {
                line.set(retitem::bpkno, (*lent)[britem::pkno]).set(retitem::tradeqty, (*lent)[britem::tradeqty]);
                line.set(retitem::retqty, line[retitem::tradeqty] - line[retitem::returqty]);
            }
    for (Row& line : draft.lines)
        if (!lending.isEmpty() && line[retitem::bpkno] != 0 && line[retitem::lotno].isEmpty())
            line.set(retitem::lotno,
                     session.store.value(britem::lotno, from(britem::table)
                                                            .where(britem::tradeno == lending &&
                                                                   britem::pkno == line[retitem::bpkno] &&
                                                                   britem::goodno == line[retitem::goodno])));
}

DocumentKind lendingReturn() {
    const auto isReturned = [](const Row& line) { return hasGoods(line) && !line[retitem::returqty].isZero(); };
    return requiring(lotIsAnywhere, {.caption = "還貨資料管理系統",
                                     .documentName = "還貨單",
                                     .table = &retbor::table,
                                     .number = retbor::tradeno,
                                     .date = retbor::pretdate,
                                     .partner = customerIn(retbor::ctmno),
                                     .numbering = Numbered::lendingReturn,
                                     // The return follows the receiving's setting 2:378.
                                     .projectFollowsNumber = &setting::receivingProjectFollowsNumber,
                                     .lines = {.table = &retitem::table,
                                               .keeps = isReturned,
                                               .copied = {retbor::pretdate, retbor::ctmno},
                                               .posting = policies::lendingReturn()},
                                     .logging = Logging::standard,
                                     .prepare = returnToTheLentLot,
                                     .lineEffects = returnToLendingLine});
}

DocumentKind exchange() {
    return requiring(lotIsOnFile, {.caption = "換貨資料管理系統",
                                   .documentName = "換貨單",
                                   .table = &change::table,
                                   .number = change::tradeno,
                                   .date = change::chadate,
                                   .partner = customerIn(change::ctmno),
                                   .numbering = Numbered::exchange,
                                   .lines = {.table = &chitem::table,
                                             .copied = {change::chadate, change::ctmno},
                                             .posting = policies::exchange()}});
}

} // namespace qnvex::trade::kinds
