// The server route: a save through the program's ODBC store against the same rows sent in one go over its connection,
// and against the same save on the file.

#include "bare_writes.h"
#include "desk.h"
#include "firms.h"
#include "measure.h"
#include "save_slip.h"

#include "platform/store/connection.h"
#include "salesdocs/slip_rules/rules.h"
#include "trade/saving/save.h"

#include <set>

namespace qnvex::bench {
namespace {

void byTheRules(benchmark::State& state) {
    Firm* firm = firmOnServer(state);
    if (!firm)
        return;
    Session& server = firm->session().onServer();
    const trade::DocumentKind kind = salesdocs::salesSlip();
    for (auto _ : state) {
        state.PauseTiming();
        const trade::Document draft = firm->draftSale(10);
        state.ResumeTiming();
        trade::save(server, kind, draft);
    }
}

/// The name under which the server keeps the statement of a sale prepared for the connection.
std::string preparedName(int statement) {
    return "bare_sale_" + std::to_string(statement);
}

/// Has the server prepare the sale's statements once for the store's connection, as the program has its own, so that
/// a save sends only their values: the least that the same work asks of the server.
void prepareTheSale(Store& store) {
    const std::vector<const char*>& statements = BareSale::statements();
    for (int statement = 0; statement < int(statements.size()); ++statement) {
        Transaction preparing(store, Transaction::Mode::write);
        store.connection().execute(Sql{"PREPARE " + preparedName(statement) + " AS " + statements[size_t(statement)]});
        preparing.commit();
    }
}

/// The save's steps, each the execution of its statement as the server keeps it prepared, in one statement of many,
/// which goes to the server in one round trip, with its parameters in the store's words.
Sql inOneStatement(const BareSale& sale) {
    Sql sql;
    for (const auto& [statement, values] : sale.steps()) {
        sql << (sql.text.empty() ? "" : "; ") << "EXECUTE " << preparedName(statement);
        for (size_t at = 0; at < values.size(); ++at)
            sql << (at == 0 ? "(?" : ", ?");
        sql << (values.empty() ? "" : ")");
        for (const auto& value : values)
            sql.parameters.push_back(std::holds_alternative<int>(value) ? Value(std::get<int>(value))
                                                                        : Value(std::get<const char*>(value)));
    }
    return sql;
}

/// The same rows written over the store's own connection, in a transaction that takes the store's turn.
void byBareStatements(benchmark::State& state) {
    Firm* firm = firmOnServer(state);
    if (!firm)
        return;
    Store& store = firm->session().onServer().store;
    static std::set<const Store*> prepared;
    if (prepared.insert(&store).second)
        prepareTheSale(store);
    const QByteArray today = firm->session().today().toIso().toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        const Sql sale = inOneStatement(BareSale(firm->draftSale(10), today));
        state.ResumeTiming();
        Transaction writing(store);
        store.connection().execute(sale);
        writing.commit();
    }
}

const Measure measures[] = {
    {"save a sales slip of 10 lines on the server against bare statements over the same connection", 3, byTheRules,
     byBareStatements},
    // Each repetition one save, since a save on the file now and then waits a moment for the disk.
    {"save a sales slip of 10 lines on the server against the same save on the file", 2, byTheRules,
     [](auto& state) { savingSlips(state, 10); }, 45, Measure::Repetition::oneRun},
};

} // namespace
} // namespace qnvex::bench
