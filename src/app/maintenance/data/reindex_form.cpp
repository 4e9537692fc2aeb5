#include "app/forms.h"
#include "app/maintenance/backup/backup.h"
#include "app/maintenance/console/typed_commands.h"
#include "app/maintenance/data/reindex.h"
#include "app/maintenance/data/structure_update.h"
#include "core/server/moving.h"
#include "core/server/server.h"
#include "core/session/waiting.h"
#include "core/settings/environment.h"
#include "core/settings/links.h"
#include "core/settings/server.h"
#include "framework/forms.h"

namespace qnvex::app {
namespace {

constexpr auto box = textColumn("getkey1", 250);
constexpr auto headerPass = logicalColumn("headerpass");
constexpr auto linePass = logicalColumn("linepass");
constexpr auto advanceChecks = logicalColumn("advancechecks");
constexpr auto percentage = textColumn("percentage", 5);

/// It ends with a result only when an action has run to its end.
class ReindexForm : public Form {
public:
    explicit ReindexForm(FormContext context) : Form(std::move(context), "系統資料索引管理系統") {
        const bool updateOnly = arguments.option("updateOnly").toBool();
        const bool ticked = settings[setting::reindexChecksTicked];
        // What is typed into the box can replace every row, or run as a program.
        const bool takesCommands = !updateOnly && rights.allows(Right::adjust);
        arrange(stack({
            framed("注   意",
                   stack({label("執行本功能,系統必需於專用狀況下,"), label("請確認無使用者,進入本系統,否則會"),
                          label("造成資料遺失,產生系統程式錯誤.")})),
            rows({{field(box, "暫存目錄").width(48).initially(ownBackup).enabledIf(takesCommands)},
                  {field(percentage, "處理進度").readOnly()}}),
            beside({check(headerPass, "主檔惟一性檢查").initially(true),
                    check(linePass, "明細惟一性檢查").initially(ticked),
                    check(advanceChecks, "預收帳款檢查").initially(ticked)}),
            beside({
                button("執行維護", [this] { maintain(); }).icon(Icon::refresh).enabledIf(!updateOnly),
                button("結構更新", [this] { restructure(); }).icon(Icon::importData),
                button("惟一性檢核", [this] { checkFolder(); }).icon(Icon::search).enabledIf(!updateOnly),
                button("轉入伺服器", [this] { moveToServer(); }).icon(Icon::exportData).enabledIf(!updateOnly),
                gap(),
                button("離     開", [this] { cancel(); }).named("closebtn").icon(Icon::close).alwaysGetsThrough(),
            }),
        }));
    }

private:
    QString typed() { return get(box).trimmed(); }
    Passes passes() { return {get(headerPass), get(linePass)}; }

    TableProgress progressUnder(const QString& line) {
        return [this, line](int done, int total) {
            set(percentage, QString("%1%").arg(done * 100 / total, 4));
            refresh();
            prompter.progress(line, done, total);
        };
    }

    void confirmLoss(const QString& question) {
        const QString text = question + "\n目前的資料會先備份到 BAK 目錄";
        if (!prompter.confirmRisk(text))
            throw Refusal();
    }

    /// The form closes when somebody else is in.
    SoleUse soleUse() {
        const Waiting waiting(prompter, "資料庫離線檢查中,請稍後!");
        try {
            return SoleUse(session);
        } catch (const Refusal& refusal) {
            prompter.stop(refusal.message());
            cancel();
            throw Refusal();
        }
    }

    void runAtOnce(const QString& command) {
        if (command.toUpper() == "QUIT")
            return prompter.inform("結束資料維護");
        commands_.run(command);
        if (commands_.endsProgram())
            return cancel();
        prompter.inform("完成" + command + "指令,請繼續<@QUIT結束>");
        moveTo(box);
    }

