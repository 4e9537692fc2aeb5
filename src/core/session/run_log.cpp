/*
 * Writes the run's own events to the activity log and, once the log holds more than 10,000 rows,
 * empties it into a CSV file. archiveLog() counts the rows first, and moveToArchive() looks again
 * inside a transaction before it writes the file, clears the table and commits. While the store is
 * locked, the user chooses between another try and leaving the log for later.
 */
#include "core/session/run_log.h"

#include "core/session/activity_log.h"
#include "core/session/waiting.h"
#include "core/settings/system.h"
#include "platform/dbf/csv.h"
#include "platform/files/durable.h"

namespace qnvex {
namespace {

constexpr int mostRows = 10000;

QString newArchivePath(const Session& session) {
    files::makeFolder(session.folder.filePath("upd"));
    const QString stem =
        session.folder.filePath("upd/zrlog" + session.today().toDigits() + QTime::currentTime().toString("_HH"));
    QString path = stem + ".csv";
    // The plain name counts as the first, so a second archive within the same hour ends in `_2`
    // and no earlier one is overwritten.
    for (int serial = 2; QFile::exists(path); ++serial)
        path = stem + "_" + QString::number(serial) + ".csv";
    return path;
}

/// False while another workstation keeps the store locked.
bool moveToArchive(Session& session) {
    const Waiting waiting(session.prompter, "封存異動記錄檔中,請稍後.........");
    try {
        Transaction transaction(session.store);
        const WorkTable rows = session.store.fetch(from(syszrlog::table));
        if (rows.size() <= mostRows) // another workstation was quicker
            return true;
        const QString path = newArchivePath(session);
        writeCsv(path, rows);
        // From here the file is removed again if emptying the table or committing throws, so that
        // rows still in the log are not archived twice.
        auto withdraw = qScopeGuard([&] { QFile::remove(path); });
        session.store.remove(syszrlog::table, Condition());
        transaction.commit();
        withdraw.dismiss();
        return true;
    } catch (const StoreError& failure) {
        if (failure.reason != StoreError::Reason::locked)
            throw;
        return false;
    }
}

} // namespace

void logRun(Session& session, const QString& event) {
    session.insertlog({.program = event, .number = session.runId, .command = "QNVEX", .route = Activity::Route::local});
}

void archiveLog(Session& session) {
    if (!session.settings[setting::activityLog])
        return;
    try {
        crtzrlog(session.store);
        if (session.store.count(from(syszrlog::table)) <= mostRows)
            return;
        // Yes puts the archive off to a later call, no tries again at once.
        while (!moveToArchive(session))
            if (session.prompter.confirm("異動記錄檔使用中無法封存,下次封存(是)或要等待(否)"))
                return;
    } catch (const Error& failure) {
        session.prompter.stop("異動記錄檔未封存\n" + failure.message());
    }
}

} // namespace qnvex
