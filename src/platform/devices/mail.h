#pragma once

#include "platform/values/error.h"

#include <QStringList>

#include <source_location>

namespace qnvex {

struct Mail {
    QString from;
    QString to; // several with commas or semicolons between
    QString subject;
    QString body; // HTML when it begins with <html>
    QStringList attachments;
};

struct MailAccount {
    QString server; // "name" for port 465, or "name:port"
    QString user;
    QString password;
};

class MailError : public Error {
public:
    MailError(int code, const QString& message, std::source_location where = std::source_location::current())
        : Error(message), code(code), line(int(where.line())) {}

    bool isRefusedLogin() const;
    /// The login, the server or the connection failed, rather than this one mail: another would fail as well.
    bool concernsEveryMail() const;

    int code; // libcurl's
    int line;
};

/// The mail as it travels. Throws MailError for an address that is none, or an attachment that cannot be read.
QByteArray composed(const Mail& mail);

/// Sends over TLS, with a blind copy to the sender. The server's certificate must be trusted by the system, or by the
/// file that SSL_CERT_FILE names. Throws MailError.
void sendMail(const MailAccount& account, const Mail& mail);

/// Opens the mail, unsent, in the desktop's mail program; false when there is none. A link cannot carry attachments, so
/// a mail that has some is handed over as a file at `draftPath`.
bool openInMailProgram(const Mail& mail, const QString& draftPath);

} // namespace qnvex
