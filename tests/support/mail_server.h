#pragma once

#include "core/settings/links.h"
#include "support/outside_readers.h"
#include "support/source_tree.h"
#include "support/test_firm.h"

#include <QJsonDocument>
#include <QProcess>

namespace qnvex {

/// A mail server on this machine that the firm's settings name, over TLS with a certificate made for it. It takes the
/// login clerk / s3cret, refuses every recipient whose mailbox begins with "nobody", and tells of each mail it is
/// handed: its recipients, To, Subject, Bcc, the body's type and text, and name=content of each attachment.
class MailServer {
public:
    explicit MailServer(TestFirm& firm) {
        const QString certificate = firm.folder.filePath("cert.pem");
        outputOf("openssl",
                 {"req", "-x509", "-newkey", "ed25519", "-nodes", "-subj", "/CN=test", "-addext",
                  "subjectAltName=IP:127.0.0.1", "-keyout", firm.folder.filePath("key.pem"), "-out", certificate});
        process_.setWorkingDirectory(firm.folder.path());
        process_.start("/usr/bin/python3", {sourcePath("tests/core/mail/smtp_server.py")});
        firm.settings.set(setting::mailServer, "127.0.0.1:" + QString(nextLine().trimmed()));
        firm.settings.set(setting::mailAccount, "clerk");
        qputenv("SSL_CERT_FILE", certificate.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", firm.folder.filePath("profile").toLocal8Bit());
    }
    ~MailServer() {
        process_.kill();
        process_.waitForFinished();
        qunsetenv("SSL_CERT_FILE");
        qunsetenv("XDG_CONFIG_HOME");
    }

    QByteArray nextLine() {
        while (!process_.canReadLine() && process_.waitForReadyRead()) {
        }
        return process_.readLine();
    }
    /// The next mail's account, its fields joined by "|".
    QString nextMail() { return QJsonDocument::fromJson(nextLine()).toVariant().toStringList().join(u'|'); }
    /// The accounts of the mails handed in so far and not yet read.
    QStringList mailsSoFar() {
        process_.waitForReadyRead(200);
        QStringList mails;
        while (process_.canReadLine())
            mails << QJsonDocument::fromJson(process_.readLine()).toVariant().toStringList().join(u'|');
        return mails;
    }

private:
    QProcess process_;
};

} // namespace qnvex