    void maintain() {
        const QString text = typed();
        if (text.startsWith(u'@'))
            return runAtOnce(text.mid(1));
        Reindexing wanted{.empties = text == "ZAP"};
        if (wanted.empties)
            confirmLoss("確定清除所有資料?");
        if (text.startsWith(u'#') && text.contains(u'@')) {
            wanted.table = text.mid(1).section(u'@', 0, 0);
            wanted.command = [&] { commands_.run(text.section(u'@', 1), wanted.table); };
        }
        {
            const SoleUse alone = soleUse();
            const Waiting waiting(prompter, "資料整理中,請稍後!");
            reindex(session, wanted, progressUnder("資料整理中,請稍後!"));
        }
        prompter.inform("資料索引完成");
        finish();
    }

    QString updated(const QString& source) {
        const SoleUse alone = soleUse();
        try {
            return updateStructure(session, source, passes(), progressUnder("資料回覆中請稍後!............."));
        } catch (const Error& failure) {
            set(percentage, "");
            throw Error("資料結構未更新,原有資料未變動\n" + failure.message());
        }
    }

    /// On the server route the server gets the tables and columns that it lacks; its rows stay as they are.
    QString updatedOnServer() {
        if (!booksOnServer(session))
            return {};
        try {
            const ServerStructure added = updateServerStructure(session.onServer().store, prompter, true);
            return QString("\n伺服器新增資料表 %1 個,欄位 %2 個").arg(added.tables).arg(added.columns);
        } catch (const StoreError& failure) {
            throw Error("伺服器資料結構未更新,資料未變動\n" + failure.message());
        }
    }

    void restructure() {
        const QString source = typed().isEmpty() ? ownBackup : typed();
        if (source == noSource)
            confirmLoss("確定清除所有資料,重建空白的資料庫?");
        else if (!isOwnBackup(source))
            confirmLoss(QString("確定以 %1 的資料取代目前的資料?").arg(source));
        const QString onServer = updatedOnServer();
        prompter.inform("資料結構更新完成" + updated(source) + onServer);
        if (get(advanceChecks) && source != noSource && forms.has("chkprein") && forms.has("chkpreout")) {
            prompter.inform("預收款檢核視窗開啟時,請直接點選確定鈕即可");
            ask("chkprein");
            ask("chkpreout");
        }
        finish();
    }

    void checkFolder() {
        if (!prompter.confirm("確定檢核" + typed() + "資料"))
            return;
        const QDir folder = session.pathOf(isOwnBackup(typed()) ? "bak" : typed() == "SMP\\" ? "smp" : typed());
        if (!folder.exists()) {
            prompter.stop("資料儲存位置錯誤!,請重新進入系統!");
            return cancel();
        }
        const auto checked = [&] {
            const SoleUse alone = soleUse();
            return checkUniqueness(session, folder, passes());
        };
        prompter.inform("資料檢核完成!,請重新進入系統" + checked());
        finish();
    }

    /// The firm's books go to the empty database of the settings, and the data route turns to it.
    void moveToServer() {
        if (settings[setting::serverName].isEmpty() || settings[setting::serverDatabase].isEmpty())
            return prompter.stop("請先於系統參數設定的連結參數設定頁設定 SQL 伺服器及資料庫");
        const QString server =
            QString("%1 的資料庫 %2").arg(settings[setting::serverName], settings[setting::serverDatabase]);
        if (!prompter.confirm("確定將目前的資料轉入伺服器 " + server +
                              "?\n轉入後資料路徑改為 SQL,本機的資料保留但不再使用"))
            return;
        try {
            const SoleUse alone = soleUse();
            const Waiting waiting(prompter, "資料轉入伺服器中,請稍後!");
            moveBooksToServer(session, progressUnder("資料轉入伺服器中,請稍後!"));
        } catch (const StoreError& failure) {
            set(percentage, "");
            throw Error("資料未轉入,伺服器未變動\n" + failure.message());
        }
        settings.set(setting::dataRoute, "SQL");
        settings.save();
        prompter.inform("資料已轉入伺服器 " + server + ",資料路徑改為 SQL,請重新進入系統");
        finish();
    }

    TypedCommands commands_{session};
};

} // namespace

void registerReindexForm(FormRegistry& forms) {
    forms.add<ReindexForm>("autondx");
    forms.keepOnWorkstation("autondx");
}

} // namespace qnvex::app
