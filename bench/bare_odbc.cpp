// The least that a program pays to read rows over the server's driver: the statement sent as it is, each row fetched
// and each of its values taken as the text of UTF-16 units that a program's text is made of, nothing made of them.

#include "bare_odbc.h"

#include "platform/values/error.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif
#include <sqlext.h>

#include <QScopeGuard>

namespace qnvex::bench {

BareOdbc::BareOdbc(const QString& connection) {
    const auto ok = [](SQLRETURN result) { return SQL_SUCCEEDED(result); };
    if (!ok(SQLAllocHandle(SQL_HANDLE_ENV, nullptr, &environment_)) ||
        !ok(SQLSetEnvAttr(environment_, SQL_ATTR_ODBC_VERSION, SQLPOINTER(SQL_OV_ODBC3), 0)) ||
        !ok(SQLAllocHandle(SQL_HANDLE_DBC, environment_, &connection_)))
        throw Error("no ODBC environment");
    std::u16string text = connection.toStdU16String();
    if (!ok(SQLDriverConnectW(connection_, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()), SQLSMALLINT(text.size()),
                              nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
        throw Error("the bare program cannot reach the server");
}

BareOdbc::~BareOdbc() {
    SQLDisconnect(connection_);
    SQLFreeHandle(SQL_HANDLE_DBC, connection_);
    SQLFreeHandle(SQL_HANDLE_ENV, environment_);
}

qint64 BareOdbc::read(const QString& statement) {
    SQLHANDLE handle = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection_, &handle)))
        throw Error("no ODBC statement");
    const auto release = qScopeGuard([&] { SQLFreeHandle(SQL_HANDLE_STMT, handle); });
    std::u16string text = statement.toStdU16String();
    if (!SQL_SUCCEEDED(SQLExecDirectW(handle, reinterpret_cast<SQLWCHAR*>(text.data()), SQLINTEGER(text.size()))))
        throw Error("the bare statement failed");
    SQLSMALLINT columns = 0;
    SQLNumResultCols(handle, &columns);
    static char16_t units[65536];
    qint64 bytes = 0;
    while (SQL_SUCCEEDED(SQLFetch(handle))) {
        for (SQLUSMALLINT column = 1; column <= columns; ++column) {
            SQLLEN size = 0;
            SQLGetData(handle, column, SQL_C_WCHAR, units, sizeof units, &size);
            bytes += std::max<SQLLEN>(size, 0);
        }
    }
    return bytes;
}

} // namespace qnvex::bench
