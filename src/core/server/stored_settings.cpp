// The settings strings in the server's table `sysinit`.

#include "core/server/server.h"
#include "platform/values/big5.h"

namespace qnvex {
namespace {

constexpr auto prgname = in("sysinit", textColumn("prgname", 40));

// Id '1' has the bare name `sysmark`, while '2' would give `sysmark2`.
ColumnDef columnOf(char id) {
    return in("sysinit", memoColumn(id == '1' ? QString("sysmark") : QString("sysmark") + id));
}

Query rowOf(const QString& program) {
    return from(sysinitTable()).where(prgname == prgname.fit(program));
}

// `stored` decides between update and insert, and only its row id is used, so a row read before
// earlier updates still serves. An update touches this one column and leaves the other strings
// standing.
void putString(Store& server, const std::optional<Row>& stored, const QString& program, const ColumnDef& column,
               const QString& text) {
    if (stored)
        server.update(sysinitTable(), {{column, text}}, rowId(sysinitTable()) == stored->id());
    else
        server.insert(sysinitTable(), Row(sysinitTable()).set(prgname, program).set(column, text));
}

void takeStrings(const Row& stored, Settings& settings) {
    // A string that was never saved would blank the workstation's own.
    for (const char id : settingStringIds)
        if (const QString text = stored.value(columnOf(id).name).toText(); !text.isEmpty())
            settings.setString(id, text);
}

} // namespace

const TableDef& sysinitTable() {
    // `sysmark1` is listed by hand because columnOf gives that name for no id; nothing here reads
    // or writes it. The columns are static since the table refers to them for as long as the
    // program runs.
    static const std::vector<ColumnDef> columns = [] {
        std::vector<ColumnDef> all{prgname, in("sysinit", memoColumn("sysmark1"))};
        std::ranges::transform(settingStringIds, std::back_inserter(all), columnOf);
        return all;
    }();
    static constexpr TagDef byProgram[] = {{"prgname", {&prgname.name, 1}, true}};
    static const TableDef table{"qn", "sysinit", columns, byProgram};
    return table;
}

int savesqlmark(Session& session, const QString& program, const QString& column) {
    // Case and outer blanks do not matter: " SYSMARK " is compared as `sysmark`, the column of id
    // '1'. `sysmark1` matches no id and ends in -4.
    const auto id = std::ranges::find(settingStringIds, column.trimmed().toLower(),
                                      [](char each) { return columnOf(each).name.toString(); });
    if (id == settingStringIds.end())
        return -4;
    const QString text = big5::padRight(session.settings.string(*id), settingStringLength);
    // Tells how far the work came: it stays -1 through connecting and looking up, then turns to -2
    // or -3 for the write about to be tried. A failed commit returns that same code. The person
    // sees a message only for these two, not for -1.
    int failure = -1;
    try {
        Store& server = session.onServer().store;
        Transaction transaction(server);
        const auto stored = server.first(rowOf(program));
        failure = stored ? -2 : -3;
        putString(server, stored, program, columnOf(*id), text);
        transaction.commit();
        return 1;
    } catch (const StoreError& error) {
        if (failure != -1)
            session.prompter.stop(error.message());
        return failure;
    }
}

int getsqlmark(Session& session, const QString& program) {
    std::optional<Row> stored;
    try {
        stored = session.onServer().store.first(rowOf(program));
    } catch (const StoreError&) {
        return -1;
    }
    if (!stored)
        return -2;
    // The strings go into the settings of the session passed in, not into those of its server
    // session.
    takeStrings(*stored, session.settings);
    return 1;
}

void takeServerSettings(Session& session) {
    Session& books = session.books();
    if (!books.isOnServer())
        return;
    Store& server = books.store;
    // The lock is held from the look-up to the commit, so that of two workstations starting
    // together the second finds the first one's row instead of inserting its own.
    Transaction transaction(server);
    if (const auto stored = server.first(rowOf(firmSettings)))
        takeStrings(*stored, session.settings);
    else
        putServerSettings(books, session.settings);
    transaction.commit();
}

void readServerSettings(Session& session, Settings& settings) {
    if (!session.isOnServer())
        return;
    if (const auto stored = session.store.first(rowOf(firmSettings)))
        takeStrings(*stored, settings);
}

void putServerSettings(Session& session, const Settings& settings) {
    if (!session.isOnServer())
        return;
    Transaction transaction(session.store);
    std::optional<Row> stored = session.store.first(rowOf(firmSettings));
    for (const char id : settingStringIds) {
        putString(session.store, stored, firmSettings, columnOf(id),
                  big5::padRight(settings.string(id), settingStringLength));
        // The first string may have inserted the row, so it is fetched before the next one. With
        // no row and three ids this makes one insert and two updates; without it, each string
        // would get a row of its own.
        stored = stored ? stored : session.store.first(rowOf(firmSettings));
    }
    transaction.commit();
}

} // namespace qnvex
