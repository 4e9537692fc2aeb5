// The values that go to the server with a statement.

#include "platform/store/odbc/bound_values.h"

#include "platform/store/store.h"

namespace qnvex {

QString textOf(const Value& value) {
    const QString text = value.is<bool>() ? value.toDecimal().toString() : value.toText();
    return text.isNull() ? QString("") : text;
}

QVariant bindable(const Value& value) {
    return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(textOf(value));
}

QString arrayOf(std::span<const Value> values, size_t first, size_t step) {
    QString array("{");
    for (size_t at = first; at < values.size(); at += step) {
        if (at != first)
            array += u',';
        if (values[at].isNull()) {
            array += u"NULL";
            continue;
        }
        array += u'"';
        for (const QChar c : textOf(values[at])) {
            if (c == u'"' || c == u'\\')
                array += u'\\';
            array += c;
        }
        array += u'"';
    }
    return array += u'}';
}

Sql withValuesWritten(const Sql& sql) {
    std::string text;
    text.reserve(sql.text.size() + sql.parameters.size() * 12);
    size_t used = 0;
    for (size_t at = 0; at < sql.text.size(); ++at) {
        const char c = sql.text[at];
        if (c == '\'' || c == '"') {
            const size_t end = std::min(sql.text.find(c, at + 1), sql.text.size() - 1);
            text.append(sql.text, at, end - at + 1);
            at = end;
            continue;
        }
        if (c != '?') {
            text += c;
            continue;
        }
        if (used == sql.parameters.size())
            throw StoreError(StoreError::Reason::other, "資料存取失敗 (參數個數不符)");
        const Value& value = sql.parameters[used++];
        if (value.isNull()) {
            text += "NULL";
            continue;
        }
        text += "E'";
        for (const char byte : textOf(value).toStdString()) {
            if (byte == '\'' || byte == '\\')
                text += byte;
            text += byte;
        }
        text += '\'';
    }
    if (used != sql.parameters.size())
        throw StoreError(StoreError::Reason::other, "資料存取失敗 (參數個數不符)");
    return Sql{std::move(text)};
}

} // namespace qnvex
