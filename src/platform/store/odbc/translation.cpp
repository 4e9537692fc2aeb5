// Rewrites our statements by a Dialect's patterns.

#include "platform/store/odbc/dialect.h"

#include <algorithm>
#include <cctype>

namespace qnvex {
namespace {

/// The same pattern for LIKE, with "!" as its escape.
QString likePattern(const QString& glob) {
    QString like;
    for (qsizetype at = 0; at < glob.size(); ++at) {
        const bool bracketed = glob[at] == u'[' && at + 2 < glob.size();
        const QChar c = glob[at + bracketed];
        if (!bracketed && (c == u'*' || c == u'?'))
            like += c == u'*' ? u'%' : u'_';
        else
            like += QStringView(u"%_[!").contains(c) ? QString("!") + c : c;
        at += bracketed ? 2 : 0;
    }
    return like;
}

class Translator {
public:
    Translator(const Dialect& dialect, const Sql& portable)
        : dialect_(dialect), rest_(portable.text), parameters_(portable.parameters) {}

    /// Up to the bracket that closes the present one, or for an argument also up to the next comma.
    Sql sequence(bool isArgument = false) {
        Sql sql;
        while (!rest_.empty() && rest_[0] != ')' && !(isArgument && rest_[0] == ',')) {
            if (skip("(")) {
                sql << "(" << sequence() << ")";
                skip(")");
            } else if (skip(" LIMIT ?")) {
                sql.text.erase(0, std::string_view("SELECT ").size());
                sql = filled(dialect_.limited, {sql, parameter()});
            } else if (skip(" GLOB ?")) {
                (sql << " LIKE ").bind(likePattern(nextValue().toText())) << " ESCAPE '!'";
            } else if (skip("/*unindexed*/+")) {
                // The server chooses its indexes for itself.
            } else if (skip("/*any*/")) {
                callOr("any", sql);
            } else if (skip("/*big5*/min(")) {
                sql << extreme(dialect_.leastText, "min({0})");
            } else if (skip("/*big5*/max(")) {
                sql << extreme(dialect_.greatestText, "max({0})");
            } else if (skip("/*grouped*/(")) {
                sql << marked(dialect_.groupedInTextOrder);
            } else if (skip("/*bytes*/(")) {
                sql << marked(dialect_.inBytes);
            } else if (skip("/*big5*/(")) {
                const Sql text = sequence();
                skip(")");
                sql << (dialect_.inTextOrder.empty() ? Sql{"("} << text << ")" : filled(dialect_.inTextOrder, {text}));
            } else if (skip("?")) {
                parameter(sql);
            } else if (!skip(" COLLATE big5") &&
                       !skip(" COLLATE binary")) { // the server's columns bring their own order
                callOr(token(), sql);
            }
        }
        return sql;
    }

private:
    bool skip(std::string_view text) {
        const bool found = rest_.starts_with(text);
        rest_.remove_prefix(found ? text.size() : 0);
        return found;
    }

    /// The text in the brackets that follow by the pattern, or as it stands where there is none.
    Sql marked(std::string_view pattern) {
        const Sql text = sequence();
        skip(")");
        return pattern.empty() ? Sql{"("} << text << ")" : filled(pattern, {text});
    }

    /// The least or the greatest of the texts in the brackets that follow, as the dialect gives it or else by `plain`.
    Sql extreme(std::string_view pattern, std::string_view plain) {
        const Sql texts = sequence();
        skip(")");
        return filled(pattern.empty() ? plain : pattern, {texts});
    }

    /// A word, a quoted name or text, or one other character.
    std::string_view token() {
        size_t size = 1;
        const auto inWord = [](char c) { return std::isalnum(quint8(c)) || c == '_'; };
        if (rest_[0] == '"' || rest_[0] == '\'')
            size = std::min(rest_.find(rest_[0], 1), rest_.size() - 1) + 1;
        else if (inWord(rest_[0]))
            size = std::ranges::find_if_not(rest_, inWord) - rest_.begin();
        return std::exchange(rest_, rest_.substr(size)).substr(0, size);
    }

    /// Appends the word, or the call of the function that it names in the dialect's words: most words are none, and go
    /// as they are, without a statement of their own.
    void callOr(std::string_view word, Sql& sql) {
        const auto function = std::ranges::find(dialect_.functions, word, &Dialect::Function::name);
        if (function == dialect_.functions.end() || !skip("(")) {
            sql.text += word;
            return;
        }
        std::vector<Sql> arguments;
        do
            arguments.push_back(sequence(true));
        while (skip(","));
        skip(")");
        sql << filled(function->pattern, arguments);
    }

    const Value& nextValue() {
        if (used_ == parameters_.size())
            throw StoreError(StoreError::Reason::other, "資料存取失敗 (參數個數不符)");
        return parameters_[used_++];
    }

    /// Numbers travel as their digits and are given a type here. A whole one must be able to use an integer's index.
    void parameter(Sql& sql) {
        const Value& value = nextValue();
        if (!value.is<Decimal>() && !value.is<bool>()) {
            sql.bind(value);
            return;
        }
        const Decimal number = value.toDecimal();
        const Decimal whole = number.truncated();
        if (number == whole && whole.units() == qint64(whole.units())) {
            sql.text += "CAST(? AS bigint)";
            sql.parameters.push_back(whole);
            return;
        }
        sql.text += dialect_.fraction;
        sql.parameters.push_back(number);
    }

    Sql parameter() {
        Sql sql;
        parameter(sql);
        return sql;
    }

    const Dialect& dialect_;
    std::string_view rest_;
    const std::vector<Value>& parameters_;
    size_t used_ = 0;
};

} // namespace

Sql filled(std::string_view pattern, const std::vector<Sql>& arguments) {
    Sql sql;
    for (size_t at = 0; (at = pattern.find('{')) != std::string_view::npos; pattern.remove_prefix(at + 3))
        sql << pattern.substr(0, at) << arguments.at(pattern[at + 1] - '0');
    sql << pattern;
    return sql;
}

Sql translated(const Dialect& dialect, const Sql& portable) {
    return Translator(dialect, portable).sequence();
}

} // namespace qnvex
