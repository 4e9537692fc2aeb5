// What a clerk waits for at the stock reports and the closing. Every timing includes the painting.

#include "desk.h"
#include "measure.h"
#include "sales_form.h"

#include "core/output/criteria.h"
#include "framework/controls/button.h"
#include "schema/tables/goods.h"
#include "stockdocs/costing/closing.h"
#include "stockdocs/costing/month.h"

namespace qnvex::bench {
namespace {

void goodsStock(benchmark::State& state, Firm& firm) {
    Desk desk(firm, "pgqty");
    previewing(state, desk);
}

void recomputedWarehouseStock(benchmark::State& state, Firm& firm) {
    Desk desk(firm, "pdgqty");
    desk.form().set(logicalColumn("recompute"), true);
    previewing(state, desk);
}

/// Last month, pressed at its form, with the month before it closed already.
void closing(benchmark::State& state, Firm& firm) {
    Session& session = firm.session();
    const Date first = session.today().firstOfMonth().addMonths(-1);
    const stockdocs::Month month{stockdocs::closingMonthCode(session, first.addMonths(-1)),
                                 stockdocs::closingMonthCode(session, first), first, first.lastOfMonth()};
    if (!session.store.any(stockdocs::linesOfMonth(month.previous)))
        stockdocs::closeMonth(session, {.code = month.previous, .last = first.addDays(-1)});
    const QString code = month.code;
    Desk desk(firm, "monthp");
    desk.form().set(textColumn("pmonthno", 10), month.previous);
    desk.form().set(textColumn("monthno", 10), month.code);
    desk.form().set(dateColumn("period"), month.first);
    desk.form().set(rangeEnd(dateColumn("period")), month.last);
    desk.paint();
    auto& button = dynamic_cast<Button&>(*desk.form().control("okbtn"));
    for (auto _ : state) {
        state.PauseTiming();
        stockdocs::deleteMonth(session, code);
        Transaction costs(session.store);
        session.store.update(goods::table, {{goods::cost, goods::scost}}, {});
        costs.commit();
        state.ResumeTiming();
        button.press();
        desk.paint();
    }
    if (!session.store.any(stockdocs::linesOfMonth(code)))
        throw Error("the month was not closed");
}

/// What a clerk waits for, in both firms. The work grows with the firm's lines and goods, so the ratio is a figure: the
/// limits of these paths are against bare SQLite doing the same work, in their own measures.
Measure bySize(const std::string& name, const std::function<void(benchmark::State&, Firm&)>& timing, int repetitions) {
    return {name + ", large firm against small", 0, [=](auto& state) { timing(state, Firm::large()); },
            [=](auto& state) { timing(state, Firm::small()); }, repetitions};
}

/// Repetitions of what takes seconds.
constexpr int few = 5;

const Measure measures[] = {
    bySize("preview the goods stock report", goodsStock, few),
    bySize("preview the warehouse stock report recomputed", recomputedWarehouseStock, few),
    bySize("close one month at its form", closing, few),
};

} // namespace

double peakMemoryPreviewingGoodsStock() {
    forgetPeakMemory();
    Desk desk(Firm::large(), "pgqty");
    desk.press(Qt::Key_V, Qt::AltModifier);
    return peakMemory();
}

} // namespace qnvex::bench
