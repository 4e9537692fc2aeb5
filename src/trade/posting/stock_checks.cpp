/*
 * Compares what a draft takes with the stock on file and refuses by throwing, without changing any
 * stock. checkShortage() sums up what the stored version took, then what the draft takes, and
 * looks up each place through stockHeld(); it tells the user every shortage before it refuses.
 * checkLotsExist() asks only whether a named lot has a row, and stops at the first that has none.
 * Both rely on the policy of the line table for the warehouse.
 */
#include "trade/posting/stock_checks.h"

#include "core/settings/modules.h"
#include "core/settings/operation.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/opitembl.h"
#include "trade/posting/posting.h"

namespace qnvex::trade {
namespace {

// Where a quantity is taken from. In a check by warehouse the lot stays empty, so that lines of
// different lots fall into one place. The ordering serves the map of returned quantities and the
// equality serves the search in the takings, so both must cover the same fields.
struct Place {
    QString warehouse;
    QString goods;
    QString lot;

    bool operator<(const Place& other) const {
        return std::tie(warehouse, goods, lot) < std::tie(other.warehouse, other.goods, other.lot);
    }
    bool operator==(const Place& other) const = default;
};

// `shortBy` takes the goods and the stock held, `missing` the goods alone. The table below is
// indexed by the number of the `StockLevel`, so its entries must keep the order of that enum.
struct ShortageMessages {
    const char* shortBy;
    const char* missing;
};

/// By StockLevel.
constexpr ShortageMessages shortageMessages[] = {
    {"目前%1的庫存數為%2不足", "目前%1的庫存數不足"},
    {"目前%1的批號庫存數為%2不足", "目前%1的批號庫存數不足"},
    {"配件明細目前%1的批號庫存數為%2不足", "配件明細目前%1的批號庫存數不足"},
};

} // namespace

std::optional<Decimal> stockHeld(Store& store, const QString& warehouse, const QString& goods,
                                 const std::optional<QString>& lot) {
    // An empty lot is not the same as no lot: an empty string asks for the blank lot's row, and
    // `nullopt` for the warehouse's total.
    const Query rows = lot ? from(bgoods::table).select({bgoods::quantity}).where(bgoods::lotno == *lot)
                           : from(dgoods::table).select({dgoods::quantity});
    const auto row = store.first(rows.where(common::stno == warehouse && common::goodno == goods));
    // No row and a row holding zero stay apart, since the messages for them differ.
    return row ? std::optional((*row)[dgoods::quantity]) : std::nullopt;
}

QString shortageText(const QString& goods, const std::optional<Decimal>& stock) {
    const ShortageMessages& messages = shortageMessages[static_cast<int>(StockLevel::warehouse)];
    // Both values go into one arg() call, which fills the places in a single pass, so a percent
    // sign in the goods code is not taken for a place.
    return stock ? QString(messages.shortBy).arg(goods, stock->toFixed(0)) : QString(messages.missing).arg(goods);
}

void checkShortage(Session& session, const DocumentKind& kind, const Document& draft, const Document* stored,
                   StockLevel level, Measured measured) {
    const bool accessories = level == StockLevel::accessoryLot;
    const bool byLot = level != StockLevel::warehouse;
    // The flag serves as index: 0 is the document's own lines, 1 its accessories. The table picked
    // must have a posting policy, which is dereferenced next.
    const auto [table, rows] = kind.lineTables().at(accessories);
    const PostingPolicy& policy = *table.posting;
    if (!session.settings[setting::refuseShortStock] || !countsInStock(session.settings, policy, draft.header) ||
        (byLot && !session.settings[setting::lotsModule]))
        return;

    const auto takes = [&](const Row& line) { return accessories ? line[opitembl::ttype] == "-" : policy.moves(line); };
    // Turns the policy's direction into a positive amount taken: a sale of 5 with sign -1 gives 5.
    const auto taken = [&](const Row& line) { return -policy.sign * policy.quantity(line); };
    const auto placeOf = [&](const Row& header, const Row& line) {
        return Place{warehouseOf(policy, header, line), line[common::goodno], byLot ? line[common::lotno] : QString()};
    };
    // The stored version is still in the stock figures. With 2 left after a stored sale of 5, an
    // edit to 6 passes, as 2 + 5 covers it. Only lines that really moved stock at this level give
    // anything back.
    std::map<Place, Decimal> givenBack;
    if (stored)
        for (const Row& line : stored->*rows | std::views::filter(takes))
            if (postedBy(session.settings, policy, stored->header, line) & (byLot ? Posted::lot : Posted::stock))
                givenBack[placeOf(stored->header, line)] += taken(line);

    const ShortageMessages& messages = shortageMessages[static_cast<int>(level)];
    QStringList complaints;
    Transaction reading(session.store, Transaction::Mode::read);
    // What each line takes, or, summed, what all lines of a place take, in the order in which the places come.
    std::vector<std::pair<Place, Decimal>> takings;
    // Two lines of 4 against a stock of 6 both pass when measured each on its own; summed, they
    // ask for 8 and are refused.
    for (const Row& line : draft.*rows | std::views::filter(takes)) {
        const Place place = placeOf(draft.header, line);
        const auto same = std::ranges::find(takings, place, &std::pair<Place, Decimal>::first);
        if (measured == Measured::summed && same != takings.end())
            same->second += taken(line);
        else
            takings.emplace_back(place, taken(line));
    }
    for (const auto& [place, quantity] : takings) {
        auto stock =
            stockHeld(session.store, place.warehouse, place.goods, byLot ? std::optional(place.lot) : std::nullopt);
        // A place that has lost its row but gets goods back is measured from zero, not reported as
        // missing.
        if (const auto back = givenBack.find(place); back != givenBack.end())
            stock = stock.value_or(0) + back->second;
        if (!stock)
            complaints << QString(messages.missing).arg(place.goods);
        else if (quantity > *stock)
            complaints << QString(messages.shortBy).arg(place.goods, stock->toFixed(0));
    }
    // Ends the reading before any box is shown, so that no transaction stays open while the user
    // reads.
    reading.commit();

    for (const QString& complaint : std::as_const(complaints))
        session.prompter.inform(complaint);
    // The refusal carries no text of its own, as the boxes have said it all.
    if (!complaints.isEmpty())
        throw Refusal();
}

void checkLotsExist(Session& session, const DocumentKind& kind, const Document& draft, const LotTest& test) {
    if (!session.settings[setting::lotsModule])
        return;
    for (const Row& line : draft.lines) {
        const QString goods = line[common::goodno], lot = line[common::lotno];
        // Goods without a lot number are held in the blank lot, which the posting makes where it is missing.
        if (lot.isEmpty())
            continue;
        const QString warehouse = warehouseOf(*kind.lines.posting, draft.header, line);
        // Without a warehouse to match, the condition stays empty and a row of the lot anywhere
        // will do. A row holding zero passes as well, as only its presence is asked.
        const Condition place = test.inAnyWarehouse ? Condition() : bgoods::stno == warehouse;
        if (session.store.any(from(bgoods::table).where(bgoods::lotno == lot && bgoods::goodno == goods && place)))
            continue;
        LoggedRefusal refusal(
            QString("%1,貨品代號:%2%3 批號:%4")
                .arg(test.complaint, goods, test.inAnyWarehouse ? QString() : " 庫別:" + warehouse, lot),
            test.complaint);
        // `line` refers into `draft.lines`, as lotCellOf() needs to find its position.
        refusal.box = lotCellOf(draft, line);
        throw refusal;
    }
}

} // namespace qnvex::trade
