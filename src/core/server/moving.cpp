#include "core/server/moving.h"

#include "core/server/presence.h"
#include "core/server/server.h"
#include "core/session/refusal.h"
#include "schema/catalogue.h"

namespace qnvex {

void moveBooksToServer(Session& session, const std::function<void(int, int)>& progress) {
    Store& file = session.local().store;
    Store& server = session.local().onServer().store;
    std::vector<const TableDef*> books;
    for (const Database& database : databases())
        for (const TableDef* table : database.tables)
            if (file.hasTable(table->name))
                books.push_back(table);

    Transaction reading(file, Transaction::Mode::read);
    Transaction writing(server);
    for (const TableDef* table : books)
        if (server.any(from(*table)))
            throw Refusal(QString("伺服器的資料庫已有資料(%1),無法轉入").arg(table->name.toString()), BoxKind::stop);
    // Many rows a statement, since each waits for the server's answer.
    constexpr size_t rowsAtOnce = 10'000;
    std::vector<Row> rows;
    for (int done = 0; const TableDef* table : books) {
        file.forEach(from(*table), [&](const Row& row) {
            rows.push_back(row);
            if (rows.size() == rowsAtOnce)
                server.insertAll(*table, std::exchange(rows, {}));
        });
        server.insertAll(*table, std::exchange(rows, {}));
        if (progress)
            progress(++done, int(books.size()));
    }
    auto& connection = dynamic_cast<OdbcConnection&>(server.connection());
    markBooksAnew(connection);
    writing.commit();
    // Tables filled in one transaction are new to the server's planner until it samples them, some time later: until
    // then it chose, for the month's invoice run, plans that took four times as long. Until its upkeep has marked their
    // pages as seen by every reader, a month's count reads the lines' rows beside their index.
    connection.studyTables();
}

} // namespace qnvex
