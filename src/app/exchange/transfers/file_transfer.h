#pragma once

// Files between the firm's transfer folder and a folder on the FTP server of the settings (FTP 傳送精靈). Nothing is
// written outside the firm's folder, and no path that the settings or the server give may climb out of its folder.

#include "app/exchange/sets/every_set.h"
#include "core/session/session.h"
#include "platform/devices/ftp.h"

namespace qnvex::app::exchange {

/// The local folder of the settings (來源), inside the firm's folder and, unless only shown, made where it is missing;
/// "ftp" when blank. Throws Error for one that climbs out.
QString localTransferFolder(Session& session, bool made = true);
/// The folder on the server of the settings (目的), below the account's own. Throws Error for one that climbs out.
QString remoteTransferFolder(Session& session);

/// The time of day of the settings (執行時間) at which the wizard sends the folder while it is open, typed "8:30",
/// "08:30" or "0830"; none where it is blank or no time.
std::optional<QTime> dailyTransferTime(Session& session);
/// How long from `now` until `at` next comes, today or tomorrow.
qint64 msecondsUntil(const QTime& at, const QDateTime& now);

/// What became of one file: empty where it went through, otherwise why not.
struct Transferred {
    QString name;
    QString failure;
};

/// Runs `transfer` on the server and account of the settings, the password asked for once and then kept. False where
/// the person gives no password. A refused login forgets it and throws, as every other FtpError does.
bool withTransferAccount(Session& session, const std::function<void(const FtpAccount&)>& transfer);

/// Sends each of `files` of the local transfer folder to the remote one. A file that the server refuses stops only
/// itself; a server that cannot be reached or refuses the login throws FtpError.
std::vector<Transferred> sendFiles(Session& session, const FtpAccount& account, const QStringList& files);
/// Fetches each of `names` of the remote folder into the local one, in the same way.
std::vector<Transferred> fetchFiles(Session& session, const FtpAccount& account, const QStringList& names);

/// The files of the local transfer folder, links left out.
QStringList localFiles(Session& session);

/// Whether the set has documents in the period, or a master any row.
bool holdsAny(Session& session, const TravellingSet& set, const Date& first, const Date& last);

/// Writes the set into the local transfer folder, its documents of the period (every row of a master), and sends
/// its files. Throws FtpError where one of them does not go through, after all have been tried.
QStringList uploadSet(Session& session, const FtpAccount& account, const TravellingSet& set, const Date& from,
                      const Date& to);

/// The sets of `set` that the remote folder holds, each by the name of its first file, complete or not.
QStringList remoteSets(const TravellingSet& set, const QStringList& remoteNames);

/// Fetches the files of the set that `name` is one of into the local transfer folder and stores them through the set
/// import. Throws FtpError, or an Error or Refusal of the import, where a file is missing or the set is refused; false
/// where the clerk stops at the masters it lacks.
bool downloadSet(Session& session, const FtpAccount& account, const TravellingSet& set, const QString& name,
                 const SetChoices& choices);

} // namespace qnvex::app::exchange
