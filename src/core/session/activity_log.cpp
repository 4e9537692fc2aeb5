#include "core/session/activity_log.h"

#include "core/session/session.h"
#include "core/settings/server.h"
#include "core/settings/system.h"

#include <QSysInfo>

namespace qnvex {
namespace syszrlog {

constexpr ColumnDef columns[] = {datadate, sysname, tradeno, starttime, cmdname,  hostid,
                                 osuser,   dbuser,  okmark,  rem,       transnote};
constexpr TableDef table{"qn", "syszrlog", columns};

} // namespace syszrlog

namespace {

QString commandWord(const Session& session, const QString& command) {
    static constexpr struct {
        const char *button, *chinese, *english;
    } words[] = {
        {"newbtn", "新增", "New"},    {"seabtn", "查詢", "Inquiry"},     {"editbtn", "修改", "Modify"},
        {"delbtn", "刪除", "Delete"}, {"savebtn", "存檔", "Save"},       {"abortbtn", "放棄", "Abort"},
        {"prnbtn", "列印", "Print"},  {"showbtn", "調整", "Adjustment"},
    };
    for (const auto& word : words)
        if (command.trimmed().toLower() == word.button)
            return session.inLanguage(word.chinese, word.english);
    return command;
}

void createUnlessThere(Store& store, const TableDef& table) {
    if (store.hasTable(table.name))
        return;
    Transaction transaction(store);
    if (!store.hasTable(table.name))
        store.createTable(table);
    transaction.commit();
}

/// The name of the server's table that the row goes to; nothing for the local one.
std::optional<QString> serverTableOf(const Session& session, const Activity& activity) {
    using enum Activity::Route;
    // Before the login the server cannot be reached, as nobody is there to reach it as.
    const bool byProgram = session.isOnServer() || (!session.awaitsLogin && booksOnServer(session));
    if (activity.route == local || (activity.route == ofProgram && !byProgram))
        return std::nullopt;
    const QString given = activity.serverTable.trimmed();
    const QString suffix = given.isEmpty() ? session.settings[setting::serverLogSuffix] : given;
    return suffix.isEmpty() ? "syszrlog" : "syszrlog_" + suffix;
}

void writeLocally(Store& store, const Row& row) {
    try {
        crtzrlog(store);
        Transaction transaction(store);
        store.insert(syszrlog::table, row);
        transaction.commit();
    } catch (const StoreError& failure) {
        // The person's action matters more than its record, and will meet the same failure itself.
        qWarning("activity log: %s", failure.what());
    }
}

void writeOnServer(Session& session, const QString& name, Row row) {
    try {
        Store& server = session.onServer().store;
        const TableDef table{"qn", name, syszrlog::columns};
        createUnlessThere(server, table);
        Transaction transaction(server);
        server.insert(table, row.set(syszrlog::rem, ""));
        transaction.commit();
    } catch (const Error& failure) {
        session.prompter.stop(session.inLanguage("LOG通道無法建立", "Log connection can not be established") + "\n" +
                              failure.message());
    }
}

} // namespace

void crtzrlog(Store& store) {
    createUnlessThere(store, syszrlog::table);
}

/// Of one second, the row written last.
std::optional<Row> lastLogged(Session& session, const QString& program, const QString& number, const QString& phase) {
    const auto serverTable = serverTableOf(session, {.program = program});
    Store& store = serverTable ? session.onServer().store : session.local().store;
    const TableDef table{"qn", serverTable.value_or(syszrlog::table.name.toString()), syszrlog::columns};
    if (!store.hasTable(table.name))
        return std::nullopt;
    const auto of = [&](auto column) { return in(table.name, column); };
    return store.first(
        from(table)
            .where(of(syszrlog::sysname) == program && of(syszrlog::tradeno) == number && of(syszrlog::okmark) == phase)
            .orderBy(
                {descending(of(syszrlog::datadate)), descending(of(syszrlog::starttime)), descending(rowId(table))}));
}

void Session::insertlog(const Activity& activity) {
    if (!settings[setting::activityLog])
        return;
    Row row(syszrlog::table);
    row.set(syszrlog::datadate, Date::today())
        .set(syszrlog::sysname, activity.program)
        .set(syszrlog::tradeno, activity.number)
        .set(syszrlog::starttime, QTime::currentTime().toString("HH:mm:ss"))
        .set(syszrlog::cmdname, commandWord(*this, activity.command))
        .set(syszrlog::hostid, QSysInfo::machineHostName())
        .set(syszrlog::osuser, qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")))
        .set(syszrlog::dbuser, user.code)
        .set(syszrlog::okmark, activity.phase)
        .set(syszrlog::rem, activity.remark)
        .set(syszrlog::transnote, today().toDigits() + "/" + activity.note + runId);
    unwrittenLog_.push_back({std::move(row), serverTableOf(*this, activity)});
    writeLogWhenSettled();
}

void Session::writeLogWhenSettled() {
    if (unwrittenLog_.empty())
        return;
    // An inner transaction that is rolled back settles while the outer one is still open, so this asks again.
    if (store.inTransaction())
        return store.whenSettled([this](bool) { writeLogWhenSettled(); });
    for (const auto& [row, serverTable] : std::exchange(unwrittenLog_, {}))
        serverTable ? writeOnServer(*this, *serverTable, row) : writeLocally(local().store, row);
}

} // namespace qnvex
