/*
 * Moves files between the local transfer folder and the FTP server, singly or as whole sets.
 * withTransferAccount supplies the account that the sending and fetching functions need. Both go
 * through eachFile, which turns the failure of one file into an outcome and lets a failure that
 * concerns them all through. uploadSet exports a set and then sends it; downloadSet fetches a
 * complete set and then imports it. These two treat a single failed file as a failure of the whole
 * set.
 */
#include "app/exchange/transfers/file_transfer.h"

#include "core/mail/kept_password.h"
#include "core/settings/file_transfer.h"
#include "platform/files/paths.h"

#include <QDir>
#include <QScopeGuard>

namespace qnvex::app::exchange {

QString localTransferFolder(Session& session, bool made) {
    const QString chosen = session.settings[setting::transferSource];
    // The path is checked before mkpath runs, so a folder that climbs out is refused without being
    // made.
    const QString folder = files::inside(session.folder.absolutePath(), chosen.isEmpty() ? QString("ftp") : chosen);
    if (made && !QDir().mkpath(folder))
        throw Error("無法建立資料夾 " + QDir::toNativeSeparators(folder));
    return folder;
}

QString remoteTransferFolder(Session& session) {
    return remoteFolder(session.settings[setting::transferTarget]);
}

std::optional<QTime> dailyTransferTime(Session& session) {
    // Spaces are dropped first, so "8 : 30" reads as 8:30. The first format that gives a valid
    // time wins: "0830" fails the two with a colon and passes the third, while "25:00" fails them
    // all.
    const QString typed = QString(session.settings[setting::transferTime]).remove(u' ');
    for (const char* format : {"H:mm", "HH:mm", "HHmm"})
        if (const QTime at = QTime::fromString(typed, format); at.isValid())
            return at;
    return std::nullopt;
}

qint64 msecondsUntil(const QTime& at, const QDateTime& now) {
    QDateTime next(now.date(), at);
    // A time equal to `now` counts as past, so a timer set again at the very moment it fires waits
    // for the next day instead of firing at once. At 09:00 with `at` 08:30 the result is 23.5
    // hours, 84,600,000 ms.
    if (next <= now)
        next = next.addDays(1);
    return now.msecsTo(next);
}

bool withTransferAccount(Session& session, const std::function<void(const FtpAccount&)>& transfer) {
    FtpAccount account{session.settings[setting::transferServer], session.settings[setting::transferAccount], {}};
    if (account.server.isEmpty())
        throw Error("尚未設定 FTP 伺服器,請於 FTP精靈參數設定 輸入");
    // A folder that climbs out is refused before anybody is asked for a password.
    localTransferFolder(session);
    remoteTransferFolder(session);
    // The password is kept under user and server together, so changing either in the settings
    // leads to another entry. It is filled into `account` just before `transfer` runs.
    return withKeptPassword<FtpError>(session.settings, session.prompter, "ftp " + account.user + " " + account.server,
                                      account.user + " 的 FTP 密碼:", [&](const QString& password) {
                                          account.password = password;
                                          transfer(account);
                                      });
}

namespace {

/// The file of the memos of a table's file, where its table has memos.
QString memoOf(const QString& file) {
    // Swaps the last three characters, so the name must end in a three-letter extension.
    // K0105A2.DBF gives K0105A2.FPT; lower case is used only where the name ends in ".dbf".
    return file.left(file.size() - 3) + (file.endsWith(".dbf") ? "fpt" : "FPT");
}

/// Runs each file's transfer: one that fails, or whose name is no plain file name, stops only itself, unless another
/// would fail as well.
std::vector<Transferred> eachFile(const QStringList& names, const std::function<void(const QString&)>& transfer) {
    std::vector<Transferred> outcomes;
    for (const QString& name : names) {
        try {
            // Checked inside the try, so a bad name becomes that file's outcome, and before
            // `transfer`, which builds a path from the name.
            if (!isPlainFileName(name))
                throw Error("檔案名稱不正確: " + name);
            transfer(name);
            outcomes.push_back({name, {}});
        } catch (const FtpError& failure) {
            // A failure that would meet the other files as well leaves the function, and the
            // outcomes gathered so far are not returned.
            if (failure.concernsEveryFile())
                throw;
            outcomes.push_back({name, failure.message()});
        } catch (const Error& failure) {
            outcomes.push_back({name, failure.message()});
        }
    }
    return outcomes;
}

} // namespace

std::vector<Transferred> sendFiles(Session& session, const FtpAccount& account, const QStringList& files) {
    const QString local = localTransferFolder(session);
    const QString remote = remoteTransferFolder(session);
    session.prompter.progress("檔案上傳中,請稍後!....");
    // The guard clears the progress text also when eachFile throws.
    const auto done = qScopeGuard([&] { session.prompter.progress({}); });
    return eachFile(files, [&](const QString& name) { uploadFile(account, files::inside(local, name), remote, name); });
}

std::vector<Transferred> fetchFiles(Session& session, const FtpAccount& account, const QStringList& names) {
    const QString local = localTransferFolder(session);
    const QString remote = remoteTransferFolder(session);
    session.prompter.progress("檔案下載中,請稍後!....");
    const auto done = qScopeGuard([&] { session.prompter.progress({}); });
    return eachFile(names,
                    [&](const QString& name) { downloadFile(account, remote, name, files::inside(local, name)); });
}

QStringList localFiles(Session& session) {
    // Asking for the list also makes the folder if it is missing, because localTransferFolder does
    // so by default. Files in subfolders are not listed.
    return QDir(localTransferFolder(session)).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name);
}

