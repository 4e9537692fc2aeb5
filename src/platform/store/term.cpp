/*
 * Builds SQL as text with its parameters beside it, so that a value travels with the question mark
 * that stands for it. Columns and values become terms, which carry a type, an aggregate flag and
 * the tables and columns they read; comparisons turn terms into conditions, and conditions join
 * into larger ones. The type decides late, when a term is compared or sorted, whether its SQL is
 * wrapped for exact numbers or for the Big5 order of texts. Marks written as SQL comments go along
 * in the text, so the exact spelling of a piece matters to the code that looks for it.
 */
#include "platform/store/term.h"

#include <algorithm>

namespace qnvex {
namespace {

using Type = Term::Type;

// The spelling matters: the OR of conditions recognises one that finds nothing by comparing its
// text with this.
constexpr std::string_view noRow = "1 = 0";

// The parameters follow in the order of the arguments, as their question marks do. An empty
// function name gives plain parentheses, which join() uses. The first argument is told by its
// address, so equal arguments still get their commas.
Sql call(std::string_view function, std::initializer_list<Sql> arguments) {
    Sql sql;
    sql << function << "(";
    for (const Sql& argument : arguments)
        sql << (&argument == arguments.begin() ? "" : ", ") << argument;
    sql << ")";
    return sql;
}

Sql exact(const Term& term) {
    return call("dec_exact", {term.sql()});
}

// The list starts with an empty item, so that a blank code matches whatever the list holds: "A,
// B,,C" gives "", "A", "B" and "C".
QStringList itemsOf(const QString& list) {
    QStringList items{QString()};
    for (const QString& item : list.split(u',', Qt::SkipEmptyParts))
        items << item.trimmed();
    return items;
}

} // namespace

Sql& Sql::operator<<(std::string_view more) {
    text += more;
    return *this;
}

// Text and parameters must grow together and in the same order: the engine gives the first
// question mark the first parameter, and so on.
Sql& Sql::operator<<(const Sql& more) {
    text += more.text;
    parameters.insert(parameters.end(), more.parameters.begin(), more.parameters.end());
    return *this;
}

// A quotation mark within a name is doubled, as SQL asks, so that it does not end the name: a"b is
// written "a""b".
Sql& Sql::operator<<(const Name& name) {
    const std::string_view view = name.view();
    text += '"';
    if (view.find('"') == std::string_view::npos)
        text += view;
    else
        for (const char c : view) {
            if (c == '"')
                text += c;
            text += c;
        }
    text += '"';
    return *this;
}

Sql& Sql::operator<<(const TableDef& table) {
    return *this << databaseMark(table.database) << table.name;
}

Sql& Sql::bind(Value value) {
    text += '?';
    parameters.push_back(std::move(value));
    return *this;
}

std::string databaseMark(const Name& database) {
    return "/*" + std::string(database.view()) + "*/";
}

// One part whose reads are unknown makes the whole unknown, even though the tables and columns
// listed so far are kept. Repeated entries are dropped, and the others stay in the order in which
// they first came.
Reads& Reads::operator+=(const Reads& other) {
    known = known && other.known;
    for (const Name& table : other.tables)
        if (std::ranges::find(tables, table) == tables.end())
            tables.push_back(table);
    for (const auto& column : other.columns)
        if (std::ranges::find(columns, column) == columns.end())
            columns.push_back(column);
    return *this;
}

// Without a table the column is written by its bare name, and its reads are unknown, since nothing
// here tells which table it comes from.
Term::Term(const ColumnDef& column)
    : Term(Sql(), column.kind == Kind::text || column.kind == Kind::memo ? Type::text : Type::plain, false,
           column.table.isEmpty() ? Reads::unknown()
                                  : Reads{.tables = {column.table}, .columns = {{column.table, column.name}}}) {
    if (!column.table.isEmpty())
        sql_ << column.table << ".";
    sql_ << column.name;
}

// SQL handed over as text is not parsed, so what it reads counts as unknown.
Term::Term(Sql sql, Type type, bool aggregate) : Term(std::move(sql), type, aggregate, Reads::unknown()) {}

Term::Term(Sql sql, Type type, bool aggregate, Reads reads)
    : sql_(std::move(sql)), type_(type), aggregate_(aggregate), reads_(std::move(reads)) {}

// In SQLite the result of a function or a CASE does not take over a column's collation, so a text
// names it again here. COLLATE binds tighter than the binary operators: the SQL passed in must be
// one closed expression, as a call or CASE ... END is.
Term Term::computed(Sql sql, Type type, bool aggregate, Reads reads) {
    if (type == Type::text)
        sql << " COLLATE big5";
    return Term(std::move(sql), type, aggregate, std::move(reads));
}

// A number with more digits than a double keeps is bound as its text and read back by dec_exact,
// and its type then makes a whole comparison exact. Other values are bound as they are. Neither
// reads a table, by which comparison() knows a bound.
Term Term::bound(Value value) {
    if (value.is<Decimal>() && !survivesDouble(value.toDecimal()))
        return Term(Sql{"dec_exact(?)", {value.toText()}}, Type::precise, false, {});
    const Type type = value.is<QString>() ? Type::text : Type::plain;
    return Term(Sql{"?", {std::move(value)}}, type, false, {});
}

Sql Term::sortable() const {
    return type_ == Type::precise ? exact(*this) : sql_;
}

Sql Term::ordered() const {
    return type_ == Type::text ? Sql{"/*big5*/("} << sql_ << ")" : sortable();
}

// A double keeps any 15 significant decimal digits, hence the limit of 10 to the 15th.
bool survivesDouble(const Decimal& number) {
    constexpr qint64 limit = 1'000'000'000'000'000;
    __int128 digits = number.abs().units();
    // Zeros at the end of the fraction carry nothing and are dropped first: 12345678901234.50 has
    // 1234567890123450 units, one digit too many, and passes as 123456789012345. The zeros of a
    // whole number are not dropped, as the scale is 0 by then.
    for (int scale = number.scale(); digits >= limit && scale > 0 && digits % 10 == 0; --scale)
        digits /= 10;
    return digits < limit;
}

Condition::Condition(Sql sql, Reads reads) : sql_(std::move(sql)) {
    if (!isAlways())
        conjuncts_.push_back({sql_, std::move(reads)});
}

// The constructor it delegates to knows nothing of bounds, so the mark is carried over afterwards.
Condition::Condition(const Conjunct& conjunct) : Condition(conjunct.sql, conjunct.reads) {
    if (!conjuncts_.empty())
        conjuncts_.front().bounds = conjunct.bounds;
}

Condition Condition::never() {
    return Condition(Sql{std::string(noRow)}, {});
}

Reads Condition::reads() const {
    Reads reads;
    for (const Conjunct& conjunct : conjuncts_)
        reads += conjunct.reads;
    return reads;
}

// Joining c by AND to (a) AND (b) gives (a) AND (b) AND (c); joining d to that by OR first wraps
// the whole: ((a) AND (b) AND (c)) OR (d).
void Condition::join(std::string_view word, const Condition& other) {
    // A chain stays flat, because parsers allow little nesting.
    Sql sql = word == joinedBy_ ? sql_ : call("", {sql_});
    sql << word << "(" << other.sql_ << ")";
    sql_ = std::move(sql);
    joinedBy_ = word;
    // Under AND each conjunct must hold by itself, so they stay apart with their own reads and
    // bounds. Under OR no side must hold alone: the whole becomes one conjunct that reads what
    // both sides read. The reads are gathered before the old conjuncts are replaced.
    if (word == " AND ") {
        conjuncts_.insert(conjuncts_.end(), other.conjuncts_.begin(), other.conjuncts_.end());
    } else {
        Reads reads = this->reads();
        reads += other.reads();
        conjuncts_ = {{sql_, std::move(reads)}};
    }
}

Condition& Condition::operator&=(const Condition& other) {
    if (isAlways())
        *this = other;
    else if (!other.isAlways())
        join(" AND ", other);
    return *this;
}

// A condition that always holds swallows the other side, and one that never holds gives way to it,
// so alternatives can be collected starting from never().
Condition& Condition::operator|=(const Condition& other) {
    if (other.isAlways() || sql_.text == noRow)
        *this = other;
    else if (!isAlways())
        join(" OR ", other);
    return *this;
}

Condition operator&&(Condition a, const Condition& b) {
    return a &= b;
}

Condition operator||(Condition a, const Condition& b) {
    return a |= b;
}

Condition operator!(const Condition& condition) {
    return condition.isAlways() ? Condition::never() : Condition(call("NOT ", {condition.sql()}), condition.reads());
}

namespace {

// Both the sign to SQLite and the mark by which comparison() knows such a column, so it must stand
// at the very start of the term's SQL.
constexpr std::string_view unindexedMark = "/*unindexed*/+";

/// A bound of ASCII characters alone, which a text compares with in the order of its Big5 codes exactly as it does by
/// its bytes: every other character, in either, begins with a byte above all of ASCII's.
bool isAsciiBound(const Term& term) {
    if (term.sql().text != "?" || term.sql().parameters.size() != 1)
        return false;
    const QString text = term.sql().parameters.front().toText();
    return std::ranges::all_of(text, [](QChar c) { return c.unicode() > 0 && c.unicode() < 0x80; });
}

} // namespace

Condition comparison(const Term& a, std::string_view relation, const Term& b) {
    const bool precise = a.type() == Type::precise || b.type() == Type::precise;
    // Equality goes by the characters, a bound on a text by the order.
    const bool ranged = relation != "=" && relation != "<>" && a.type() == Type::text && b.type() == Type::text;
    // A column that no index is to serve, against a bound in ASCII, compares by its bytes: a server need not work out
    // the order of every row that it reads.
    const bool inBytes = ranged && a.sql().text.starts_with(unindexedMark) && isAsciiBound(b);
    // Exactness comes first: when either side is precise, both go through dec_exact, so that they
    // are compared in the same form.
    const auto side = [&](const Term& term) {
        if (precise)
            return exact(term);
        if (inBytes)
            return &term == &a ? Sql{"/*bytes*/("} << term.sql() << ")" : term.sql();
        return ranged ? term.ordered() : term.sql();
    };
    Sql sql = side(a);
    sql << " " << relation << " " << side(b);
    Reads reads = a.reads();
    reads += b.reads();
    Condition condition(std::move(sql), std::move(reads));
    // A bound is a range against something that reads no table: quantity >= 5 is one, while
    // quantity = 5 or a range between two columns is not. The SQL is never empty here, so there is
    // a first conjunct to mark.
    condition.conjuncts_.front().bounds =
        relation != "=" && relation != "<>" && b.reads().known && b.reads().tables.empty();
    return condition;
}

// The operation must be one of the four characters, whose place picks the function: '*' stands at
// 2 and gives dec_mul. The result is precise even from plain operands, so later comparisons of it
// are exact.
Term arithmetic(const Term& a, char operation, const Term& b) {
    constexpr std::string_view functions[] = {"dec_add", "dec_sub", "dec_mul", "dec_div"};
    Reads reads = a.reads();
    reads += b.reads();
    return Term(call(functions[std::string_view("+-*/").find(operation)], {a.sql(), b.sql()}), Type::precise,
                a.isAggregate() || b.isAggregate(), std::move(reads));
}

Condition between(const Term& term, const Value& from, const Value& to) {
    return term >= from && term <= to;
}

// A blank end leaves its side open, unlike in between(), which compares with it; two blank ends
// give a condition that always holds. Both ends are included.
Condition within(const Term& term, const Value& from, const Value& to) {
    return (from.isBlank() ? Condition() : term >= from) && (to.isBlank() ? Condition() : term <= to);
}

Term unindexed(const ColumnDef& column) {
    // SQLite takes a column under the unary plus for the column, with its collation, but uses no index for it. A
    // server plans by its own statistics, and its translation drops the mark.
    const Term plain(column);
    return Term(Sql{std::string(unindexedMark)} << plain.sql(), plain.type(), false, plain.reads());
}

Condition startsWith(const Term& term, const QString& prefix) {
    if (prefix.isEmpty())
        return {};
    // The range finds the rows by an index. A server's order may put letters of either case in it.
    return term >= prefix && term < prefixEnd(prefix) &&
           Condition(call("instr", {term.sql(), Term(prefix).sql()}) << " = 1", term.reads());
}

QString prefixEnd(const QString& prefix) {
    // The last code point sorts after every character, and is not one itself.
    return prefix + QStringView(QChar::fromUcs4(QChar::LastValidCodePoint)).toString();
}

Condition contains(const Term& term, const QString& part) {
    return part.isEmpty() ? Condition()
                          : Condition(call("instr", {term.sql(), Term(part).sql()}) << " > 0", term.reads());
}

// No values means no row, not every row. Each value takes a parameter of its own, and for a
// precise term each is wrapped like the term itself, or equal numbers could differ in form.
Condition oneOf(const Term& term, const std::vector<Value>& values) {
    if (values.empty())
        return Condition::never();
    Sql sql = term.sortable();
    for (const Value& value : values)
        sql << (&value == values.data() ? " IN (" : ", ")
            << (term.type() == Type::precise ? exact(value) : Sql{"?", {value}});
    return Condition(sql << ")", term.reads());
}

Condition oneOf(const Term& term, const QStringList& values) {
    return oneOf(term, std::vector<Value>(values.begin(), values.end()));
}

// The same test in memory as admitting() puts into SQL, so the two must change together. With the
// list "101,205" the code "01" passes as a substring but not as a whole item.
bool DataGroups::admits(const QString& code, GroupTest test) const {
    if (!restricted)
        return true;
    return test == GroupTest::substring ? list.contains(code.trimmed()) : itemsOf(list).contains(code.trimmed());
}

Condition DataGroups::admitting(const Term& code, GroupTest test) const {
    if (!restricted)
        return {};
    const Term trimmed(call("ltrim", {code.sql()}), Type::plain, false, code.reads());
    if (test == GroupTest::wholeItem)
        return oneOf(trimmed, itemsOf(list));
    return code == "" || Condition(call("instr", {Term(list).sql(), trimmed.sql()}) << " > 0", trimmed.reads());
}

namespace sql {

Term round(const Term& number, int decimals) {
    return Term(call("dec_round", {number.sql(), Term(decimals).sql()}), Type::precise, number.isAggregate(),
                number.reads());
}

Term upper(const Term& text) {
    return Term::computed(call("upper", {text.sql()}), Type::text, text.isAggregate(), text.reads());
}

// A condition that always holds has no SQL to stand after WHEN, so the first term is returned
// alone. The result takes the greater of the two types, which makes the order of Type's values
// matter.
Term choose(const Condition& condition, const Term& then, const Term& otherwise) {
    if (condition.isAlways())
        return then;
    Sql sql;
    sql << "CASE WHEN " << condition.sql() << " THEN " << then.sql() << " ELSE " << otherwise.sql() << " END";
    Reads reads = condition.reads();
    reads += then.reads();
    reads += otherwise.reads();
    return Term::computed(std::move(sql), std::max(then.type(), otherwise.type()),
                          then.isAggregate() || otherwise.isAggregate(), std::move(reads));
}

Term sum(const Term& number) {
    return Term(call("dec_sum", {number.sql()}), Type::precise, true, number.reads());
}

// Of texts, in the order of their Big5 codes, as they order by.
Term min(const Term& term) {
    // Precise numbers are compared as dec_exact gives them, and the result keeps the type of the
    // term, so it is sorted and compared the same way afterwards.
    return Term::computed(call(term.type() == Term::Type::text ? "/*big5*/min" : "min", {term.sortable()}), term.type(),
                          true, term.reads());
}

Term max(const Term& term) {
    return Term::computed(call(term.type() == Term::Type::text ? "/*big5*/max" : "max", {term.sortable()}), term.type(),
                          true, term.reads());
}

Term count() {
    return Term(Sql{"count(*)"}, Type::plain, true, {});
}

// A literal to be written into SQL, not bound: 0 for numbers, integers and logical values, and an
// empty text for any other kind.
std::string_view blank(Kind kind) {
    return kind == Kind::number || kind == Kind::integer || kind == Kind::logical ? "0" : "''";
}

} // namespace sql

} // namespace qnvex
