#include "core/server/server.h"

#include "core/server/presence.h"
#include "core/session/activity_log.h"
#include "core/session/waiting.h"
#include "core/settings/links.h"
#include "core/settings/server.h"
#include "platform/store/odbc/odbc_connection.h"
#include "schema/catalogue.h"
#include "schema/updated_in_place.h"

#include <QCryptographicHash>

#include <deque>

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

namespace {

namespace pub_structure {
constexpr auto digest = in("pub_structure", textColumn("digest", 40));
constexpr ColumnDef columns[] = {digest};
constexpr TableDef table{"pub", "pub_structure", columns};
} // namespace pub_structure

/// Every table on the server has these, for deletes that only mark a row.
TableDef withMarks(const TableDef& table, std::vector<ColumnDef>& columns) {
    columns.assign(table.columns.begin(), table.columns.end());
    for (const ColumnDef& mark : std::initializer_list<ColumnDef>{deletedMark, deletedDate})
        if (!table.column(mark.name))
            columns.push_back(mark);
    return {table.database, table.name, columns, table.tags};
}

/// Of the tables and their columns: what a server brought up to date by this program has.
QString structureDigest() {
    static const QString digest = [] {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        // Books made before their texts, and the least and greatest of them, had the file's order on the server get it
        // by an update, as do those whose order called a function for a text of ASCII alone, and those whose ranges of
        // numbers had bounds that the server casts, and those whose tables changed in place were packed full.
        hash.addData("texts in Big5, their least and greatest too, ASCII without a call; ranges of constants;");
        std::vector<TableDef> tables = serverTables();
        std::ranges::copy(presenceTables(), std::back_inserter(tables));
        for (const TableDef* table : tablesUpdatedInPlace()) {
            hash.addData(table->name.view());
            hash.addData(" with room;");
        }
        for (const TableDef& table : tables) {
            hash.addData(table.name.view());
            for (const ColumnDef& column : table.columns)
                hash.addData(QString(" %1 %2 %3 %4 %5;")
                                 .arg(column.name.toString())
                                 .arg(int(column.kind))
                                 .arg(column.width)
                                 .arg(column.decimals)
                                 .arg(column.nullable)
                                 .toUtf8());
        }
        return QString::fromLatin1(hash.result().toHex());
    }();
    return digest;
}

QString noted(Store& server) {
    return server.hasTable(pub_structure::table.name) ? server.value(pub_structure::digest, from(pub_structure::table))
                                                      : QString();
}

OdbcConnection& odbcOf(Store& server) {
    return dynamic_cast<OdbcConnection&>(server.connection());
}

} // namespace

const std::vector<TableDef>& serverTables() {
    static std::deque<std::vector<ColumnDef>> columns;
    static const std::vector<TableDef> tables = [] {
        std::vector<const TableDef*> ours{&sysinitTable(), &pub_phrase::table, &syszrlog::table, &pub_structure::table};
        for (const Database& database : databases())
            ours.insert(ours.end(), database.tables.begin(), database.tables.end());
        std::vector<TableDef> marked;
        for (const TableDef* table : ours)
            marked.push_back(withMarks(*table, columns.emplace_back()));
        return marked;
    }();
    return tables;
}

void createServerTable(Store& server, const TableDef& table) {
    std::vector<ColumnDef> columns;
    server.createTable(withMarks(table, columns));
}

void noteServerStructure(Store& server) {
    if (!server.hasTable(pub_structure::table.name))
        createServerTable(server, pub_structure::table);
    // The note is replaced whole, or kept as it was.
    Transaction transaction(server, Transaction::Mode::write, Transaction::Depth::part);
    server.remove(pub_structure::table, Condition());
    server.insert(pub_structure::table, Row(pub_structure::table).set(pub_structure::digest, structureDigest()));
    transaction.commit();
}

ServerStructure updateServerStructure(Store& server, Prompter& prompter, bool always) {
    if (!always && noted(server) == structureDigest())
        return {};
    // The write lock lets one workstation do it while the others wait, and then find it done.
    Transaction transaction(server);
    const auto present = odbcOf(server).tables();
    ServerStructure added;
    std::optional<Waiting> waiting;
    const auto lacking = [&] {
        if (waiting)
            return;
        waiting.emplace(prompter, "資料結構更新中,請稍後!.............");
        odbcOf(server).keepTextOrderOf(sysinitTable().name, "prgname");
    };
    for (const TableDef& table : serverTables())
        if (!present.contains(table.name.toString())) {
            lacking();
            server.createTable(table);
            ++added.tables;
        }
    for (const TableDef& table : presenceTables())
        if (!present.contains(table.name.toString())) {
            lacking();
            server.createTable(table);
        }
    for (const TableDef& table : serverTables())
        if (const auto found = present.find(table.name.toString()); found != present.end())
            for (const ColumnDef& column : table.columns)
                if (!found->second.contains(column.name.toString())) {
                    lacking();
                    odbcOf(server).addColumn(table, column);
                    ++added.columns;
                }
    const auto now = odbcOf(server).tables();
    for (const TableDef& table : serverTables())
        if (const auto found = present.find(table.name.toString()); found != present.end()) {
            lacking();
            odbcOf(server).orderTextsOf(table, now.at(found->first));
        }
    std::vector<TableDef> all = serverTables();
    std::ranges::copy(presenceTables(), std::back_inserter(all));
    odbcOf(server).boundRangesAnew(all);
    for (const TableDef* table : odbcOf(server).packed(tablesUpdatedInPlace())) {
        lacking();
        odbcOf(server).leaveRoomIn(*table);
    }
    noteServerStructure(server);
    transaction.commit();
    return added;
}

Session& Session::onServer() {
    if (isOnServer())
        return *this;
    if (!server_) {
        Store opened = getcnt(*this, settings[setting::serverName], settings[setting::serverDatabase]);
        updateServerStructure(opened, prompter);
        serverStore_ = std::make_unique<Store>(std::move(opened));
        server_.reset(new Session(*this, *serverStore_));
    }
    server_->folderLock = folderLock;
    server_->alwaysChinese = alwaysChinese;
    server_->divertOutput = divertOutput;
    server_->today_ = today_;
    return *server_;
}

void stayInTheBooks(Session& session) {
    if (Session& books = session.books(); books.isOnServer()) {
        odbcOf(books.store).stayPresent();
        enterBooks(odbcOf(books.store), session.booksReplaced);
    }
}

AloneOnServer::AloneOnServer(Session& session) {
    if (session.awaitsLogin || !booksOnServer(session))
        return;
    OdbcConnection& server = odbcOf(session.onServer().store);
    alone_.emplace(server);
    // Nobody else holds the books now, but a workstation whose connection is lost for a moment is open all the same.
    refuseWhileOthersPresent(server);
}

Session& Session::books() {
    return !awaitsLogin && booksOnServer(*this) ? onServer() : *this;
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
