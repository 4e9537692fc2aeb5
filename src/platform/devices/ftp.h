#pragma once

// Files to and from an FTP server, in folders below the account's own. The password travels only to the server: no
// message, reply or address that this file gives holds it.

#include "platform/values/error.h"

#include <QStringList>

namespace qnvex {

struct FtpAccount {
    QString server; // "name" for port 21, or "name:port"; "ftp://" in front is allowed
    QString user;
    QString password;
};

class FtpError : public Error {
public:
    /// Its message tells why and, where the server gave one, its last reply.
    FtpError(int code, const QString& why, const QString& reply)
        : Error(reply.isEmpty() ? why : why + "\n伺服器回應: " + reply), code(code), reply(reply) {}

    /// The server refused the account or its password.
    bool isRefusedLogin() const;
    /// The server, the login or the folder failed rather than this one file: another would fail as well.
    bool concernsEveryFile() const;

    int code; // libcurl's
    QString reply;
};

/// A folder on the server as it is typed: names joined by "/", with the separators around them left out. Empty is the
/// account's own folder. Throws Error for one that starts at the server's root, climbs with "..", or holds a
/// backslash or a control character.
QString remoteFolder(const QString& typed);

/// A name that stands for a file in its own folder and nowhere else: not ".", "..", nor one holding a separator or a
/// control character.
bool isPlainFileName(const QString& name);

/// The names of the entries of a remote folder that are plain file names, as the server lists them. Throws FtpError.
QStringList listFtpFolder(const FtpAccount& account, const QString& folder);

/// Sends a local file into a remote folder under `name`, making the folder where it is missing. The file is written
/// under a passing name and then renamed, so that nobody fetches half of it. Throws FtpError, or Error for a name
/// that is not plain.
void uploadFile(const FtpAccount& account, const QString& localFile, const QString& folder, const QString& name);

/// Fetches a remote file into `localFile`, which is replaced only once the whole of it has come. Throws FtpError, or
/// Error for a name that is not plain or a file that cannot be written.
void downloadFile(const FtpAccount& account, const QString& folder, const QString& name, const QString& localFile);

} // namespace qnvex
