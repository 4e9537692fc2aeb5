#pragma once

#include "platform/report/expression/expression.h"
#include "platform/report/expression/functions.h"
#include "platform/report/rows.h"

namespace qnvex::report {

/// What expressions may use besides the fields of their rows.
struct Environment {
    using Keys = std::vector<std::pair<ColumnDef, Value>>;

    std::map<QString, Value> variables; // names are matched without regard to case
    Functions functions;                // added to the standard ones
    DateStyle dateStyle = DateStyle::era;
    /// For look-ups: the table of a name or null, and its first row with those values, of which only `columns` are
    /// read.
    std::function<const TableDef*(const QString& name)> findTable;
    std::function<std::optional<Row>(const TableDef&, const Keys&, const std::vector<ColumnDef>& columns)> findRow;
    /// The same for many values of one key at once: the first row of each of `values`, in their order.
    std::function<std::vector<std::optional<Row>>(
        const TableDef&, const ColumnDef& key, const std::vector<Value>& values, const std::vector<ColumnDef>& columns)>
        findRows;
    /// For look-ups that have asked for a good share of a table's codes: how many rows the table has, and each of its
    /// rows by the text of its key, of which only `columns` are read, in stored order.
    std::function<qint64(const TableDef&)> countRows;
    std::function<void(const TableDef&, const ColumnDef& key, const std::vector<ColumnDef>& columns,
                       const std::function<void(const QString& key, const Row&)>& take)>
        everyRow;
    /// The first rows, whose look-ups by a column of theirs are asked together wherever one of them is looked up: those
    /// that a list's columns are measured by, which its first page needs.
    int firstRowsLookedUpTogether = 0;
    /// When set, it makes up the values of unknown fields and of look-ups, for trying a layout without data.
    std::function<Value(const QString& name, int row)> sample;
};

/// Where in a report an expression is worked out.
struct Place {
    int row = 0;
    int begin = 0; // the rows that sum() and its kin cover
    int end = 0;
    int page = 1;
    int pageCount = 1;
};

using Formula = std::function<Value(const Place&)>;

/// Gives the names in expressions their meaning: first computed fields, then the rows' columns, then variables.
/// Environment and rows must outlive the scope, and the scope its formulas.
class Scope {
public:
    Scope(const Environment& environment, Rows rows);
    Scope(const Scope&) = delete;

    /// A computed field. It may hide a column, which its own expression can still read.
    void define(const QString& name, Expression expression);
    /// Throws Error for an unknown name, or a wrong number of arguments.
    Formula bind(const Expression& expression);
    /// Whether the expression reads every row that its place covers, as sum() and its kin do, itself or through the
    /// fields that it names: it can be worked out only once the place is whole.
    bool coversRows(const Expression& expression) const;
    /// Whether what is bound from now on prints where its page is known. Where it is not, the page number and the
    /// page count are refused rather than read as 1.
    void knowPage(bool known) { pageIsKnown_ = known; }

private:
    std::vector<Formula> bindAll(const std::vector<Expression>& expressions);
    Formula bindName(const QString& name);
    Formula bindCall(const Expression& call);
    /// Of the standard functions that choose among their arguments, a formula that works out only the arguments that
    /// it needs, so that a look-up in one that is not chosen costs nothing; nothing for any other function.
    Formula bindChoice(const Expression& call);
    /// Nothing when the function is not one that reads several rows.
    Formula bindOverRows(const Expression& call);
    Formula bindLookUp(const Expression& lookUp);
    Formula sampleOf(const QString& name) const;
    struct Found;
    /// Reads every row of the table into what was found, once the codes asked for make that cheaper than asking for
    /// the rest one by one, and leaves out of `values` those that it found.
    void readWholeWhenWorthIt(const TableDef& table, const ColumnDef& key, const std::vector<ColumnDef>& columns,
                              Found& found, std::vector<Value>& values) const;

    const Environment& environment_;
    Rows rows_;
    Functions functions_;
    std::map<QString, Value> variables_;
    std::map<QString, Expression> fields_;
    QStringList fieldsBeingBound_;
    bool pageIsKnown_ = true;
    /// The rows that the look-ups of a table by the same key columns found, by their key values; and the row last
    /// looked up, which the next look-up of the same keys takes without a search, as a line's goods item gives both its
    /// name and its unit.
    struct Found {
        QHash<QString, std::optional<Row>> rows;
        std::vector<Value> lastKeys;
        const std::optional<Row>* last = nullptr; // in `rows`, until a row is added
        qint64 asked = 0;                         // the codes asked for one by one
        std::optional<qint64> tableRows;
        bool whole = false; // every row of the table has been read
    };
    /// By table and key columns: the rows found, and the columns that the layout's look-ups read of them.
    std::map<QString, Found> foundRows_;
    std::map<QString, std::vector<ColumnDef>> lookedUpColumns_;
};

/// The column that a look-up into the table matches with the row's column of that name, when it names no key.
QString keyColumnOf(const TableDef& table);

/// Works out one expression without rows, such as a formula that a user typed. A division by zero gives null.
/// Throws Error for bad syntax and unknown names.
Value evaluate(QStringView expression, const Environment& environment);

} // namespace qnvex::report
