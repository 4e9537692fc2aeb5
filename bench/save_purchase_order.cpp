// Saving a purchase order through the real save code, against the least SQL that writes the same rows.

#include "bare_writes.h"
#include "firms.h"
#include "measure.h"

#include "purchasing/orders/rules.h"
#include "trade/saving/save.h"

#include <sqlite3.h>

namespace qnvex::bench {
namespace {

constexpr int lines = 10;

void savingPurchaseOrders(benchmark::State& state) {
    Firm& firm = Firm::large();
    const trade::DocumentKind kind = purchasing::purchaseOrder();
    for (auto _ : state) {
        state.PauseTiming();
        const trade::Document draft = firm.draftPurchaseOrder(lines);
        state.ResumeTiming();
        trade::save(firm.session(), kind, draft);
    }
}

void byBareStatements(benchmark::State& state) {
    Firm& firm = Firm::large();
    // The first draft makes the project, which a file of its own then has.
    firm.draftPurchaseOrder(0);
    static const BareFile file(firm.session().store, firm.storeFile());
    const BareWriter writer(file, BarePurchaseOrder::statements());
    const QByteArray today = firm.session().today().toIso().toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        const BarePurchaseOrder order(firm.draftPurchaseOrder(lines), today);
        state.ResumeTiming();
        writer.write(order);
    }
    double charged = 0;
    Bare(file, "SELECT buduse2 FROM \"case\" WHERE caseno = $1").run({Firm::project}, [&](sqlite3_stmt* row) {
        charged = sqlite3_column_double(row, 0);
    });
    if (charged == 0)
        throw Error("the floor charged no project");
}

const Measure measure("save a purchase order of 10 lines against bare statements", 3, savingPurchaseOrders,
                      byBareStatements);

} // namespace
} // namespace qnvex::bench
