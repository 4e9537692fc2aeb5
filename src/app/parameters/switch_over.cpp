// Removes this firm's own rows of the databases that linked systems keep.

#include "app/forms.h"
#include "core/session/environment.h"
#include "framework/forms.h"
#include "platform/files/durable.h"
#include "schema/creation.h"

namespace qnvex::app {
namespace {

/// The databases whose link is on, each with its folder, once it is known to be there.
DatabaseLinks checkedLinks(const Session& session) {
    const QFileInfo own(storePath(dataFolder(session.folder)));
    DatabaseLinks links;
    for (const SystemLink& link : systemLinks()) {
        if (!session.settings[link.linked])
            continue;
        const QString typed = session.settings[link.folder], folder = session.pathOf(typed);
        if (typed.isEmpty() || QFileInfo(storePath(folder)) == own)
            throw Refusal(QString("連結資料庫 %1 的路徑未設定,或就是本系統的資料夾").arg(link.database), BoxKind::stop);
        Store probe = Store::inMemory();
        linkDatabase(probe, link.database, folder);
        links[link.database] = folder;
    }
    if (links.empty())
        throw Refusal("尚未啟用任何連結,請先至系統參數設定", BoxKind::stop);
    return links;
}

void switchOver(Session& session, const DatabaseLinks& links, const QString& copyPath) {
    // A connection of its own: in the session's, the names of linked tables mean the other system's.
    Store own = Store::open(storePath(dataFolder(session.folder)));
    files::makeFolder(QFileInfo(copyPath).path());
    {
        // A copy of the whole file, which the engine makes only outside a transaction.
        const Store::Unguarded copying(own);
        own.execute(Sql{"VACUUM INTO "}.bind(copyPath));
    }
    // SQLite syncs the copy but not its name, and the rows below go only once the copy is there for good.
    files::syncFolder(QFileInfo(copyPath).path());
    for (const auto& [database, folder] : links)
        linkDatabase(session.store, database, folder);

    Transaction transaction(own);
    for (const auto& [database, folder] : links)
        for (const TableDef* table : findDatabase(database)->tables)
            own.remove(*table, Condition());
    transaction.commit();
}

class SwitchOverForm : public Dialog {
public:
    explicit SwitchOverForm(FormContext context) : Dialog(std::move(context), "ERP 連結設定") {
        arrange(stack({
            framed(
                "ERP 連結設定步驟",
                stack(
                    {label(
                         "(一)執行本功能\n　　本功能會與進銷存資料庫為資料來源\n　　且會自動刪除本獨立系統使用之資料"),
                     label(
                         "(二)脫離本功能,執行系統參數設定之\n　　1.ERP連結使用\n　　2.發票管理系統設定路徑 (例:C:\\發票\\DATA)")})),
            framed("進銷存系統可連結", label("出口貿易、進口貿易、生產製造、會計總帳、維修、固定資產、決策分析")),
        }));
        control("okbtn")->setCaption("連結");
        control("cancelbtn")->setCaption("放棄");
    }

private:
    void accept() override {
        const DatabaseLinks links = checkedLinks(session);
        const QString copyPath = session.folder.filePath(
            "bak/link-" + QDateTime::currentDateTime().toString("yyyyMMdd-hhmmsszzz") + ".sqlite");
        QString question = "下列資料庫改用連結系統的資料,本系統內的將被刪除:\n";
        for (const auto& [database, folder] : links)
            question += database.toUpper() + "　" + QDir::toNativeSeparators(folder) + "\n";
        question += "刪除前會備份至 " + QDir::toNativeSeparators(copyPath) + "\n是否繼續?";
        if (!prompter.confirmRisk(question))
            return;
        switchOver(session, links, copyPath);
        prompter.inform("資料連結完成");
        finish();
    }
};

} // namespace

void registerSwitchOver(FormRegistry& forms) {
    forms.add<SwitchOverForm>("deltax");
}

} // namespace qnvex::app
