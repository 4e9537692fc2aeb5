#pragma once

#include "support/source_tree.h"

#include <QProcess>
#include <QTemporaryDir>

namespace qnvex {

/// An FTP server on a free port of this machine, serving a folder of its own (`home`) to the login clerk / s3cret.
class FtpServer {
public:
    FtpServer() {
        process_.start("/usr/bin/python3", {sourcePath("tests/support/ftp_server.py"), home.path()});
        while (!process_.canReadLine() && process_.waitForReadyRead()) {
        }
        port = process_.readLine().trimmed().toInt();
    }
    ~FtpServer() {
        process_.kill();
        process_.waitForFinished();
    }

    QString address() const { return "127.0.0.1:" + QString::number(port); }
    QString pathOf(const QString& relative) const { return home.filePath(relative); }

    QTemporaryDir home;
    int port = 0;

private:
    QProcess process_;
};

} // namespace qnvex
