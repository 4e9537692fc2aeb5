/*
 * Turns the text of an expression into a tree of Expression nodes and evaluates nothing. The
 * source is first cut into tokens closed by an end token. The parser walks them with a single
 * index, descending from the loosest operators to single operands and starting again from the
 * loosest inside brackets and lists. It never steps back, so every choice rests on the next token
 * alone, and one that does not fit throws an Error.
 */
#include "platform/report/expression/expression.h"

#include "platform/values/error.h"

namespace qnvex::report {
namespace {

// Quoted texts keep their quotes here. The parser compares tokens by text without looking at the
// kind, so the quotes are what tells the literal 'or' from the operator.
struct Token {
    enum class Kind { number, text, word, sign, end };

    Kind kind;
    QString text;
};

std::vector<Token> tokensOf(const QString& source) {
    // The groups are in the order of Token::Kind.
    static const QRegularExpression pattern(R"((\d+\.?\d*|\.\d+)|('[^']*'|"[^"]*"))"
                                            R"(|([\p{L}_][\p{L}\d_]*|\.(?i:and|or|not|t|f)\.)|(<=|>=|<>|!=|==|\S))");
    static const QHash<QString, QString> spellings{{"==", "="},    {"!=", "<>"},     {"!", "not"},    {".and.", "and"},
                                                   {".or.", "or"}, {".not.", "not"}, {".t.", "true"}, {".f.", "false"}};
    std::vector<Token> tokens;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(source)) {
        // Just one of the four groups matches, so its number less one is the kind: "<=" is group 4
        // and becomes 3, a sign. A new capturing group would shift this.
        const auto kind = Token::Kind(match.lastCapturedIndex() - 1);
        const QString word = match.captured().toLower();
        // Lower case and one spelling per operator: both ".AND." and "and" come out as "and".
        tokens.push_back({kind, kind == Token::Kind::text ? match.captured() : spellings.value(word, word)});
    }
    tokens.push_back({Token::Kind::end, {}});
    return tokens;
}

class Parser {
public:
    explicit Parser(QStringView source) : source_(source.trimmed().toString()), tokens_(tokensOf(source_)) {}

    Expression whole() {
        // Anything left over is an error, so "1 2" fails at the 2.
        Expression expression = operation(0);
        if (next().kind != Token::Kind::end)
            fail();
        return expression;
    }

private:
    // The level of the comparisons in loosestFirst, and it must follow that list. Starting there,
    // "not a = b and c" reads as (not (a = b)) and c.
    static constexpr int comparisons = 2;
    static constexpr int deepest = 100;

    // Always valid, because the end token is never consumed.
    const Token& next() const { return tokens_[at_]; }

    bool take(const char* text) {
        const bool found = next().text == QLatin1String(text);
        at_ += found;
        return found;
    }

    void expect(const char* text) {
        if (!take(text))
            fail();
    }

    [[noreturn]] void fail() const {
        throw Error(next().kind == Token::Kind::end ? QString("運算式「%1」不完整").arg(source_)
                                                    : QString("運算式「%1」在「%2」處有誤").arg(source_, next().text));
    }

    // Each level takes its operands from the next tighter one, and the loop groups to the left: 8
    // - 3 - 2 is (8 - 3) - 2.
    Expression operation(int level) {
        static const QList<QStringList> loosestFirst{
            {"or"}, {"and"}, {"=", "<>", "<", "<=", ">", ">="}, {"+", "-"}, {"*", "/", "%"}};
        if (level == loosestFirst.size())
            return operand();
        Expression left = operation(level + 1);
        while (loosestFirst[level].contains(next().text)) {
            const QString sign = tokens_[at_++].text;
            left = Expression::call(sign, {std::move(left), operation(level + 1)});
        }
        return left;
    }

    Expression operand() {
        // All nesting passes through here, so this one count bounds the recursion. It is restored
        // on return and on a throw.
        const QScopedValueRollback nested(depth_, depth_ + 1);
        if (depth_ > deepest)
            fail();
        if (take("not"))
            return Expression::call("not", {operation(comparisons)});
        // A leading minus becomes a subtraction from 0 and binds tighter than a product: -a * b is
        // (0 - a) * b.
        if (take("-"))
            return Expression::call("-", {Expression::of(0), operand()});
        if (take("+"))
            return operand();
        if (take("(")) {
            Expression inner = operation(0);
            expect(")");
            return inner;
        }
        if (next().kind == Token::Kind::number)
            return Expression::of(Decimal::leading(tokens_[at_++].text));
        if (next().kind == Token::Kind::text)
            return Expression::of(tokens_[at_++].text.sliced(1).chopped(1));
        return afterName(word());
    }

    // A bracket or a dot after the name decides the form: f(x) is a call, while t[k].c and t.c are
    // look-ups, the latter without keys.
    Expression afterName(const QString& name) {
        if (name == "true" || name == "false")
            return Expression::of(name == "true");
        if (take("("))
            return Expression::call(name, listUpTo(")"));
        if (next().text != "[" && next().text != ".")
            return Expression::named(name);
        Expression lookUp{.form = Expression::Form::lookUp, .name = name};
        if (take("["))
            lookUp.arguments = listUpTo("]");
        expect(".");
        lookUp.column = word();
        return lookUp;
    }

    QString word() {
        if (next().kind != Token::Kind::word)
            fail();
        return tokens_[at_++].text;
    }

    // The opener is already taken. An empty list is allowed, but "f(1,)" fails, since an operand
    // must follow the comma.
    std::vector<Expression> listUpTo(const char* closer) {
        std::vector<Expression> list;
        while (!take(closer)) {
            if (!list.empty())
                expect(",");
            list.push_back(operation(0));
        }
        return list;
    }

    QString source_;
    std::vector<Token> tokens_;
    size_t at_ = 0;
    int depth_ = 0;
};

} // namespace

Expression Expression::parse(QStringView text) {
    return Parser(text).whole();
}

} // namespace qnvex::report
