// Saving a large stocktaking through the real save code, against the least SQL that writes the same rows.

#include "bare_writes.h"
#include "firms.h"
#include "measure.h"

#include "stockdocs/stocktaking/stocktaking.h"
#include "trade/saving/save.h"

namespace qnvex::bench {
namespace {

// The measure's name below spells out the same 5000, so the two change together.
constexpr int lines = 5000;

void savingStocktakes(benchmark::State& state) {
    Firm& firm = Firm::large();
    const trade::DocumentKind kind = stockdocs::stocktaking();
    for (auto _ : state) {
        state.PauseTiming();
        // A new draft for each repetition, made with the clock paused: building 5000 lines would
        // otherwise count as saving.
        const trade::Document draft = firm.draftStocktake(lines);
        state.ResumeTiming();
        trade::save(firm.session(), kind, draft);
    }
}

void byBareStatements(benchmark::State& state) {
    Firm& firm = Firm::large();
    // Made once before the loop, so that setting up the writer falls on no repetition.
    const BareWriter writer(firm.bare(), BareStocktake::statements());
    const QByteArray today = firm.session().today().toIso().toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        // Drafted and converted before the clock resumes, which leaves the floor only its write.
        const BareStocktake count(firm.draftStocktake(lines), today);
        state.ResumeTiming();
        writer.write(count);
    }
}

const Measure measure("save a stocktaking of 5000 lines against bare statements", 3, savingStocktakes,
                      byBareStatements);

} // namespace
} // namespace qnvex::bench
