// What a clerk waits for at the order reports, against bare SQLite reading the same rows. Every timing of ours includes
// the painting of the first page.

#include "desk.h"
#include "firms.h"
#include "measure.h"

#include "core/output/criteria.h"
#include "schema/tables/salc.h"

namespace qnvex::bench {
namespace {

constexpr int undelivered = 2;

/// Before today, so as not to meet the orders that other measures save.
Date lastDay() {
    return Firm::large().session().today().addDays(-1);
}

/// The lines that are still to be delivered, which the sample firm's orders all are, from the first order to the last
/// day.
void previewingUndelivered(benchmark::State& state, Firm& firm, const QString& function) {
    Desk desk(firm, function);
    desk.form().set(deliveryState, undelivered);
    desk.form().set(rangeEnd(salc::datadate), lastDay());
    desk.paint();
    previewing(state, desk);
}

/// The order lines up to the last day that are still to come, joined to their orders, and to the names of their
/// customers and goods that the layouts print, in the order of the orders. The codes are ASCII, so byte order is Big5
/// order; the form's ranges of codes and its first date take in every line, so the floor leaves them out.
void selectingBarely(benchmark::State& state, const char* sql) {
    const Bare lines(Firm::large().bare(), sql);
    const QByteArray last = lastDay().toIso().toUtf8();
    for (auto _ : state)
        lines.run({last.constData()});
}

constexpr const char* goodsStatusSql = R"(
    SELECT sitem.salcno, sitem.datadate, sitem.ctmno, ctm.ctmname, sitem.goodno, goods.goodname, sitem.shipdate,
           sitem.tradeqty, sitem.shipqty, sitem.unit, goods.unit, coalesce(goods.supno, '')
    FROM sitem JOIN salc ON salc.salcno = sitem.salcno LEFT JOIN goods ON goods.goodno = sitem.goodno
         LEFT JOIN ctm ON ctm.ctmno = sitem.ctmno
    WHERE sitem.tradeqty > sitem.shipqty AND sitem.datadate <= $1 ORDER BY sitem.salcno, sitem.datadate)";

constexpr const char* periodOrdersSql = R"(
    SELECT sitem.salcno, sitem.datadate, sitem.ctmno, ctm.ctmname, sitem.goodno, goods.goodname, sitem.shipdate,
           sitem.tradeqty, sitem.saleprice, sitem.shipqty, sitem.unit, goods.unit, sitem.curtype, sitem.exrate, sitem.rem
    FROM sitem LEFT JOIN salc ON salc.salcno = sitem.salcno LEFT JOIN goods ON goods.goodno = sitem.goodno
         LEFT JOIN ctm ON ctm.ctmno = sitem.ctmno
    WHERE sitem.tradeqty > sitem.shipqty AND sitem.datadate <= $1 ORDER BY sitem.salcno, sitem.datadate)";

/// A figure: before the first page shows, the layout looks up the name of each goods item and customer in a query of
/// its own that reads the whole row, some 10,700 of them in the large firm, and lays out every page.
Measure againstBare(const std::string& name, const QString& function, const char* sql) {
    return {name + " to its first page against bare SQLite reading the same lines", 0,
            [=](auto& state) { previewingUndelivered(state, Firm::large(), function); },
            [=](auto& state) { selectingBarely(state, sql); }};
}

Measure bySize(const std::string& name, const QString& function) {
    return {name + ", large firm against small", 0,
            [=](auto& state) { previewingUndelivered(state, Firm::large(), function); },
            [=](auto& state) { previewingUndelivered(state, Firm::small(), function); }};
}

const Measure measures[] = {
    againstBare("preview the order goods status report", "pscbal", goodsStatusSql),
    againstBare("preview the period order report", "pdaysc", periodOrdersSql),
    bySize("preview the order goods status report", "pscbal"),
};

} // namespace
} // namespace qnvex::bench
