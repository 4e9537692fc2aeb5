// Saving a customer order through the real save code, against the least SQL that writes the same rows.

#include "bare_writes.h"
#include "firms.h"
#include "measure.h"

#include "salesdocs/orders/rules.h"
#include "trade/document/save.h"

namespace qnvex::bench {
namespace {

constexpr int lines = 10;

void savingOrders(benchmark::State& state) {
    Firm& firm = Firm::large();
    const trade::DocumentKind kind = salesdocs::customerOrder();
    for (auto _ : state) {
        state.PauseTiming();
        const trade::Document draft = firm.draftOrder(lines);
        state.ResumeTiming();
        trade::save(firm.session(), kind, draft);
    }
}

void byBareStatements(benchmark::State& state) {
    Firm& firm = Firm::large();
    // The first draft makes the project; a file of its own has it.
    trade::Document draft = firm.draftOrder(lines);
    static const BareFile file(firm.session().store, firm.storeFile());
    const BareWriter writer(file, BareOrder::statements());
    const QByteArray today = firm.session().today().toIso().toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        const BareOrder order(draft, today);
        draft = firm.draftOrder(lines);
        state.ResumeTiming();
        writer.write(order);
    }
}

const Measure measure("save a customer order of 10 lines against bare statements", 3, savingOrders, byBareStatements);

} // namespace
} // namespace qnvex::bench
