// The server route: a save through the program's ODBC store against the same rows sent over libpq in one go.

#include "bare_writes.h"
#include "desk.h"
#include "firms.h"
#include "measure.h"

#include "platform/store/odbc/dialect.h"
#include "salesdocs/slips/rules.h"
#include "trade/document/save.h"

#include <libpq-fe.h>

namespace qnvex::bench {
namespace {

/// A plain connection to the server, with each statement prepared once.
class BareServer {
public:
    explicit BareServer(const ServerLogin& login) : connection_(nullptr, PQfinish) {
        const QStringList place = login.server.split(',');
        const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
        const QByteArray values[] = {place.value(0).toUtf8(), place.value(1, "5432").toUtf8(), login.database.toUtf8(),
                                     login.user.toUtf8(), login.password.toUtf8()};
        const char* texts[] = {values[0], values[1], values[2], values[3], values[4], nullptr};
        connection_.reset(PQconnectdbParams(keys, texts, 0));
        if (PQstatus(connection_.get()) != CONNECTION_OK)
            throw Error(QString("bare PostgreSQL: ") + PQerrorMessage(connection_.get()));
    }

    void prepare(int statement, const char* sql) {
        check(PQprepare(connection_.get(), std::to_string(statement).c_str(), sql, 0, nullptr));
    }

    /// One transaction that begins with `first`, all of it sent before any answer is read, since none of its
    /// statements waits for what an earlier one gives.
    void runAtOnce(const char* first, const std::vector<std::pair<int, std::vector<QByteArray>>>& steps) {
        PGconn* connection = connection_.get();
        bool sent = PQenterPipelineMode(connection) && sendText(connection, "BEGIN") && sendText(connection, first);
        for (const auto& [statement, values] : steps) {
            std::vector<const char*> texts;
            for (const QByteArray& value : values)
                texts.push_back(value.constData());
            sent = sent && PQsendQueryPrepared(connection, std::to_string(statement).c_str(), int(texts.size()),
                                               texts.data(), nullptr, nullptr, 0);
        }
        sent = sent && sendText(connection, "COMMIT") && PQpipelineSync(connection);
        if (!sent)
            throw Error(QString("bare PostgreSQL: ") + PQerrorMessage(connection));
        QString failure;
        for (;;) {
            const std::unique_ptr<PGresult, void (*)(PGresult*)> result(PQgetResult(connection), PQclear);
            if (!result)
                continue; // the end of one statement's answer
            const ExecStatusType status = PQresultStatus(result.get());
            if (status == PGRES_PIPELINE_SYNC)
                break;
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && failure.isEmpty())
                failure = PQresultErrorMessage(result.get());
        }
        PQexitPipelineMode(connection);
        if (!failure.isEmpty()) {
            check(PQexec(connection, "ROLLBACK"));
            throw Error("bare PostgreSQL: " + failure);
        }
    }

private:
    static bool sendText(PGconn* connection, const char* sql) {
        return PQsendQueryParams(connection, sql, 0, nullptr, nullptr, nullptr, nullptr, 0);
    }

    void check(PGresult* result) const {
        const std::unique_ptr<PGresult, void (*)(PGresult*)> owned(result, PQclear);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw Error(QString("bare PostgreSQL: ") + PQerrorMessage(connection_.get()));
    }

    std::unique_ptr<PGconn, void (*)(PGconn*)> connection_;
};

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

/// The values as the server reads them, all as text.
std::vector<std::pair<int, std::vector<QByteArray>>> asTexts(const BareWrites& writes) {
    std::vector<std::pair<int, std::vector<QByteArray>>> steps;
    for (const auto& [statement, values] : writes.steps()) {
        std::vector<QByteArray>& texts = steps.emplace_back(statement, std::vector<QByteArray>()).second;
        for (const auto& value : values)
            texts.push_back(std::holds_alternative<int>(value) ? QByteArray::number(std::get<int>(value))
                                                               : QByteArray(std::get<const char*>(value)));
    }
    return steps;
}

void byBareStatements(benchmark::State& state) {
    Firm* firm = firmOnServer(state);
    if (!firm)
        return;
    BareServer server(firm->serverLogin());
    for (int statement = 0; const char* sql : BareSale::statements())
        server.prepare(statement++, sql);
    // Writers take their turn on the server as the store's do.
    const std::string turn(dialectOf(firm->serverLogin().driver).lockForWriting);
    const QByteArray today = firm->session().today().toIso().toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        const auto steps = asTexts(BareSale(firm->draftSale(10), today));
        state.ResumeTiming();
        server.runAtOnce(turn.c_str(), steps);
    }
}

const Measure measure("save a sales slip of 10 lines on the server against bare statements over libpq", 3, byTheRules,
                      byBareStatements);

} // namespace
} // namespace qnvex::bench
