#include "core/session/activity_log.h"

#include "core/session/session.h"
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

} // namespace

void crtzrlog(Store& store) {
    if (store.hasTable(syszrlog::table.name))
        return;
    Transaction transaction(store);
    if (!store.hasTable(syszrlog::table.name))
        store.createTable(syszrlog::table);
    transaction.commit();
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
    unwrittenLog_.push_back(std::move(row));
    writeLogWhenSettled();
}

void Session::writeLogWhenSettled() {
    if (unwrittenLog_.empty())
        return;
    // An inner transaction that is rolled back settles while the outer one is still open, so this asks again.
    if (store.inTransaction())
        return store.whenSettled([this](bool) { writeLogWhenSettled(); });
    const std::vector<Row> rows = std::exchange(unwrittenLog_, {});
    try {
        Transaction transaction(store);
        crtzrlog(store);
        for (const Row& row : rows)
            store.insert(syszrlog::table, row);
        transaction.commit();
    } catch (const StoreError& failure) {
        // The person's action matters more than its record, and will meet the same failure itself.
        qWarning("activity log: %s", failure.what());
    }
}

} // namespace qnvex
