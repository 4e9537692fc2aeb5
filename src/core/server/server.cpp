#include "core/server/server.h"

#include "core/output/waiting.h"
#include "core/session/activity_log.h"
#include "core/settings/links.h"
#include "core/settings/server.h"
#include "platform/store/odbc/odbc_connection.h"
#include "schema/catalogue.h"

namespace qnvex {
namespace pub_phrase {

constexpr ColumnDef columns[] = {phmstno, phrasename, phrefdata};
constexpr TableDef table{"pub", "pub_phrase", columns};

} // namespace pub_phrase

namespace {

/// Shows the text during a pause between two attempts. False when the person has stopped them.
bool waitToRetry(Prompter& prompter, const QString& text) {
    const Waiting waiting(prompter, text);
    return prompter.pause(std::chrono::milliseconds(500));
}

} // namespace

Store getcnt(Session& session, const QString& server, const QString& database) {
    auto connection =
        std::make_unique<OdbcConnection>(ServerLogin{server, database, session.user.code, session.user.password,
                                                     session.settings[setting::serverDriver]},
                                         session.speaksEnglish());
    connection->triesAgain = [&session](int attempt) {
        const QString text = session.inLanguage("通道品質不良,請檢查通道<trans error>.....#",
                                                "Connection quality is poor, check the connection<trans error>.....#");
        return attempt <= session.settings[setting::transactionAttempts] &&
               waitToRetry(session.prompter, text + QString::number(attempt).rightJustified(5));
    };
    // The clerk reads what went wrong; the server's own words are kept in this workstation's log, whose remark holds
    // them, for whoever looks after the server.
    connection->heard = [&session](const StoreError& failure) {
        session.insertlog({.program = "伺服器訊息",
                           .command = "SQL",
                           .remark = failure.message() + "\n" + failure.detail,
                           .route = Activity::Route::local});
    };
    return Store(std::move(connection));
}

void createServerTable(Store& server, const TableDef& table) {
    std::vector<ColumnDef> columns(table.columns.begin(), table.columns.end());
    for (const ColumnDef& mark : std::initializer_list<ColumnDef>{deletedMark, deletedDate})
        if (!table.column(mark.name))
            columns.push_back(mark);
    server.createTable({table.database, table.name, columns, table.tags});
}

void createServerTables(Store& server, Prompter& prompter) {
    if (server.hasTable(sysinitTable().name))
        return;
    std::vector<const TableDef*> tables{&sysinitTable(), &pub_phrase::table, &syszrlog::table};
    for (const Database& database : databases())
        tables.insert(tables.end(), database.tables.begin(), database.tables.end());

    const Waiting waiting(prompter, "Creating database...");
    Transaction transaction(server);
    for (const TableDef* table : tables)
        if (!server.hasTable(table->name))
            createServerTable(server, *table);
    transaction.commit();
}

Session& Session::onServer() {
    if (isOnServer())
        return *this;
    if (!server_) {
        Store opened = getcnt(*this, settings[setting::serverName], settings[setting::serverDatabase]);
        createServerTables(opened, prompter);
        serverStore_ = std::make_unique<Store>(std::move(opened));
        server_.reset(new Session(*this, *serverStore_));
    }
    server_->folderLock = folderLock;
    server_->alwaysChinese = alwaysChinese;
    server_->divertOutput = divertOutput;
    server_->today_ = today_;
    return *server_;
}

Session& Session::books() {
    return !awaitsLogin && settings[setting::dataRoute] == "SQL" ? onServer() : *this;
}

std::optional<Value> askServer(Session& session, const std::function<Value()>& ask) {
    const int allowed = session.settings[setting::lookUpAttempts];
    const QString text = session.inLanguage("遠端存取中.........#", "Remote Access.........#");
    for (int attempt = 1;; ++attempt) {
        QString trouble = "1";
        try {
            if (Value answer = ask(); !answer.isNull())
                return answer;
        } catch (const StoreError&) {
            trouble = "3";
        }
        // After the last attempt there is nothing to wait for.
        if (attempt == allowed) {
            const Waiting shown(session.prompter, text + trouble);
            return std::nullopt;
        }
        if (!waitToRetry(session.prompter, text + trouble))
            return std::nullopt;
    }
}

} // namespace qnvex
