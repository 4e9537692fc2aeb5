/*
 * Builds the connection string for a server login and finds SQL servers by asking two ODBC drivers
 * to browse. The string takes its port separator and closing options from the driver's dialect.
 * Both browse requests run in turn over one connection handle, and their raw answers then go
 * through a step without ODBC calls that picks out the names.
 */
#include "platform/store/odbc/server_login.h"

#include "platform/store/odbc/dialect.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif
#include <sqlext.h>

namespace qnvex {
namespace {

/// Only where it is needed, since some drivers keep the braces of anything but a password.
QString escaped(QString value) {
    static const QRegularExpression special(R"([;{}=%+'"\x00-\x1f]|^ )");
    // A closing brace inside the value is doubled so that it does not end the quoting: a;b}c
    // becomes {a;b}}c}.
    return value.contains(special) ? "{" + value.replace("}", "}}") + "}" : value;
}

QString browse(SQLHDBC connection, QString request) {
    constexpr int room = 2048;
    QString answer(room, u'\0');
    SQLSMALLINT length = 0;
    const SQLRETURN result =
        SQLBrowseConnectW(connection, reinterpret_cast<SQLWCHAR*>(request.data()), SQLSMALLINT(request.size()),
                          reinterpret_cast<SQLWCHAR*>(answer.data()), room, &length);
    // A browse stays open while the driver wants more data, so it is ended here before the handle
    // serves the next request.
    SQLDisconnect(connection);
    return result == SQL_NEED_DATA ? answer.left(length) : QString();
}

} // namespace

QString connectionString(const ServerLogin& login) {
    const Dialect& dialect = dialectOf(login.driver);
    static const QRegularExpression withPort(R"(^(.*),(\d+)$)");
    const auto parts = withPort.match(login.server);
    // "db1,1433" splits at its last comma; the port is digits alone and needs no quoting.
    const QString server =
        parts.hasMatch() ? escaped(parts.captured(1)) + dialect.beforePort + parts.captured(2) : escaped(login.server);
    return "DRIVER=" + escaped(login.driver) + ";SERVER=" + server + ";UID=" + escaped(login.user.trimmed()) +
           ";PWD=" + escaped(login.password.trimmed()) + ";DATABASE=" + escaped(login.database) + dialect.options;
}

QStringList visibleServers() {
    SQLHANDLE environment = nullptr;
    SQLHANDLE connection = nullptr;
    const auto release = qScopeGuard([&] {
        // The connection goes first, since an environment cannot be freed while it still has one.
        SQLFreeHandle(SQL_HANDLE_DBC, connection);
        SQLFreeHandle(SQL_HANDLE_ENV, environment);
    });
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, nullptr, &environment)) ||
        !SQL_SUCCEEDED(SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, SQLPOINTER(SQL_OV_ODBC3), 0)) ||
        !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection)))
        return {};
    const QString named = qEnvironmentVariable("COMPUTERNAME");
    return serversIn({browse(connection, "DRIVER={SQL Native Client};"), browse(connection, "DRIVER={SQL Server};")},
                     named.isEmpty() ? QSysInfo::machineHostName() : named);
}

QStringList serversIn(const QStringList& answers, const QString& thisComputer) {
    QStringList names;
    for (const QString& answer : answers) {
        // "X={b,(local),B};" on computer PC gives b and PC: B repeats b, and empty pieces are
        // skipped.
        for (const QString& piece : answer.section(u'{', 1).section(u'}', 0, 0).split(u',')) {
            const QString name = piece.trimmed().replace("(local)", thisComputer, Qt::CaseInsensitive);
            if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
                names << name;
        }
    }
    names.sort();
    return names;
}

} // namespace qnvex
