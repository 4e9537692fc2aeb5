/*
 * Builds the weekday backup dialog and the restore dialog and registers both. Each form function
 * returns a prompt made of a title, a stack of labels and fields, and a callback that takes the
 * entered row and hands the work to the functions of backup.h. Both dialogs share one folder
 * column, which is the target of the copy in the first and its source in the second.
 */
#include "app/forms.h"
#include "app/maintenance/backup/backup.h"
#include "core/server/server.h"
#include "core/settings/variables.h"
#include "framework/forms.h"

namespace qnvex::app {
namespace {

constexpr auto drive = textColumn("drive", 200);
constexpr auto folder = textColumn("folder", 250);

// The callback runs after this function has returned, so it captures copies of the column and the
// prompt text. When no folder is chosen the field keeps what it had.
Command folderButton(const Column<QString>& column, const QString& prompt) {
    return button(Icon::folder, prompt, [=](Entry& at) {
        if (const auto chosen = at.session.prompter.chooseFile({FileRequest::Purpose::folder, prompt}))
            at.row.set(column, shown(*chosen));
    });
}

/// What a backup holds of the server's books, on the server route, and what it cannot hold.
Items withServerNote(Items items, const Session& session, const QString& done) {
    if (booksOnServer(session))
        items.insert(items.end(),
                     {label("資料路徑為 SQL: 伺服器上本系統的資料表(帳冊,參數及異動記錄)一併" + done + "."),
                      label("伺服器的登入帳號,權限及其他程式的資料不在備份之內,請以伺服器的管理工具備份.")});
    return items;
}

Prompt backupForm(Session& session) {
    const auto run = [](Entry& at) {
        Settings& settings = at.session.settings;
        // The entries go into the settings before the backup starts, because backUpWeekday is
        // given no path and the backup root comes from the settings.
        settings.set(setting::backupDrive, at.row[drive]);
        settings.set(setting::backupFolder, at.row[folder]);
        settings.save();
        // Qt numbers the days from Monday as 1 to Sunday as 7, which is the numbering
        // backUpWeekday takes; on a Wednesday, backup 3 is replaced.
        return backUpWeekday(at.session, QDate::currentDate().dayOfWeek());
    };
    const Settings& settings = session.settings;
    return {"資料備份處理",
            stack(withServerNote(
                {
                    label("備份資料,報表,程式及系統參數.星期一至星期日各存一份(1至7),今天的備份取代上週同一天的備份."),
                    rows({{beside({field(drive, "備份磁碟").width(50).initially(settings[setting::backupDrive]),
                                   folderButton(drive, "選擇備份磁碟")})},
                          {field(folder, "備份目錄").width(50).initially(settings[setting::backupFolder])}}),
                    label("備份磁碟可輸入磁碟代號或資料夾;空白表示本系統所在的磁碟."),
                },
                session, "備份")),
            run};
}

Options backupsOnOffer(Session& session) {
    Options offered;
    // The loop keeps the order of knownBackups, so the latest backup is offered first.
    for (const Backup& backup : knownBackups(session))
        offered.push_back({backup.folder, session.format(Date(backup.made.date())) + backup.made.toString(" HH:mm")});
    return offered;
}

Prompt restoreForm(Session& session) {
    const auto run = [](Entry& at) {
        Prompter& prompter = at.session.prompter;
        if (at.row[folder].isEmpty())
            throw Refusal("請選擇備份目錄");
        const QDir backup = at.session.pathOf(at.row[folder]);
        const QString question = QString("目前的資料將由 %1 的備份取代,是否繼續").arg(shown(backup));
        if (!prompter.confirmRisk(question))
            throw Refusal();
        // The restore runs while the message text is being put together, so the user is told of
        // success after it has returned; if it throws, no message appears.
        prompter.inform("還原完成,請重新進入系統!\n還原前的資料保存在 " + shown(restore(at.session, backup)));
    };
    return {"資料還原處理",
            stack(withServerNote(
                {
                    label("以備份取代目前的資料,報表,程式及系統參數.其他使用者必須先離開系統."),
                    rows({{beside(
                        {combo(folder, "備份目錄", backupsOnOffer).width(60), folderButton(folder, "選擇備份目錄")})}}),
                },
                session, "還原")),
            run};
}

} // namespace

void registerBackupForms(FormRegistry& forms) {
    forms.add("pbackup", backupForm);
    forms.add("preduce", restoreForm);
}

} // namespace qnvex::app
