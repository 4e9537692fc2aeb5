#include "save_slip.h"

#include "bare_sale.h"
#include "firms.h"
#include "measure.h"

#include "salesdocs/slips/rules.h"
#include "trade/document/save.h"

namespace qnvex::bench {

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
    const BareFile& file = firm.bare();
    const Bare begin(file, "BEGIN IMMEDIATE"), commit(file, "COMMIT");
    std::vector<Bare> statements;
    for (const char* sql : BareSale::statements())
        statements.emplace_back(file, sql);
    const QByteArray today = firm.session().today().toIso().toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        const BareSale sale(firm.draftSale(lines), today);
        state.ResumeTiming();
        begin.run();
        for (const auto& [statement, values] : sale.steps())
            statements[statement].run(values);
        commit.run();
    }
}

Measure saving(const char* name, int lines) {
    return {name, 3, [=](auto& state) { savingSlips(state, lines); },
            [=](auto& state) { byBareStatements(state, lines); }};
}

const Measure measures[] = {saving("save a sales slip of 10 lines against bare statements", 10),
                            saving("save a sales slip of 1,000 lines against bare statements", 1000)};

} // namespace
} // namespace qnvex::bench
