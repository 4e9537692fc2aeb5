#include "app/start/start.h"

#include "app/maintenance/backup/backup.h"
#include "core/server/server.h"
#include "core/session/refusal.h"
#include "core/session/run_log.h"
#include "core/settings/environment.h"
#include "core/settings/notices.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "framework/login/login_form.h"

namespace qnvex::app {
namespace {

/// Nobody has logged in yet, so the form offers only the update that keeps the data.
bool updateStructures(Session& session, FormRegistry& forms) {
    if (!session.prompter.confirm("請確認已先作備份及所有使用者已離線,是否繼續") ||
        !forms.ask("autondx", {.options = {{"updateOnly", true}}})) {
        session.prompter.inform("請重新確認後再執行本系統!");
        return false;
    }
    storeDataVersion(session.settings);
    session.prompter.inform(QString("版本已更新為") + programVersion);
    return true;
}

bool needsUpdate(const Settings& settings) {
    const bool isChecked = settings[setting::earlyVersionCheck] || settings[setting::lateVersionCheck];
    return isChecked && settings[setting::dataVersion] != programVersion;
}

} // namespace

void storeDataVersion(Settings& settings) {
    settings.set(setting::dataVersion, programVersion);
    settings.save();
}

bool admit(Session& session, FormRegistry& forms) {
    // The settings that a restore puts in place name the version of their data. On the server route the books are
    // reached as the user who logs in, so a restore cut short there is finished once somebody has.
    const bool finishesAfterLogin = booksOnServer(session);
    if (finishesAfterLogin)
        clearCutKeeping(session.folder);
    if (!finishesAfterLogin && !finishUnfinishedRestore(session))
        return false;
    if (needsUpdate(session.settings) && !updateStructures(session, forms))
        return false;
    archiveLog(session);

    if (!admitUser(session, forms, "getpass"))
        return false;
    if (!finishesAfterLogin || !unfinishedRestore(session.folder))
        return true;
    if (!finishUnfinishedRestore(session))
        return false;
    if (!needsUpdate(session.settings))
        return true;
    // The backup's data is older than the program: the next start brings it up to date.
    session.prompter.inform("資料已還原,請重新進入系統!");
    return false;
}

void greet(Session& session, FormRegistry& forms) {
    if (session.user.getsReminders)
        forms.ask("hintform");

    for (const auto& [wanted, notice] :
         {std::pair{setting::quotationNoticeAtStart, "psquotout"}, {setting::shipmentNoticeAtStart, "poutpout"}})
        if (session.settings[wanted] && forms.has(notice))
            forms.open(notice, Rights(), {.options = {{"atStart", true}}});

    if (!session.user.shopFront.startsCheckout)
        return;
    if (!forms.rightsOf("output4").allows(Right::open))
        session.prompter.inform(notPermitted().message());
    else if (forms.has("output4"))
        forms.openFunction("output4");
}

} // namespace qnvex::app
