// Saving a transfer through the real save code, against the least SQL that writes the same rows.

#include "bare_writes.h"
#include "firms.h"
#include "measure.h"

#include "schema/tables/tritem.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <sqlite3.h>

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

// Once the timed loop is over, the last transfer is looked up line by line, so that a floor which
// skipped the receiving warehouse fails instead of giving too low a time.
void byBareStatements(benchmark::State& state) {
    Firm& firm = Firm::large();
    const BareWriter writer(firm.bare(), BareTransfer::statements());
    const QByteArray today = firm.session().today().toIso().toUtf8();
    // Declared outside the loop so that the check below still has the last repetition's draft.
    trade::Document draft;
    for (auto _ : state) {
        state.PauseTiming();
        draft = firm.draftTransfer(lines);
        const BareTransfer transfer(draft, today);
        state.ResumeTiming();
        writer.write(transfer);
    }
    // Asks only whether warehouse B has a row for the lot and goods; the quantity is not compared.
    const Bare received(firm.bare(), "SELECT quantity FROM bgoods WHERE lotno = $1 AND goodno = $2 AND stno = 'B'");
    for (const Row& line : draft.lines) {
        bool found = false;
        // Held in named arrays because the pointers handed to the query must stay valid while it
        // runs.
        const QByteArray lot = line[tritem::lotno].toUtf8(), goods = line[tritem::goodno].toUtf8();
        // Called for a row that is found, so a lot without one leaves the flag false.
        received.run({lot.constData(), goods.constData()}, [&](sqlite3_stmt*) { found = true; });
        if (!found)
            throw Error("the floor gave warehouse B no lot " + line[tritem::lotno]);
    }
}

const Measure measure("save a transfer of 10 lines against bare statements", 3, savingTransfers, byBareStatements);

} // namespace
} // namespace qnvex::bench
