// Saving a sales return through the real save code, against the least SQL that writes the same rows.

#include "bare_writes.h"
#include "firms.h"
#include "measure.h"

#include "salesdocs/returns/return_form.h"
#include "trade/saving/save.h"

namespace qnvex::bench {
namespace {

constexpr int lines = 10;

/// As the full return form saves it.
void savingReturns(benchmark::State& state) {
    Firm& firm = Firm::large();
    const trade::DocumentKind kind = salesdocs::salesReturn({salesdocs::ReturnProfile::Layout::full});
    for (auto _ : state) {
        state.PauseTiming();
        const trade::Document draft = firm.draftReturn(lines);
        state.ResumeTiming();
        trade::save(firm.session(), kind, draft);
    }
}

void byBareStatements(benchmark::State& state) {
    Firm& firm = Firm::large();
    const BareWriter writer(firm.bare(), BareReturn::statements());
    const QByteArray today = firm.session().today().toIso().toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        const BareReturn back(firm.draftReturn(lines), today);
        state.ResumeTiming();
        writer.write(back);
    }
}

const Measure measure("save a sales return of 10 lines against bare statements", 3, savingReturns, byBareStatements);

} // namespace
} // namespace qnvex::bench
