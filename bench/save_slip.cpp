/*
 * Times trade::save on a new sales slip against BareWriter writing a slip drafted the same way, at
 * 10 lines and at 1,000. Both sides draft in the large firm with the clock paused, so only the
 * writing counts.
 */
#include "save_slip.h"

#include "bare_writes.h"
#include "firms.h"
#include "measure.h"

#include "salesdocs/slip_rules/rules.h"
#include "trade/saving/save.h"

namespace qnvex::bench {

// Kept out of the unnamed namespace because save_slip.h declares it for other files.
void savingSlips(benchmark::State& state, int lines) {
    Firm& firm = Firm::large();
    const trade::DocumentKind kind = salesdocs::salesSlip();
    for (auto _ : state) {
        state.PauseTiming();
        const trade::Document draft = firm.draftSale(lines);
        state.ResumeTiming();
        trade::save(firm.session(), kind, draft);
    }
}

namespace {

void byBareStatements(benchmark::State& state, int lines) {
    Firm& firm = Firm::large();
    const BareWriter writer(firm.bare(), BareSale::statements());
    const QByteArray today = firm.session().today().toIso().toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        const BareSale sale(firm.draftSale(lines), today);
        state.ResumeTiming();
        writer.write(sale);
    }
}

Measure saving(const char* name, int lines) {
    // The line count is captured by value, since the lambdas run after this call has returned and
    // its parameter is gone.
    return {name, 3, [=](auto& state) { savingSlips(state, lines); },
            [=](auto& state) { byBareStatements(state, lines); }};
}

const Measure measures[] = {saving("save a sales slip of 10 lines against bare statements", 10),
                            saving("save a sales slip of 1,000 lines against bare statements", 1000)};

} // namespace
} // namespace qnvex::bench
