#pragma once

// The stock at customers' counters, worked out afresh from the documents that move goods there.

#include "trade/movements/movements.h"

namespace qnvex::trade {

/// One source's lines, each joined to its header, and the customer whose counter a line moves: the counter takes what
/// the firm gives, the source's quantity times minus its sign.
struct CounterLines {
    const MovementSource& source;
    Query lines;
    Term customer;
};

/// Every source that moves goods at a customer's counter, each with its lines carried forward to history, where it
/// has them, first.
std::vector<CounterLines> counterLines();

/// What stood of the goods at the customer's counter at the end of the day, leaving out the count `withoutCount`.
Decimal counterStockAsOf(Session& session, const QString& customer, const QString& goods, Date until,
                         const QString& withoutCount = {});

/// A lot of a warehouse that sent goods to a customer's counter by the goods lines of placements: what it sent, and
/// what of that is still out there, neither come back into it by counter returns nor sold off the counter. A counter
/// sale, which names no lot, sells first what was placed first (`takeInOrder`). Accessories, issued and taken back on a
/// placement's own page, are not among them.
struct CounterLot {
    QString warehouse;
    QString lotno;
    Decimal sent;
    Decimal out;
};

/// The lots that sent the goods to the customer's counter, in the order in which they first sent them (by the day, then
/// as saved), the blank lot for the lines that named none. Goods come back from the counter into these alone, each
/// into its own warehouse and lot, and into none more than it has out. Read inside the caller's transaction.
std::vector<CounterLot> counterLots(Store& store, const QString& customer, const QString& goods);

/// Takes `quantity` off the lots' goods out at the counter, in their order, first placed first, each as far as it has
/// some out; `taken` hears of each part. Gives what they did not cover. A counter sale takes its lots so, and a return
/// without a lot brings its goods back so.
Decimal takeInOrder(std::vector<CounterLot>& lots, Decimal quantity,
                    const std::function<void(const CounterLot&, const Decimal&)>& taken = {});

/// The counters and goods that a ledger reads, and the days: both ends included, a blank end open.
struct CounterFilter {
    QString fromCustomer = {};
    QString toCustomer = {};
    /// When not empty, only these.
    QStringList customers = {};
    QString fromGoods = {};
    QString toGoods = {};
    QStringList goods = {};
    std::optional<Date> from = {};
    std::optional<Date> until = {};
    /// Where given, only the kinds that the profile counts, as the month's closing and its report leave out what their
    /// switches turn off.
    std::optional<MovementProfile> profile = {};
};

/// The columns of the counter-stock ledger. What came in and went out is positive; a count's difference is signed.
namespace atCounter {

inline constexpr auto ctmno = textColumn("ctmno", 10);
inline constexpr auto goodno = textColumn("goodno", 20);
/// What stood there before the period.
inline constexpr auto opening = numberColumn("qtyopen");
/// Placed, accessories issued to the counter among them.
inline constexpr auto placed = numberColumn("qtyplaced");
/// Taken back, accessories among them.
inline constexpr auto returned = numberColumn("qtyreturned");
inline constexpr auto sold = numberColumn("qtysold");
/// What the counts found over the book.
inline constexpr auto counted = numberColumn("qtycounted");
/// What stood there at the period's end.
inline constexpr auto closing = numberColumn("qtyclose");

} // namespace atCounter

/// The counter-stock ledger, from one reading of the lines up to the filter's end, by the same sources and signs as the
/// counter stock's re-total: one row for each customer and goods that has a line, by customer and goods, with what
/// stood at the counter before the filter's start and what each kind moved from then on. A pair whose lines add up to
/// nothing is listed only `withZeros`.
WorkTable counterLedger(Session& session, const CounterFilter& filter, bool withZeros = true);

/// What stands at each counter at the filter's end: `ctmno`, `goodno` and `closing`, by customer and goods, of the
/// pairs that have a line, those at nothing only `withZeros`. As of today or later, where no counter line is dated
/// after that end, it is what the posting keeps (`cgoods`, the first row of a pair), read in place of the lines.
WorkTable counterStock(Session& session, const CounterFilter& filter, bool withZeros = false);

} // namespace qnvex::trade
