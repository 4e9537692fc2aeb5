// Saving a write-off through the real save code, against the least SQL that writes the same rows.

#include "bare_writes.h"
#include "firms.h"
#include "measure.h"

#include "schema/tables/cprepay.h"
#include "trade/saving/save.h"
#include "trade/settlement/write_off.h"

namespace qnvex::bench {
namespace {

constexpr int lines = 10;

/// Every customer has its balance row of the home currency, as after its first write-off, so that neither side
/// makes one.
void giveBalances(Firm& firm) {
    Store& store = firm.session().store;
    Transaction transaction(store);
    for (int customer = 1; customer <= 9; ++customer) {
        const QString code = "C000" + zeroFilled(customer, 2);
        if (!store.any(from(cprepay::table).where(cprepay::ctmno == code && cprepay::curtype == "NTD")))
            store.insert(cprepay::table, Row(cprepay::table).set(cprepay::ctmno, code).set(cprepay::curtype, "NTD"));
    }
    transaction.commit();
}

void savingWriteOffs(benchmark::State& state) {
    Firm& firm = Firm::large();
    giveBalances(firm);
    const trade::DocumentKind kind = trade::writeOffKind(trade::receivables());
    for (auto _ : state) {
        state.PauseTiming();
        const trade::Document draft = firm.draftWriteOff(lines);
        state.ResumeTiming();
        trade::save(firm.session(), kind, draft);
    }
}

void byBareStatements(benchmark::State& state) {
    Firm& firm = Firm::large();
    const BareWriter writer(firm.bare(), BareWriteOff::statements());
    const QByteArray today = firm.session().today().toIso().toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        const BareWriteOff writeOff(firm.draftWriteOff(lines), today);
        state.ResumeTiming();
        writer.write(writeOff);
    }
}

const Measure measure("save a write-off of 10 slips against bare statements", 3, savingWriteOffs, byBareStatements);

} // namespace
} // namespace qnvex::bench
