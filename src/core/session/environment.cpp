#include "core/session/environment.h"

#include "core/session/activity_log.h"
#include "core/session/program.h"
#include "core/session/refusal.h"
#include "core/session/waiting.h"
#include "core/settings/environment.h"
#include "core/settings/links.h"
#include "core/settings/system.h"
#include "platform/devices/desktop.h"
#include "schema/creation.h"

namespace qnvex {
namespace {

constexpr auto consoleMarker = "sysinit.exe";

constexpr SystemLink links[] = {
    {"kw", setting::accountingLinked, setting::accountingFolder},
    {"tax", setting::invoicesLinked, setting::invoicesFolder},
    {"fj", setting::importCostLinked, setting::importCostFolder},
    {"zv", setting::repairLinked, setting::repairFolder},
    {"jz", setting::exportTradeLinked, setting::exportTradeFolder},
};

QString madeFolder(const QDir& folder) {
    const QString path = folder.absolutePath();
    if (!folder.mkpath(path))
        throw Error("無法建立資料夾，請檢查權限及網路連線: " + QDir::toNativeSeparators(path));
    return path;
}

/// The person may go on without a link that fails; otherwise a mistyped folder could never be put right.
void linkOtherSystems(Session& session) {
    for (const auto& link : links) {
        const QString folder = session.settings[link.folder];
        if (!session.settings[link.linked] || folder.isEmpty())
            continue;
        try {
            linkDatabase(session.store, link.database, session.pathOf(folder));
        } catch (const StoreError& failure) {
            if (!session.prompter.confirmRisk(failure.message() + "\n本次是否不連結該系統，繼續進入?"))
                throw Refusal();
        }
    }
}

Store openStore(const QDir& folder, Prompter& prompter) {
    const Waiting clearedAtTheEnd(prompter, {});
    return openDataFolder(folder, {}, [&](const QString& step) { prompter.progress(step); });
}

} // namespace

Environment::Environment(const QDir& workingFolder, Prompter& prompter, Program program)
    : settings_(settingsPath(madeFolder(workingFolder))), lock_(madeFolder(dataFolder(workingFolder))),
      store_(openStore(dataFolder(workingFolder), prompter)),
      session_(workingFolder.absolutePath(), settings_, store_, prompter) {
    session_.folderLock = &lock_;
    session_.awaitsLogin = true;
    session_.alwaysChinese = program == Program::companion;
    session_.booksReplaced = [&prompter](const QString& words) { startAgain(prompter, words); };
    prompter.inEnglish = session_.speaksEnglish();
    for (const char* name : {"upd", "bak", "jpg", "prg"})
        madeFolder(workingFolder.filePath(name));
    session_.temporaryFolder();
    linkOtherSystems(session_);
    if (settings_[setting::switchKeyboardLayouts])
        activateChineseKeyboard();
    if (settings_[setting::activityLog])
        crtzrlog(store_);
}

std::span<const SystemLink> systemLinks() {
    return links;
}

QString settingsPath(const QDir& workingFolder) {
    return workingFolder.absoluteFilePath("sysinit.ovl");
}

QDir dataFolder(const QDir& workingFolder) {
    return workingFolder.absoluteFilePath("data");
}

bool consoleRequested(const QDir& workingFolder) {
    return workingFolder.exists(consoleMarker);
}

void withdrawConsoleRequest(const QDir& workingFolder) {
    QFile::remove(workingFolder.filePath(consoleMarker));
}

} // namespace qnvex
