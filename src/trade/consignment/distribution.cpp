/*
 * Turns a distribution between counters into the documents that move its goods, and a counter
 * count into a sales slip. A distribution goes in two steps within one transaction: a return for
 * each counter that goods leave, then a placement for each counter that they reach, with lots and
 * quantities read back from the saved returns. Lines already converted are found first and left
 * out, so a distribution converted in part can be completed. Both conversions take prices from the
 * latest placement of the goods on a counter, or else start from the goods' list price.
 */
#include "trade/consignment/distribution.h"

#include "core/numbering/numbering.h"
#include "platform/values/big5.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/goods.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/zb_dsitem.h"
#include "schema/tables/zb_dsorder.h"
#include "trade/document/refusals.h"
#include "trade/kinds/kinds.h"
#include "trade/lines/line_defaults.h"
#include "trade/saving/save.h"

namespace qnvex::trade {

// Keyed by the distribution line's `pkno`. The return's number comes from the line itself, where
// `distribute` writes it, while the placement's is found through the `dsno` and `dpkno` that
// `placementOf` sets. A line with just one of the two has an entry whose other number stays empty;
// a line with neither has no entry.
std::map<int, Distributed> madeOf(Store& store, const QString& distribution) {
    std::map<int, Distributed> made;
    if (distribution.isEmpty())
        return made;
    store.forEach(from(zb_dsitem::table)
                      .select({zb_dsitem::pkno, zb_dsitem::upno})
                      .where(zb_dsitem::tradeno == distribution && zb_dsitem::upno != QString()),
                  [&](const Row& line) { made[line[zb_dsitem::pkno]].returned = line[zb_dsitem::upno]; });
    // A line placed in several lots gives several rows here under one key, and the last one read
    // stays.
    store.forEach(from(cabitem::table)
                      .join(cabinet::table, cabinet::cabino == cabitem::cabino)
                      .select({cabitem::cabino, cabitem::dpkno})
                      .where(cabinet::dsno == distribution && cabitem::dpkno != 0),
                  [&](const Row& line) { made[line[cabitem::dpkno]].placed = line[cabitem::cabino]; });
    return made;
}

// A customer and goods item without a placement among the wanted ones has no entry, which
// `takeCounterPrice` takes as its cue for the list price.
std::map<std::pair<QString, QString>, Row> lastPlacements(Store& store, const Condition& wanted) {
    std::map<std::pair<QString, QString>, Row> found;
    store.forEach(
        from(cabitem::table)
            .select({cabitem::ctmno, cabitem::goodno, cabitem::saleprice2, cabitem::discrate, cabitem::saleprice})
            .where(wanted)
            .orderBy(
                {cabitem::ctmno, cabitem::goodno, descending(cabitem::datadate), descending(rowId(cabitem::table))}),
        [&](const Row& line) {
            // Rows of one pair arrive newest first and `try_emplace` ignores a key already there,
            // so the latest stays: of placements on the 3rd at 90 and on the 8th at 95, the one at
            // 95. On the same day the higher row id wins.
            found.try_emplace({line[cabitem::ctmno], line[cabitem::goodno]}, line);
        });
    return found;
}

// The row must hold its `goodno` before the call. It may belong to another table than the
// placements', as the return lines of `returnOf` do.
void takeCounterPrice(Session& session, const QString& customer, Row& line) {
    const QString goods = line[common::goodno];
    const auto placed = lastPlacements(session.store, cabitem::ctmno == customer && cabitem::goodno == goods);
    // The three price fields are taken together from one placement, replacing what the row held,
    // so that price and discount agree with each other.
    if (!placed.empty()) {
        const Row& last = placed.begin()->second;
        line.set(cabitem::saleprice2, last[cabitem::saleprice2])
            .set(cabitem::discrate, last[cabitem::discrate])
            .set(cabitem::saleprice, last[cabitem::saleprice]);
        return;
    }
    const Row item = session.store.firstOrBlank(from(goods::table).where(goods::goodno == goods));
    line.set(cabitem::saleprice2, item[goods::listprice]);
    // Unlike a price from a placement, the list price does not replace a `saleprice` that the row
    // already has.
    if (line[cabitem::saleprice].isZero())
        line.set(cabitem::saleprice, item[goods::listprice]);
    defaultDiscount(session.settings, line);
}

namespace {

/// The lines that make one document, by the counter that it moves.
using ByCounter = std::map<QString, std::vector<const Row*>, big5::Less>;

/// The goods that leave one counter come back into the warehouse on the distribution's day, at the price that they
/// stood at there. Its save takes them back into the lots that sent them there.
Document returnOf(Session& session, const Row& header, const QString& customer, const std::vector<const Row*>& lines) {
    const QString number = header[zb_dsorder::tradeno];
    Document back{Row(upob::table)
                      .set(upob::tradedate, header[zb_dsorder::datadate])
                      .set(upob::ctmno, customer)
                      .set(upob::stno, header[zb_dsorder::ocstno])
                      .set(upob::dsno, number)};
    for (const Row* line : lines) {
        Row returned(upitem::table);
        // `dsno` and `dpkno` tie the return line to its distribution line; `placementOf` finds the
        // returned lots by these two.
        returned.set(upitem::goodno, (*line)[zb_dsitem::goodno])
            .set(upitem::tradeqty, (*line)[zb_dsitem::dtqty])
            .set(upitem::dsno, number)
            .set(upitem::dpkno, (*line)[zb_dsitem::pkno])
            .set(upitem::rem1, (*line)[zb_dsitem::rem]);
        takeCounterPrice(session, customer, returned);
        back.lines.push_back(std::move(returned));
    }
    return back;
}

/// The goods go onto the other counter on the distribution's day, from each lot that their return brought them into, at
/// the price that they stood at on the counter that they left.
Document placementOf(Session& session, const Row& header, const QString& customer,
                     const std::vector<const Row*>& lines) {
    const QString number = header[zb_dsorder::tradeno];
    Document placed{Row(cabinet::table)
                        .set(cabinet::datadate, header[zb_dsorder::datadate])
                        .set(cabinet::ctmno, customer)
                        .set(cabinet::stno, header[zb_dsorder::ocstno])
                        .set(cabinet::dsno, number)};
    for (const Row* line : lines) {
        // The returns must be saved by now: a distribution line without return lines under its
        // `pkno` adds nothing to the placement.
        const WorkTable returned =
            session.store.fetch(from(upitem::table)
                                    .select({upitem::lotno, upitem::tradeqty})
                                    .where(upitem::dsno == number && upitem::dpkno == (*line)[zb_dsitem::pkno])
                                    .orderBy({upitem::line_no, rowId(upitem::table)}));
        // One placement line for each returned part, with the part's quantity and not the
        // distribution line's. If 10 came back as 6 of one lot and 4 of another, two lines of 6
        // and 4 go onto the counter, both with the same `dpkno`.
        for (const Row& part : returned) {
            Row placing(cabitem::table);
            placing.set(cabitem::goodno, (*line)[zb_dsitem::goodno])
                .set(cabitem::tradeqty, part[upitem::tradeqty])
                .set(cabitem::dpkno, (*line)[zb_dsitem::pkno])
                .set(cabitem::rem, (*line)[zb_dsitem::rem])
                .set(cabitem::lotno, part[upitem::lotno]);
            // Priced by `octmno`, the counter left, and not by `customer`, which is the counter
            // that receives the goods.
            takeCounterPrice(session, (*line)[zb_dsitem::octmno], placing);
            placed.lines.push_back(std::move(placing));
        }
    }
    return placed;
}

} // namespace

Distribution distribute(Session& session, const QString& number) {
    Store& store = session.store;
    const DocumentKind returns = kinds::counterReturn(), placements = kinds::placement();
    Distribution made;
    try {
        // Read again inside the transaction: what another workstation converted or changed since the form showed the
        // distribution is seen as it is now.
        Transaction transaction(store);
        const auto header = store.first(from(zb_dsorder::table).where(zb_dsorder::tradeno == number));
        if (!header)
            throw deletedMeanwhile(number);
        const WorkTable lines = store.fetch(from(zb_dsitem::table)
                                                .where(zb_dsitem::tradeno == number)
                                                .orderBy({zb_dsitem::line_no, rowId(zb_dsitem::table)}));
        const std::map<int, Distributed> before = madeOf(store, number);
        // The groups point into `lines`, which must stay unchanged until both loops below are
        // done. Three lines going from A to C, from A to D and from B to D make two returns, for A
        // and B, and two placements, for C and D.
        ByCounter leaving, arriving;
        for (const Row& line : lines) {
            const auto found = before.find(line[zb_dsitem::pkno]);
            const Distributed done = found == before.end() ? Distributed() : found->second;
            // The two halves are judged apart: a line that is returned but not yet placed joins
            // only `arriving`, and its placement then uses the return saved earlier.
            if (done.returned.isEmpty())
                leaving[line[zb_dsitem::octmno]].push_back(&line);
            if (done.placed.isEmpty())
                arriving[line[zb_dsitem::ictmno]].push_back(&line);
        }
        // Asked before the next check, since a distribution without lines leaves both groups empty
        // too and would be refused as already converted.
        if (lines.empty())
            throw Refusal("明細無資料,無法轉單", BoxKind::stop);
        if (leaving.empty() && arriving.empty())
            throw Refusal("此配貨單已轉單,不可以再轉", BoxKind::stop);
        if ((*header)[zb_dsorder::ocstno].isEmpty())
            throw Refusal("未輸入調撥庫別,無法轉單", BoxKind::stop);
        // The returns first, so that the warehouse holds what the placements take from it.
        for (const auto& [customer, group] : leaving) {
            const QString upno = save(session, returns, returnOf(session, *header, customer, group)).header[upob::upno];
            // Each line of the group records the return's number, by which `madeOf` leaves it out
            // of a later conversion.
            for (const Row* line : group)
                store.update(zb_dsitem::table, {{zb_dsitem::upno, upno}},
                             zb_dsitem::tradeno == number && zb_dsitem::pkno == (*line)[zb_dsitem::pkno]);
            made.returns << upno;
        }
        for (const auto& [customer, group] : arriving)
            made.placements
                << save(session, placements, placementOf(session, *header, customer, group)).header[cabinet::cabino];
        transaction.commit();
    } catch (const Refusal&) {
        // A refusal keeps its own message and box kind; other errors are passed through
        // `saveFailed`.
        throw;
    } catch (const Error& error) {
        throw saveFailed(error);
    }
    return made;
}

QString billCount(Session& session, const QString& number) {
    Store& store = session.store;
    if (!Numbering(session, Numbered::salesSlip).isCounted())
        throw Refusal(refusals::slipsNotCounted, BoxKind::stop);
    QString slip;
    try {
        Transaction transaction(store);
        std::optional<Document> count = load(store, kinds::counterCount(), number);
        if (!count)
            throw deletedMeanwhile(number);
        if (!count->header[ctmgchk::tradeno].isEmpty())
            throw Refusal("已轉過銷貨單,不可以再轉", BoxKind::stop);
        const QString customer = count->header[ctmgchk::ctmno];
        // Only lines without a price get one. It is set on the loaded line as well as in the
        // table, because `billShortage` is handed the loaded document.
        for (Row& line : count->lines) {
            if (!line[cgkitem::price].isZero())
                continue;
            // A placement row that is never stored, serving only to carry the goods into
            // `takeCounterPrice` and the price out. Its own price starts blank, so the list price
            // can fill it.
            Row priced = Row(cabitem::table).set(cabitem::goodno, line[cgkitem::goodno]);
            takeCounterPrice(session, customer, priced);
            line.set(cgkitem::price, priced[cabitem::saleprice]);
            store.update(cgkitem::table, {{cgkitem::price, line[cgkitem::price]}},
                         cgkitem::ctmgkno == number && cgkitem::goodno == line[cgkitem::goodno]);
        }
        slip = kinds::billShortage(session, *count);
        // The slip's number on the count is what refuses a second billing; it is committed
        // together with the slip, so neither stands without the other.
        store.update(ctmgchk::table, {{ctmgchk::tradeno, slip}}, ctmgchk::ctmgkno == number);
        transaction.commit();
    } catch (const Refusal&) {
        throw;
    } catch (const Error& error) {
        throw saveFailed(error);
    }
    return slip;
}

} // namespace qnvex::trade