namespace {

/// What each file of the set takes of its table.
std::vector<Condition> periodOf(const TravellingSet& set, const Date& from, const Date& to) {
    // Gives one condition for each file, in the order of the set's files, which exportSet and
    // holdsAny rely on. Both dates are inclusive, and an empty one leaves its side open. In a
    // dated set the table of each file must have the date column.
    std::vector<Condition> where;
    for (const dbf::SetFile& file : set.set->files.files) {
        Condition period;
        if (set.dated) {
            const Term dated(*file.table->column(set.dated->name));
            if (!from.isEmpty())
                period = period && dated >= from;
            if (!to.isEmpty())
                period = period && dated <= to;
        }
        where.push_back(period);
    }
    return where;
}

} // namespace

bool holdsAny(Session& session, const TravellingSet& set, const Date& first, const Date& last) {
    // Looks at the set's first file alone, with the first condition to match.
    return session.store.any(from(*set.set->files.files.front().table).where(periodOf(set, first, last).front()));
}

QStringList uploadSet(Session& session, const FtpAccount& account, const TravellingSet& set, const Date& from,
                      const Date& to) {
    const std::vector<Condition> where = periodOf(set, from, to);
    // An undated set, or a period without an end, takes today's date.
    const Date day = set.dated && !to.isEmpty() ? to : session.today();
    const QString local = localTransferFolder(session);
    QStringList names;
    for (const QString& written : exportSet(session, *set.set, local, day, where)) {
        names << QFileInfo(written).fileName();
        // A memo file travels with its table where the export wrote one; a table without memos
        // just has none beside it.
        if (QFileInfo::exists(memoOf(written)))
            names << QFileInfo(memoOf(written)).fileName();
    }
    const std::vector<Transferred> outcomes = sendFiles(session, account, names);
    // Names the first file that failed; the names are returned only when all went through.
    for (const Transferred& outcome : outcomes)
        if (!outcome.failure.isEmpty())
            throw FtpError(0, outcome.name + " 上傳失敗: " + outcome.failure, {});
    return names;
}

namespace {

/// Where the set's name begins in `name`, for a file of the set; none for another file.
std::optional<qsizetype> setNameEnd(const TravellingSet& set, const QString& name) {
    // The suffix must close the name and the name must start with the set's letter. With letter K
    // and suffix A1.DBF, K0105A1.DBF gives 5, the length of K0105, while K0105A1.DBF.BAK gives
    // none.
    const auto named = set.set->files.named(name.toUpper());
    if (!named || named->second + set.set->files.files[named->first].suffix.size() != name.size() ||
        !name.startsWith(set.set->letter, Qt::CaseInsensitive))
        return std::nullopt;
    return named->second;
}

} // namespace

QStringList remoteSets(const TravellingSet& set, const QStringList& remoteNames) {
    // The two lists run in parallel: names[i] is the file that stands for the set prefixes[i].
    QStringList prefixes, names;
    for (const QString& name : remoteNames) {
        const auto end = setNameEnd(set, name);
        if (!end)
            continue;
        const QString prefix = name.left(*end).toUpper();
        // If K0105A2.DBF is listed before k0105a1.dbf, both have the prefix K0105 and the second
        // name replaces the first, in the server's own spelling.
        if (const qsizetype at = prefixes.indexOf(prefix); at >= 0) {
            // The set is named by its first file where it is there.
            if (name.toUpper() == prefix + set.set->files.files.front().suffix)
                names[at] = name;
            continue;
        }
        prefixes << prefix;
        names << name;
    }
    return names;
}

bool downloadSet(Session& session, const FtpAccount& account, const TravellingSet& set, const QString& name,
                 const SetChoices& choices) {
    // A name that is not of this set is refused before the server is contacted.
    const auto end = setNameEnd(set, name);
    if (!end)
        throw Error("所選擇的檔案不是" + set.caption + "檔: " + name);
    const QString prefix = name.left(*end).toUpper();
    const QStringList there = listFtpFolder(account, remoteTransferFolder(session));
    // Compares without regard to case but returns the name as the server spells it, which is the
    // one to ask for when fetching.
    const auto remote = [&](const QString& wanted) {
        const auto found =
            std::ranges::find_if(there, [&](const QString& name) { return name.toUpper() == wanted.toUpper(); });
        return found == there.end() ? std::nullopt : std::optional(*found);
    };
    QStringList wanted;
    for (const dbf::SetFile& file : set.set->files.files) {
        const auto table = remote(prefix + file.suffix);
        // A missing table stops here, before the first file is fetched. A missing memo file does
        // not, since a table may have none.
        if (!table)
            throw Error("伺服器上缺少檔案 " + prefix + file.suffix + ",無法下載");
        wanted << *table;
        if (const auto memos = remote(memoOf(*table)))
            wanted << *memos;
    }
    // All files must have arrived before the import starts, so a set fetched in part is not
    // stored.
    for (const Transferred& outcome : fetchFiles(session, account, wanted))
        if (!outcome.failure.isEmpty())
            throw FtpError(0, outcome.name + " 下載失敗: " + outcome.failure, {});
    // The import finds the set's files by their suffixes in capitals, and then in whatever case they came.
    return importSet(session, *set.set, files::inside(localTransferFolder(session), wanted.front().toUpper()), choices);
}

} // namespace qnvex::app::exchange
