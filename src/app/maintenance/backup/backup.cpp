#include "app/maintenance/backup/backup.h"

#include "core/server/server.h"
#include "core/server/server_copy.h"
#include "core/session/environment.h"
#include "core/session/refusal.h"
#include "core/session/waiting.h"
#include "core/settings/variables.h"
#include "platform/files/durable.h"
#include "platform/files/output_file.h"
#include "platform/store/sqlite/upkeep.h"
#include "schema/creation.h"
#include "schema/tables/goods.h"

#include <QLockFile>
#include <QScopeGuard>
#include <QStorageInfo>

namespace qnvex::app {
namespace {

constexpr int daysOfWeek = 7;
const QStringList subfolders{"rpt", "data", "prg"};

QDir made(const QString& path) {
    files::makeFolder(path);
    return path;
}

/// All but the store and what goes with it, which a plain copy could catch in the middle of a save.
void copySubfolder(const QDir& from, const QDir& to, const QString& name) {
    const QDir source(from.filePath(name)), target = made(to.filePath(name));
    for (const QString& file : source.entryList(QDir::Files))
        if (name != "data" || !file.startsWith("qnvex."))
            copyFile(source.filePath(file), target.filePath(file));
}

void copySettings(const QDir& from, const QDir& to) {
    if (QFile::exists(settingsPath(from)))
        copyFile(settingsPath(from), settingsPath(to));
}

bool madeFolder(const QString& path) {
    try {
        files::makeFolder(path);
        return true;
    } catch (const Error&) {
        return false;
    }
}

/// A weekday backup has the store under `data`; those in `bak` have it at the top, ready to be reloaded from.
QString storeIn(const QDir& backup) {
    const QString below = storePath(dataFolder(backup));
    return QFile::exists(below) ? below : storePath(backup);
}

/// The copy of the server's books, beside that of the file.
QString serverCopyBeside(const QString& storeCopy) {
    return QFileInfo(storeCopy).dir().filePath("qnvex.server.sqlite");
}

void backUpServer(Session& session, const QString& storeCopy) {
    if (booksOnServer(session))
        copyServer(session.local().onServer().store, serverCopyBeside(storeCopy));
}

void checkCopies(const QString& storeCopy) {
    for (const QString& path : {storeCopy, serverCopyBeside(storeCopy)})
        if (path == storeCopy || QFile::exists(path)) {
            Store written = Store::open(path);
            sqlite::checkIntegrity(written);
        }
}

/// Where there are no drive letters, the drive is given as the folder that it is mounted on.
QDir backupDrive(const Session& session) {
    static const QRegularExpression letter("^[A-Za-z]:?$");
    const QString drive = session.settings[setting::backupDrive];
    if (drive.isEmpty())
        return QStorageInfo(session.folder).rootPath();
    return session.pathOf(drive.contains(letter) ? drive.left(1) + ":/" : drive);
}

QString progressLine(const Session& session, int stepsDone) {
    QString line = session.inLanguage("資料整理中", "Data compilation") + ">";
    for (int step = 1; step <= 7; ++step)
        line += QString::number(step) + (step <= stepsDone ? ">>" : "--");
    return line + "OK";
}

/// A crash leaves the former backup, under its own name or as "<day>.old", or the new one: never half of either. The
/// former one goes only once the new one is on the disk for good.
void swapIn(const QString& day, const QString& aside) {
    const QString former = day + ".old";
    const auto move = [](const QString& from, const QString& to) {
        try {
            files::moveDurably(from, to);
        } catch (const Error& failure) {
            throw Error("無法更換資料夾 " + shown(to) + "\n" + failure.message());
        }
    };
    if (QFileInfo::exists(day)) {
        QDir(former).removeRecursively();
        move(day, former);
    }
    auto undo = qScopeGuard([&] { QDir().rename(former, day); });
    move(aside, day);
    undo.dismiss();
    for (const QString& name : QDir(former).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (!subfolders.contains(name, Qt::CaseInsensitive)) // somebody else's
            move(former + "/" + name, day + "/" + name);
    QDir(former).removeRecursively();
}

void writeWeekday(Session& session, const QString& day) {
    QLockFile turn(day + ".lock");
    // A lock of a program that died on this machine is taken over at once; one left by another workstation that went
    // down in the middle of a backup is taken over when it is far older than any backup runs.
    turn.setStaleLockTime(std::chrono::hours(12));
    if (!turn.tryLock())
        throw Error("無法鎖定資料夾 " + shown(day));
    QDir aside(day + ".new");
    const auto removal = qScopeGuard([&] { aside.removeRecursively(); });
    const QString copy = storePath(dataFolder(aside));
    const std::function<void()> steps[] = {
        [&] { aside.removeRecursively(); },
        [&] { copySubfolder(session.folder, aside, "rpt"); },
        [&] { copySubfolder(session.folder, aside, "prg"); },
        [&] { copySubfolder(session.folder, aside, "data"), copySettings(session.folder, aside); },
        [&] { sqlite::backUp(session.local().store, copy), backUpServer(session, copy); },
        [&] { checkCopies(copy); },
        [&] { swapIn(day, aside.path()); },
    };
    const Waiting waiting(session.prompter, progressLine(session, 0));
    for (int done = 0; const auto& step : steps) {
        step();
        session.prompter.progress(progressLine(session, ++done));
    }
}

bool prepareRoot(Session& session, const QDir& root, const QString& name) {
    Prompter& prompter = session.prompter;
    if (!backupDrive(session).exists()) {
        prompter.inform(session.inLanguage("設定備份磁碟不存在,請檢查設定",
                                           "Setting the backup disk does not exist, check the settings"));
        return false;
    }
    const QString question =
        session.inLanguage("備份目錄不存,產生備份目錄", "Backup directory not exist, generate backup directory");
    if (!root.exists() && !prompter.confirm(question + name))
        return false;
    for (int day = 1; day <= daysOfWeek; ++day) {
        if (const QString folder = root.filePath(QString::number(day));
            !QFileInfo::exists(folder + ".old") && !madeFolder(folder)) {
            prompter.stop(session.inLanguage(
                "備份目錄無法產生,請確認權限或磁碟空間是否足夠",
                "Backup directory can not generate,please check authority or disk space is sufficient"));
            return false;
        }
    }
    return true;
}

/// The start of the name of a folder in `bak` that a backup is being made in, which has no '_' that would make it look
/// like a backup to `knownBackups`.
const QString makingPrefix = QStringLiteral("making-");

/// A new name in `bak`, after this moment.
QString keepingName(const Session& session) {
    const QString stamp = session.folder.filePath("bak/" + QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss"));
    QString path = stamp;
    for (int twin = 2; QFileInfo::exists(path); ++twin)
        path = stamp + "_" + QString::number(twin);
    return path;
}

/// Beside the data, where the copies of the subfolders neither bring one nor take one away.
QString notePath(const QDir& folder) {
    return folder.filePath("qnvex.restoring");
}

void writeUnfinishedRestore(const QDir& folder, const UnfinishedRestore& restore) {
    OutputFile note(notePath(folder));
    note.write((restore.backup + u'\n' + restore.kept).toUtf8());
    note.commit();
}

/// The server's books and the store, each in one transaction, then the settings and the subfolders, each file for
/// good; the note of the restore goes only once all of them are on the disk.
void putInPlace(Session& session, const QDir& from) {
    if (booksOnServer(session))
        putServerBack(session.local().onServer().store, serverCopyBeside(storeIn(from)));
    {
        Store source = Store::open(storeIn(from));
        sqlite::overwrite(session.local().store, source);
    }
    try {
        // The settings name the version of the data, so an older backup is brought up to date at the next start.
        copySettings(from, session.folder);
        for (const QString& name : subfolders)
            copySubfolder(from, session.folder, name);
    } catch (const Error& failure) {
        throw Error("資料已還原,但系統參數,報表或程式檔未能全部還原\n" + failure.message());
    }
    if (QFile::remove(notePath(session.folder)))
        files::syncFolder(session.folder.absolutePath());
}

} // namespace

QString shown(const QDir& folder) {
    return QDir::toNativeSeparators(folder.absolutePath());
}

SoleUse::SoleUse(Session& session) {
    try {
        if (session.folderLock)
            alone_.emplace(*session.folderLock);
        aloneOnServer_.emplace(session);
    } catch (const StoreError& failure) {
        if (failure.reason != StoreError::Reason::locked)
            throw;
        throw Refusal("資料庫:qn使用中,請離線後,確認無使用者正在使用", BoxKind::stop);
    }
}

QDir keepWhole(const Session& session, const std::function<void(const QDir& making)>& fill) {
    const QString name = keepingName(session);
    QDir making = made(session.folder.filePath("bak/" + makingPrefix + QFileInfo(name).fileName().replace(u'_', u'-')));
    auto removal = qScopeGuard([&] { making.removeRecursively(); });
    fill(making);
    files::moveDurably(making.absolutePath(), name);
    removal.dismiss();
    return name;
}

QDir keepPresentData(Session& session) {
    return keepWhole(session, [&](const QDir& making) {
        for (const QString& subfolder : subfolders)
            copySubfolder(session.folder, making, subfolder);
        copySettings(session.folder, making);
        sqlite::backUp(session.local().store, storePath(making));
        backUpServer(session, storePath(making));
    });
}

void clearCutKeeping(const QDir& folder) {
    const QDir kept(folder.filePath("bak"));
    for (const QString& name : kept.entryList({makingPrefix + "*"}, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(kept.filePath(name)).removeRecursively();
}

QString backupRoot(const Session& session) {
    const QString folder = session.settings[setting::backupFolder].replace(u'\\', u'/');
    const QString program = folder.isEmpty() ? QString() : session.settings[setting::programCode].mid(2);
    return QDir::cleanPath(backupDrive(session).absoluteFilePath("./" + folder + "/" + program));
}

bool backUpWeekday(Session& session, int weekday, FolderNames names) {
    const Waiting waiting(session.prompter,
                          session.inLanguage("備份執行中請稍候......", "Please wait while the backup execution......"));
    const QDir root(backupRoot(session));
    const QString name = names == FolderNames::bracketed ? "[" + shown(root) + "]" : shown(root);
    if (!prepareRoot(session, root, name))
        return false;
    try {
        writeWeekday(session, root.filePath(QString::number(weekday)));
        session.prompter.inform(session.inLanguage("備份完成,請離開系統,重新進入!",
                                                   "Backup is complete,please leave the system,re-enter!"));
    } catch (const Error& failure) {
        const QString advice = session.inLanguage(
            "資料被暫用或是檔案不存在，請確定其他人都退出系統或檢查目錄",
            "Data temporary file not exist, make sure that other people have to exit the system or check the directory");
        session.prompter.inform(name + advice + "\n" + failure.message());
    }
    return true;
}

std::vector<Backup> knownBackups(const Session& session) {
    std::vector<Backup> backups;
    for (const QFileInfo& folder : QDir(backupRoot(session)).entryInfoList({"[1-7]", "[1-7].old"}, QDir::Dirs) +
                                       QDir(session.folder.filePath("bak")).entryInfoList({"*_*"}, QDir::Dirs))
        if (const QFileInfo store(storeIn(folder.filePath())); store.isFile())
            backups.push_back({shown(folder.filePath()), store.lastModified()});
    std::ranges::sort(backups, std::greater(), &Backup::made);
    return backups;
}

QDir restore(Session& session, const QDir& backup) {
    const SoleUse alone(session);
    const Waiting waiting(session.prompter, "備份資料檢查中......,請稍後!");
    if (QFileInfo(storeIn(backup)) == QFileInfo(storePath(dataFolder(session.folder))))
        throw Refusal("此目錄是使用中的資料,不是備份", BoxKind::stop);
    {
        Store source = Store::open(storeIn(backup));
        sqlite::checkIntegrity(source);
        if (!source.hasTable(goods::table.name))
            throw Refusal(shown(backup) + " 不是本系統的備份", BoxKind::stop);
    }
    if (booksOnServer(session)) {
        // Otherwise the file would go back and the server's books stay as they are.
        if (!QFile::exists(serverCopyBeside(storeIn(backup))))
            throw Refusal(shown(backup) + " 沒有伺服器的資料,資料路徑為 SQL 時不能以它還原", BoxKind::stop);
        Store source = Store::open(serverCopyBeside(storeIn(backup)));
        sqlite::checkIntegrity(source);
    }
    if (QFile::exists(settingsPath(backup)))
        const Settings readable(settingsPath(backup));

    session.prompter.progress("目前資料保存中......,請稍後!");
    const QDir kept = keepPresentData(session);
    // From here a power cut would leave the backup's data beside the present settings, files or both: the next start
    // finds the note and finishes the restore, or goes back to the kept data.
    writeUnfinishedRestore(session.folder, {backup.absolutePath(), kept.absolutePath()});
    session.prompter.progress("資料還原中......,請稍後!");
    putInPlace(session, backup);
    return kept;
}

std::optional<UnfinishedRestore> unfinishedRestore(const QDir& folder) {
    QFile note(notePath(folder));
    if (!note.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(note.readAll()).split(u'\n');
    return UnfinishedRestore{lines.value(0), lines.value(1)};
}

bool finishUnfinishedRestore(Session& session) {
    clearCutKeeping(session.folder);
    const auto unfinished = unfinishedRestore(session.folder);
    if (!unfinished)
        return true;
    const Answer answer = session.prompter.show(
        {.kind = BoxKind::yesNoCancel,
         .text = QString("上次的資料還原處理沒有完成,目前的資料可能一部分是備份的,一部分是還原前的.\n"
                         "是: 完成還原,以 %1 的備份取代目前的資料\n"
                         "否: 回到還原前的資料,保存在 %2\n"
                         "取消: 結束系統")
                     .arg(QDir::toNativeSeparators(unfinished->backup), QDir::toNativeSeparators(unfinished->kept)),
         .caption = "資料還原處理"});
    if (answer != Answer::yes && answer != Answer::no)
        return false;
    const QDir from(answer == Answer::yes ? unfinished->backup : unfinished->kept);
    if (!QFile::exists(storeIn(from))) {
        session.prompter.stop(shown(from) + " 沒有資料,無法完成.請檢查備份後重新進入系統!");
        return false;
    }
    try {
        const SoleUse alone(session);
        putInPlace(session, from);
    } catch (const Error& failure) {
        // The note stays, and the next start asks again.
        session.prompter.stop(failure.message());
        return false;
    }
    session.settings = Settings(settingsPath(session.folder));
    session.prompter.inform(answer == Answer::yes ? "還原完成" : "已回到還原前的資料");
    return true;
}

} // namespace qnvex::app
