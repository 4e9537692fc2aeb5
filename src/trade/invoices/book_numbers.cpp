/*
 * Accounts for the numbers of an invoice book's ranges. For each usable range, `accountOf` has
 * `heldIn` gather what holds the numbers between start and end into a map by serial, then walks
 * that map in ascending order and fills the gaps with stretches of unused numbers. The order in
 * which the holders are read matters: the first to claim a number keeps it, and the voids can only
 * mark a number as voided once its holder is in the map.
 */
#include "trade/invoices/book_numbers.h"

#include "core/output/gathering.h"
#include "platform/values/text.h"
#include "schema/tables/badrecp.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/outp.h"
#include "schema/tables/outrecp.h"

#include <map>

namespace qnvex::trade::invoices {
namespace {

// Digits after the two letters. The check on numbers read from the tables and the zero filling of
// numbers built from serials both use it, so the two forms compare equal.
constexpr int numberDigits = 8;

/// What holds each number of a range that anything holds, by its serial.
using HoldersByNumber = std::map<qint64, NumberStretch>;

/// Keeps the first holder of a number: the tables are read from the strongest holder to the weakest. A number typed
/// short or long sorts among the range's numbers and is none of them.
void hold(HoldersByNumber& held, const QString& number, NumberStretch stretch) {
    if (number.size() != 2 + numberDigits ||
        !std::ranges::all_of(number.mid(2), [](QChar digit) { return digit >= u'0' && digit <= u'9'; }))
        return;
    // A held number is a stretch of one, so `count` keeps its default of 1. The key leaves out the
    // letters, which is enough because one map serves one range with one pair of letters.
    // `try_emplace` leaves an earlier entry untouched.
    stretch.first = stretch.last = number;
    held.try_emplace(serialOf(number.mid(2)), std::move(stretch));
}

// Reads the holders of the numbers from `first` to `last`, both whole invoice numbers. The bounds
// are compared as text, which is why `hold` still has to check the form of each number.
HoldersByNumber heldIn(Store& store, const QString& first, const QString& last) {
    HoldersByNumber held;
    const auto slips = [&](const TableDef& table, Holder holder) {
        // The alias lets the same `outp` columns read either the live or the carried forward
        // table.
        store.forEach(from(table, "outp")
                          .select({outp::recpno, outp::tradeno, outp::tradedate, outp::ctmno, outp::tamount,
                                   outp::outmark, outp::dtgno})
                          .where(between(outp::recpno, first, last) && openingsLeftOut(outp::hmark))
                          .orderBy({outp::recpno}),
                      [&](const Row& slip) {
                          hold(held, slip[outp::recpno],
                               {.state = slip[outp::outmark] == 1 ? NumberState::voided : NumberState::issued,
                                .holder = holder,
                                .slip = slip[outp::tradeno],
                                .date = slip[outp::tradedate],
                                .customer = slip[outp::ctmno],
                                .total = slip[outp::tamount],
                                .group = slip[outp::dtgno]});
                      });
    };
    const auto registered = [&] {
        store.forEach(
            from(outrecp::table)
                .select({outrecp::recpno, outrecp::tradeno, outrecp::recpdate, outrecp::ctmno, outrecp::tamount})
                .where(between(outrecp::recpno, first, last)),
            [&](const Row& invoice) {
                // A register row goes in as issued; if the number was voided, the voids change its
                // state afterwards.
                hold(held, invoice[outrecp::recpno],
                     {.state = NumberState::issued,
                      .holder = Holder::registered,
                      .slip = invoice[outrecp::tradeno],
                      .date = invoice[outrecp::recpdate],
                      .customer = invoice[outrecp::ctmno],
                      .total = invoice[outrecp::tamount]});
            });
    };
    const auto drawn = [&] {
        store.forEach(from(id_recp::table)
                          .select({id_recp::recpno, id_recp::tradeno, id_recp::datadate})
                          .where(between(id_recp::recpno, first, last)),
                      [&](const Row& row) {
                          // A drawn number has no customer, total or group here, so those fields
                          // stay at their defaults.
                          hold(held, row[id_recp::recpno],
                               {.state = NumberState::issued,
                                .holder = Holder::drawn,
                                .slip = row[id_recp::tradeno],
                                .date = row[id_recp::datadate]});
                      });
    };
    // The weakest holder: a voided number stays with what holds it, and one that nothing else holds is a spoilt form.
    const auto voids = [&] {
        store.forEach(
            from(badrecp::table)
                .select({badrecp::recpno, badrecp::datadate})
                .where(between(badrecp::recpno, first, last)),
            [&](const Row& voided) {
                // The whole number is compared as well as the serial, since a number typed short
                // can come to the serial of another: AB1234567 and AB01234567 both give 1234567.
                // Without that, the void of one would mark the other. A match changes only the
                // state, so the slip, customer and total of the holder are kept.
                const qint64 serial = serialOf(voided[badrecp::recpno].mid(2));
                if (const auto found = held.find(serial);
                    found != held.end() && found->second.first == voided[badrecp::recpno])
                    found->second.state = NumberState::voided;
                else
                    hold(held, voided[badrecp::recpno],
                         {.state = NumberState::voided, .holder = Holder::voids, .date = voided[badrecp::datadate]});
            });
    };
    // Each holder as the draw and the save know it, with what the account tells of its numbers.
    for (const NumberHolder& holder : numberHolders()) {
        // The order of `numberHolders()` settles who keeps a number that several tables hold.
        switch (holder.holder) {
        case Holder::slip:
        case Holder::carriedForward:
            slips(*holder.table, holder.holder);
            break;
        case Holder::registered:
            registered();
            break;
        case Holder::drawn:
            drawn();
            break;
        case Holder::voids:
            voids();
            break;
        case Holder::none:
            break;
        }
    }
    return held;
}

} // namespace

qint64 RangeAccount::size() const {
    qint64 all = 0;
    for (const NumberStretch& stretch : stretches)
        all += stretch.count;
    return all;
}

qint64 RangeAccount::count(NumberState state) const {
    qint64 counted = 0;
    for (const NumberStretch& stretch : stretches)
        if (stretch.state == state)
            counted += stretch.count;
    return counted;
}

std::vector<RangeAccount> accountOf(Store& store, const Row& book) {
    std::vector<RangeAccount> accounts;
    for (const Range range : rangesOf(book)) {
        const RangeColumns columns = columnsOf(range);
        RangeAccount account{.range = range,
                             .letters = book[columns.letters],
                             .start = book[columns.start],
                             .end = book[columns.end],
                             .counter = book[columns.counter]};
        const qint64 start = serialOf(account.start), end = serialOf(account.end);
        // A range without letters or a bound, or with its end below its start, gets no account at
        // all, not an empty one.
        if (account.letters.isEmpty() || account.start.isEmpty() || account.end.isEmpty() || end < start)
            continue;
        const qint64 counter = serialOf(account.counter);
        const auto number = [&](qint64 serial) { return account.letters + zeroFilled(serial, numberDigits); };
        // The unused numbers from `from` to `to`, as one stretch behind the counter and one after it.
        const auto unused = [&](qint64 from, qint64 to) {
            // The passed part comes first to keep the stretches ascending. The counter's own
            // number counts as passed. With the counter at 120, a gap from 106 to 129 becomes 106
            // to 120 passed and 121 to 129 not passed. Where two held numbers are adjacent, `to`
            // is below `from` and neither part is added.
            for (const bool passed : {true, false}) {
                const qint64 first = passed ? from : std::max(from, counter + 1);
                const qint64 last = passed ? std::min(to, counter) : to;
                if (first <= last)
                    account.stretches.push_back(
                        {.first = number(first), .last = number(last), .count = last - first + 1, .passed = passed});
            }
        };
        // `next` is the lowest serial not yet accounted for. For a range of 100 to 149 with 105
        // and 130 held and the counter at 120, the counts are 5, 1, 15, 9, 1 and 19, which add up
        // to 50.
        qint64 next = start;
        for (auto& [serial, held] : heldIn(store, number(start), number(end))) {
            unused(next, serial - 1);
            account.stretches.push_back(std::move(held));
            next = serial + 1;
        }
        // The tail after the last held number, or the whole range where nothing is held.
        unused(next, end);
        accounts.push_back(std::move(account));
    }
    return accounts;
}

} // namespace qnvex::trade::invoices
