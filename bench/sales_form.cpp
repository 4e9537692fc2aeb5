// What a clerk waits for at the sales form. Every timing includes the painting.

#include "sales_form.h"

#include "desk.h"
#include "measure.h"

#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"

namespace qnvex::bench {
namespace {

/// At the sales form.
class SalesDesk : public DocumentDesk {
public:
    explicit SalesDesk(Firm& firm) : DocumentDesk(firm, "output") {}

    /// A new slip with these lines, and the cursor in a blank one below them.
    void startSlip(int lines) {
        const trade::Document draft = firm_.draftSale(lines);
        press(Qt::Key_A, Qt::AltModifier);
        form().header().copyFrom(draft.header, {outp::ctmno, outp::stno});
        for (const Row& line : draft.lines)
            form().items.append(line);
        goToBlankLine();
    }
};

void opening(benchmark::State& state, Firm& firm) {
    SalesDesk desk(firm);
    for (auto _ : state) {
        untimed(state, [&] { desk.close(); });
        desk.open();
    }
}

void goingBack(benchmark::State& state, Firm& firm) {
    SalesDesk desk(firm);
    // Before today, so as not to meet what the other measures have saved.
    const QString start = firm.session().store.value(
        outp::tradeno, from(outp::table).where(outp::tradedate < firm.session().today().addDays(-7)).reversed());
    for (int step = 0; auto _ : state) {
        if (step++ % 50 == 0)
            untimed(state, [&] { desk.form().showRecord(start); });
        desk.press(Qt::Key_J, Qt::AltModifier);
    }
}

void picking(benchmark::State& state, Firm& firm) {
    SalesDesk desk(firm);
    desk.startSlip(0);
    for (auto _ : state)
        desk.press(Qt::Key_F2);
    if (desk.dialogsShown == 0)
        throw Error("the picker did not open");
}

/// Scanned, since a line that is typed into the grid starts from the list price under every rule.
void scanningAtLastPrice(benchmark::State& state, Firm& firm) {
    constexpr int lastPrice = 1;
    firm.session().settings.set(setting::salesPriceRule, lastPrice);
    SalesDesk desk(firm);
    desk.startSlip(0);
    desk.press(Qt::Key_B, Qt::AltModifier);
    const WorkTable bought =
        firm.session().store.fetch(from(opitem::table).where(opitem::ctmno == desk.form().get(outp::ctmno)).limit(100));
    for (int count = 0; auto _ : state) {
        desk.form().items.clear();
        desk.type(bought[count++ % bought.size()][opitem::goodno]);
        desk.press(Qt::Key_Enter);
        if (desk.form().items.size() != 1)
            throw Error("the scan made no line");
    }
}

void entering(benchmark::State& state, int line) {
    Firm& firm = Firm::large();
    SalesDesk desk(firm);
    desk.startSlip(line - 1);
    for (auto _ : state) {
        QString goodno;
        untimed(state, [&] {
            goodno = firm.draftSale(1).lines[0][opitem::goodno];
            for (Cursor& items = desk.form().items; items.size() >= line;)
                items.remove(items.size() - 1);
            desk.goToBlankLine();
        });
        desk.enterLine(goodno);
    }
}

/// From the last slip, as a clerk who looks for a recent one, or from one in the middle.
void browsing(benchmark::State& state, Firm& firm, bool fromTheMiddle) {
    SalesDesk desk(firm);
    Store& store = firm.session().store;
    const Query slips = from(outp::table).select({outp::tradeno}).orderBy({outp::tradeno});
    const WorkTable firstHalf = store.fetch(slips.limit(int(store.count(slips) / 2)));
    desk.form().showRecord(fromTheMiddle ? firstHalf[firstHalf.size() - 1][outp::tradeno]
                                         : store.value(outp::tradeno, slips.reversed()));
    for (auto _ : state)
        desk.press(Qt::Key_M, Qt::AltModifier);
    if (desk.dialogsShown == 0)
        throw Error("the browse window did not open");
}

void saving(benchmark::State& state, Firm& firm) {
    Settings& settings = firm.session().settings;
    settings.set(setting::refuseShortStock, true);
    SalesDesk desk(firm);
    for (auto _ : state) {
        untimed(state, [&] { desk.startSlip(10); });
        desk.press(Qt::Key_F3);
        if (desk.form().isEditing())
            throw Error("the slip was not saved");
    }
    settings.set(setting::refuseShortStock, false);
}

Measure bySize(const std::string& name, const std::function<void(benchmark::State&, Firm&)>& timing) {
    return {name + ", large firm against small", 1.5, [=](auto& state) { timing(state, Firm::large()); },
            [=](auto& state) { timing(state, Firm::small()); }};
}

/// Of work that waits for the disk or meets a busy machine now and then, a few times a second: the medians of many
/// single runs, which a run held up for a moment does not move, where one such run in a tenth of a second moves that
/// repetition's mean.
Measure bySizeInSingleRuns(const std::string& name, const std::function<void(benchmark::State&, Firm&)>& timing) {
    constexpr int runs = 45;
    return {name + ", large firm against small",
            1.5,
            [=](auto& state) { timing(state, Firm::large()); },
            [=](auto& state) { timing(state, Firm::small()); },
            runs,
            Measure::Repetition::oneRun};
}

const Measure measures[] = {
    bySize("open the sales form", opening),
    bySize("move to the previous slip", goingBack),
    bySize("open the goods picker", picking),
    bySize("open the sales slip browse window", [](auto& state, Firm& firm) { browsing(state, firm, false); }),
    bySizeInSingleRuns("open the sales slip browse window on a slip in the middle",
                       [](auto& state, Firm& firm) { browsing(state, firm, true); }),
    bySize("enter a line at the last price", scanningAtLastPrice),
    bySizeInSingleRuns("save with the stock check on", saving),
    {"enter line 1,000 against line 10", 2, [](auto& state) { entering(state, 1000); },
     [](auto& state) { entering(state, 10); }},
};

} // namespace

double peakMemoryWithSalesForm() {
    forgetPeakMemory();
    const SalesDesk desk(Firm::large());
    return peakMemory();
}

} // namespace qnvex::bench
