#pragma once

#include <QStringList>

namespace qnvex {

struct ServerLogin {
    QString server; // "name" or "name,port"
    QString database;
    QString user;
    QString password;
    QString driver = "SQL SERVER";
};

/// No value can end its own part of the string or add another.
QString connectionString(const ServerLogin& login);

/// The SQL servers that answer on the network, sorted; none when there is no driver to ask.
QStringList visibleServers();
/// The names in the drivers' answers to a browse request, each once and sorted, with "(local)" as `thisComputer`.
QStringList serversIn(const QStringList& answers, const QString& thisComputer);

} // namespace qnvex
