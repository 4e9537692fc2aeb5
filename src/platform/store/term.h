#pragma once

// Pieces of queries, written as C++ expressions over columns. Values are always bound, never pasted, and arithmetic
// is exact: `outp::ctmno == code && outp::tamount - outp::moneypay > 0`.

#include "platform/store/definitions.h"

#include <QStringList>

#include <string>
#include <vector>

namespace qnvex {

/// SQL text with a "?" for each parameter.
struct Sql {
    std::string text;
    std::vector<Value> parameters;

    Sql& operator<<(std::string_view more);
    Sql& operator<<(const char* more) { return *this << std::string_view(more); }
    Sql& operator<<(const Sql& more);
    /// Appends the name in quotes.
    Sql& operator<<(const Name& name);
    /// Appends the table's name, marked with its database.
    Sql& operator<<(const TableDef& table);
    /// Appends a "?" for the value.
    Sql& bind(Value value);
};

/// The comment before a table's name by which a connection knows the tables of a database that lies elsewhere.
std::string databaseMark(const Name& database);

/// The tables, by the names that a query gives them, whose columns a term or a condition reads. Not `known` where its
/// SQL was written out whole, or names a column without its table, as a subquery does.
struct Reads {
    std::vector<Name> tables;
    /// The columns of those tables that it reads, each by its table's name there and its own.
    std::vector<std::pair<Name, Name>> columns;
    bool known = true;

    static Reads unknown() { return {.known = false}; }
    Reads& operator+=(const Reads& other);
};

/// A column, a value, or something computed from them.
class Term {
public:
    /// What it takes to compare the term rightly.
    enum class Type {
        plain,
        text,    // in Big5 order
        precise, // a number that may have more digits than a column holds
    };

    Term(const ColumnDef& column);
    template <class T>
    requires std::constructible_from<Value, T> Term(T value) : Term(bound(Value(std::move(value)))) {}
    /// SQL written out whole, of which nothing is known but its type.
    explicit Term(Sql sql, Type type = Type::plain, bool aggregate = false);
    /// SQL that reads what `reads` says.
    Term(Sql sql, Type type, bool aggregate, Reads reads);
    /// The same for SQL that computes something: a computed text does not inherit the order of its columns.
    static Term computed(Sql sql, Type type, bool aggregate = false, Reads reads = Reads::unknown());

    const Sql& sql() const { return sql_; }
    const Reads& reads() const { return reads_; }
    Type type() const { return type_; }
    bool isAggregate() const { return aggregate_; }
    /// The form to group by.
    Sql sortable() const;
    /// The form to order by and to compare with a bound: a text in the order of its Big5 codes on every engine.
    Sql ordered() const;

private:
    static Term bound(Value value);

    Sql sql_;
    Type type_;
    bool aggregate_;
    Reads reads_;
};

/// Whether the number has at most 15 significant digits.
bool survivesDouble(const Decimal& number);

/// A test on a row. The default one passes every row, so that conditions can be collected with `&=`.
class Condition {
public:
    /// One of the tests that a condition's top joins with AND, and what it reads.
    struct Conjunct {
        Sql sql;
        Reads reads;
        /// Whether it compares what it reads with a value by <, <=, > or >=: a bound of a range in the order of what it
        /// reads, as an index in that order finds it.
        bool bounds = false;
    };

    Condition() = default;
    /// SQL written out whole, of which nothing is known.
    explicit Condition(Sql sql) : Condition(std::move(sql), Reads::unknown()) {}
    Condition(Sql sql, Reads reads);
    explicit Condition(const Conjunct& conjunct);
    static Condition never();

    bool isAlways() const { return sql_.text.empty(); }
    const Sql& sql() const { return sql_; }
    /// The tests that must all hold, none of them itself an AND; none for a condition that always holds.
    const std::vector<Conjunct>& conjuncts() const { return conjuncts_; }
    /// What the whole condition reads.
    Reads reads() const;

