// Saving a transfer through the real save code, against the least SQL that writes the same rows.

#include "bare_writes.h"
#include "firms.h"
#include "measure.h"

#include "trade/document/kinds.h"
#include "trade/document/save.h"

namespace qnvex::bench {
namespace {

constexpr int lines = 10;

void savingTransfers(benchmark::State& state) {
    Firm& firm = Firm::large();
    const trade::DocumentKind kind = trade::kinds::transfer();
    for (auto _ : state) {
        state.PauseTiming();
        const trade::Document draft = firm.draftTransfer(lines);
        state.ResumeTiming();
        trade::save(firm.session(), kind, draft);
    }
}

void byBareStatements(benchmark::State& state) {
    Firm& firm = Firm::large();
    const BareWriter writer(firm.bare(), BareTransfer::statements());
    const QByteArray today = firm.session().today().toIso().toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        const BareTransfer transfer(firm.draftTransfer(lines), today);
        state.ResumeTiming();
        writer.write(transfer);
    }
}

const Measure measure("save a transfer of 10 lines against bare statements", 3, savingTransfers, byBareStatements);

} // namespace
} // namespace qnvex::bench
