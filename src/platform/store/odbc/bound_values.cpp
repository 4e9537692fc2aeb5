// The values that go to the server with a statement.

#include "platform/store/odbc/bound_values.h"

#include "platform/store/store.h"

namespace qnvex {

// Callers test for a null value first, as here a null text becomes an empty one.
QString textOf(const Value& value) {
    const QString text = value.is<bool>() ? value.toDecimal().toString() : value.toText();
    return text.isNull() ? QString("") : text;
}

// Takes one column out of values that lie row after row: with three columns, `first` 1 and `step`
// 3 pick the values 1, 4, 7 and so on.
QString arrayOf(std::span<const Value> values, size_t first, size_t step) {
    QString array("{");
    for (size_t at = first; at < values.size(); at += step) {
        if (at != first)
            array += u',';
        if (values[at].isNull()) {
            array += u"NULL";
            continue;
        }
        // Quoting each value keeps an empty text, or the word NULL as text, apart from a real
        // null.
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

std::string withParameters(std::string_view text, const std::function<std::string(int parameter)>& named) {
    std::string result;
    char quote = 0;
    for (int parameter = 0; const char c : text) {
        // A doubled quote inside a literal closes it and opens it again at once, so a question
        // mark after it still counts as text.
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '\'' || c == '"')
            quote = c;
        if (c == '?' && !quote)
            result += named(++parameter);
        else
            result += c;
    }
    return result;
}

Sql withValuesWritten(const Sql& sql) {
    const auto unmatched = [] { return StoreError(StoreError::Reason::other, "資料存取失敗 (參數個數不符)"); };
    // Holds the number of the last placeholder met, so too few parameters fail inside the callback
    // and too many after it.
    size_t found = 0;
    std::string text = withParameters(sql.text, [&](int parameter) {
        found = size_t(parameter);
        if (found > sql.parameters.size())
            throw unmatched();
        const Value& value = sql.parameters[size_t(parameter) - 1];
        if (value.isNull())
            return std::string("NULL");
        std::string literal = "E'";
        // Going by bytes is sound because no byte of a longer UTF-8 character equals a quote or
        // backslash. The text it's becomes E'it''s'.
        for (const char byte : textOf(value).toStdString()) {
            if (byte == '\'' || byte == '\\')
                literal += byte;
            literal += byte;
        }
        return literal += '\'';
    });
    if (found != sql.parameters.size())
        throw unmatched();
    return Sql{std::move(text)};
}

} // namespace qnvex