    Condition& operator&=(const Condition& other);
    Condition& operator|=(const Condition& other);

private:
    friend Condition comparison(const Term& a, std::string_view relation, const Term& b);
    void join(std::string_view word, const Condition& other);

    Sql sql_;
    std::string_view joinedBy_;
    std::vector<Conjunct> conjuncts_;
};

Condition operator&&(Condition a, const Condition& b);
Condition operator||(Condition a, const Condition& b);
Condition operator!(const Condition& condition);

/// Operators build SQL only when a column or a term takes part.
template <class T>
concept Queryable = std::derived_from<T, ColumnDef> || std::same_as<T, Term>;
template <class A, class B>
concept QueryOperands =
    (Queryable<A> || Queryable<B>)&&std::constructible_from<Term, const A&>&& std::constructible_from<Term, const B&>;

Condition comparison(const Term& a, std::string_view relation, const Term& b);
Term arithmetic(const Term& a, char operation, const Term& b);

// clang-format off
template <class A, class B> requires QueryOperands<A, B> Condition operator==(const A& a, const B& b) { return comparison(a, "=", b); }
template <class A, class B> requires QueryOperands<A, B> Condition operator!=(const A& a, const B& b) { return comparison(a, "<>", b); }
template <class A, class B> requires QueryOperands<A, B> Condition operator<(const A& a, const B& b) { return comparison(a, "<", b); }
template <class A, class B> requires QueryOperands<A, B> Condition operator<=(const A& a, const B& b) { return comparison(a, "<=", b); }
template <class A, class B> requires QueryOperands<A, B> Condition operator>(const A& a, const B& b) { return comparison(a, ">", b); }
template <class A, class B> requires QueryOperands<A, B> Condition operator>=(const A& a, const B& b) { return comparison(a, ">=", b); }
template <class A, class B> requires QueryOperands<A, B> Term operator+(const A& a, const B& b) { return arithmetic(a, '+', b); }
template <class A, class B> requires QueryOperands<A, B> Term operator-(const A& a, const B& b) { return arithmetic(a, '-', b); }
template <class A, class B> requires QueryOperands<A, B> Term operator*(const A& a, const B& b) { return arithmetic(a, '*', b); }
template <class A, class B> requires QueryOperands<A, B> Term operator/(const A& a, const B& b) { return arithmetic(a, '/', b); }
// clang-format on

/// Both ends included.
Condition between(const Term& term, const Value& from, const Value& to);
/// The same, but a blank end is open.
Condition within(const Term& term, const Value& from, const Value& to);
/// The column, in its own order, but out of reach of its indexes: a condition on it that admits rows spread over the
/// whole file is quicker read in the file's order than through the index, which visits each page many times.
Term unindexed(const ColumnDef& column);
/// Case-sensitive, without wildcards. A prefix match on an indexed column uses the index.
Condition startsWith(const Term& term, const QString& prefix);
/// The end of a prefix match by range: above every text that starts with `prefix`, below every later one.
QString prefixEnd(const QString& prefix);
Condition contains(const Term& term, const QString& part);
Condition oneOf(const Term& term, const std::vector<Value>& values);
Condition oneOf(const Term& term, const QStringList& values);

/// The data groups whose rows a user may see. A row without a group is seen by every user.
struct DataGroups {
    bool restricted = false;
    QString list = "DBUSER"; // comma-separated

    bool admits(const QString& code, GroupTest test = GroupTest::substring) const;
    Condition admitting(const Term& code, GroupTest test = GroupTest::substring) const;
};

namespace sql {

Term round(const Term& number, int decimals);
Term upper(const Term& text);
Term choose(const Condition& condition, const Term& then, const Term& otherwise);

// Aggregates. Over no rows they give the blank of the column that receives them.
Term sum(const Term& number);
Term min(const Term& term);
Term max(const Term& term);
Term count();

/// The literal for the blank of a kind.
std::string_view blank(Kind kind);

} // namespace sql

} // namespace qnvex
