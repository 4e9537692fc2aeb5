// The rows of a server's answer as the store's values.

#include "platform/store/odbc/rows.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif
#include <sqlext.h>

namespace qnvex {
namespace {

ColumnDef columnOf(const QSqlField& field) {
    constexpr int mostDecimals = 10;
    const Name name(field.name().left(Name::maxLength));
    switch (field.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return memoColumn(name);
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return dateColumn(name);
    default:
        return numberColumn(name, 40, mostDecimals);
    }
}

/// The number that the digits give, without the zeros with which the server fills a result up to the decimals that it
/// computed with.
Decimal numberOf(QStringView digits) {
    if (digits.contains(u'.')) {
        while (digits.endsWith(u'0'))
            digits.chop(1);
        if (digits.endsWith(u'.'))
            digits.chop(1);
    }
    return Decimal::leading(digits);
}

Decimal numberOf(std::string_view digits) {
    std::array<char16_t, 128> units;
    if (digits.size() > units.size())
        return numberOf(QString::fromLatin1(digits));
    std::ranges::copy(digits, units.begin());
    return numberOf(QStringView(units.data(), qsizetype(digits.size())));
}

Value valueOf(const QVariant& held, const ColumnDef& column) {
    if (held.isNull())
        return {};
    if (column.kind == Kind::date)
        return Date(held.toDate());
    if (column.kind == Kind::memo)
        return held.toString();
    return numberOf(held.toString());
}

} // namespace

std::vector<ColumnDef> columnsOf(const QSqlQuery& result) {
    const QSqlRecord record = result.record();
    std::vector<ColumnDef> columns;
    for (int index = 0; index < record.count(); ++index)
        columns.push_back(columnOf(record.field(index)));
    return columns;
}

namespace {

/// Each value of a row read straight from the driver, as Qt's driver would read it but at one call of the driver a
/// value: Qt's asks each text and number first for its length, which the driver manager refuses with a diagnostic of
/// its own, and that cost most of the time of a row. Texts come as UTF-16, numbers as their digits, both in pieces
/// where they are longer than the room kept for them.
class RowReader {
public:
    /// None where a column is of a type that only Qt's driver reads, or where the driver is not ODBC's.
    static std::optional<RowReader> of(const QSqlQuery& result) {
        const QVariant handle = result.result()->handle();
        if (handle.metaType() != QMetaType::fromType<SQLHANDLE>() || !handle.value<SQLHANDLE>())
            return std::nullopt;
        const QSqlRecord record = result.record();
        std::vector<Kind> kinds;
        for (int index = 0; index < record.count(); ++index) {
            switch (record.field(index).metaType().id()) {
            case QMetaType::QString:
                kinds.push_back(Kind::memo);
                break;
            // Read by Qt as digits, or as a whole number whose digits they are.
            case QMetaType::Double:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                kinds.push_back(Kind::number);
                break;
            default:
                return std::nullopt;
            }
        }
        return RowReader(handle.value<SQLHANDLE>(), std::move(kinds));
    }

    /// The values of the row that the statement has just fetched, each column read once, in order; false, with
    /// `error` said, where the driver could not give one.
    bool read(std::vector<Value>& row, QSqlError& error) {
        row.reserve(kinds_.size());
        for (SQLUSMALLINT column = 1; const Kind kind : kinds_) {
            std::optional<Value> value = kind == Kind::memo ? text(column++) : number(column++);
            if (!value) {
                error = unreadable();
                return false;
            }
            row.push_back(*std::move(value));
        }
        return true;
    }

private:
    RowReader(SQLHANDLE statement, std::vector<Kind> kinds) : statement_(statement), kinds_(std::move(kinds)) {}

    /// The text, null, or nothing where the driver failed.
    std::optional<Value> text(SQLUSMALLINT column) {
        QString text;
        for (SQLLEN size = 0;;) {
            const SQLRETURN result =
                SQLGetData(statement_, column, SQL_C_WCHAR, units_.data(), SQLLEN(sizeof units_), &size);
            if (result == SQL_NO_DATA)
                return text;
            if (!SQL_SUCCEEDED(result))
                return std::nullopt;
            if (size == SQL_NULL_DATA)
                return Value();
            // Whole, or as much as the room holds before the terminating zero, the rest coming with the next call.
            const qsizetype room = qsizetype(units_.size()) - 1;
            const bool whole = size != SQL_NO_TOTAL && size / 2 <= room;
            const qsizetype units = whole ? qsizetype(size / 2) : room;
            if (whole && text.isEmpty())
                return QString(reinterpret_cast<const QChar*>(units_.data()), units);
            text.append(reinterpret_cast<const QChar*>(units_.data()), units);
            if (whole)
                return text;
        }
    }

    std::optional<Value> number(SQLUSMALLINT column) {
        std::string digits;
        for (SQLLEN size = 0;;) {
            const SQLRETURN result =
                SQLGetData(statement_, column, SQL_C_CHAR, bytes_.data(), SQLLEN(sizeof bytes_), &size);
            if (result == SQL_NO_DATA)
                return numberOf(digits);
            if (!SQL_SUCCEEDED(result))
                return std::nullopt;
            if (size == SQL_NULL_DATA)
                return Value();
            const size_t room = bytes_.size() - 1;
            const bool whole = size != SQL_NO_TOTAL && size_t(size) <= room;
            const size_t length = whole ? size_t(size) : room;
            if (whole && digits.empty())
                return numberOf(std::string_view(bytes_.data(), length));
            digits.append(bytes_.data(), length);
            if (whole)
                return numberOf(digits);
        }
    }

    /// What the driver said, for the failure of the query.
    QSqlError unreadable() const {
        SQLWCHAR state[6] = {};
        std::array<SQLWCHAR, 512> message{};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLGetDiagRecW(SQL_HANDLE_STMT, statement_, 1, state, &native, message.data(), SQLSMALLINT(message.size()),
                       &length);
        const auto text = [](const SQLWCHAR* units, qsizetype size) {
            return QString::fromUtf16(reinterpret_cast<const char16_t*>(units), size);
        };
        return QSqlError("Unable to fetch a value",
                         text(message.data(), std::clamp<qsizetype>(length, 0, qsizetype(message.size()) - 1)),
                         QSqlError::StatementError, text(state, 5));
    }

    SQLHANDLE statement_;
    std::vector<Kind> kinds_;
    std::array<char16_t, 2048> units_{};
    std::array<char, 128> bytes_{};
};

} // namespace

/// All of them at once: a server runs one statement at a time, and a visitor may have further ones. A value that the
/// driver could not give ends them, and says why in `error`.
std::vector<std::vector<Value>> rowsOf(QSqlQuery& result, QSqlError& error) {
    std::vector<std::vector<Value>> rows;
    if (!result.isSelect())
        return rows;
    if (std::optional<RowReader> reader = RowReader::of(result)) {
        while (result.next() && reader->read(rows.emplace_back(), error)) {
        }
        return rows;
    }
    const std::vector<ColumnDef> columns = columnsOf(result);
    while (result.next()) {
        auto& row = rows.emplace_back();
        for (int index = 0; const ColumnDef& column : columns)
            row.push_back(valueOf(result.value(index++), column));
    }
    return rows;
}

} // namespace qnvex
