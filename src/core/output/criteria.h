#pragma once

#include "platform/store/query.h"

#include <functional>
#include <map>
#include <set>

namespace qnvex {

/// The entries that stand beside a column's own in a row of criteria.
ColumnDef rangeEnd(const ColumnDef& column);
ColumnDef codeList(const ColumnDef& column);
inline constexpr auto withHistory = logicalColumn("history");
/// Which lines of orders a report takes: 1 those delivered in full, 2 those still open, 3 every one.
inline constexpr auto deliveryState = integerColumn("ptype");

/// Where documents are on file: live, or carried forward to their twins in history.
enum class Filed { live, carriedForward };
/// The table that holds `live`'s documents filed so: `live` itself, or its twin carried forward, which keeps the same
/// columns under another name and is read under the live table's (`from(filedIn(outp::table, filed),
/// outp::table.name)`). The twin is the catalogue's (`historyTwin`); a table without one has no documents carried
/// forward.
const TableDef& filedIn(const TableDef& live, Filed filed);

/// What was entered in a report form or a query dialog. Entries go by the name of the column that they were declared
/// from, and give conditions on that column, or on another where `on` is given. A blank entry restricts nothing.
class Criteria {
public:
    /// `historyAsked` is set when history() or tables() is asked.
    explicit Criteria(Row entries, std::shared_ptr<bool> historyAsked = std::make_shared<bool>(false))
        : entries_(std::move(entries)), historyAsked_(std::move(historyAsked)) {}

    template <class T>
    T operator[](const Column<T>& column) const {
        return entries_[column];
    }
    /// The second box of a range; the first is the column's own entry.
    template <class T>
    T end(const Column<T>& column) const {
        return entries_.value(rangeEnd(column).name).template to<T>();
    }
    bool isFilled(const ColumnDef& column) const { return !entries_.value(column.name).isBlank(); }
    QStringList codes(const ColumnDef& column) const;
    /// Whether 參考歷史 is ticked. A form that shows the box asks this or reads through filings(), tables() or the
    /// history reader: one that does neither reads the live tables alone, and the forms' sweep finds it.
    bool history() const {
        *historyAsked_ = true;
        return entries_.has(withHistory.name) && entries_[withHistory];
    }
    /// The same, for what the box switches besides the tables that a reading takes: a page that says whether it counts
    /// the documents carried forward (`lHistory`), the costing that follows it, and the movements' filter, whose reader
    /// takes the twins of its sources and leaves out the openings that stand for them. A reading of documents takes
    /// its tables from filings() or tables(), or reads through the history reader (`gathering.h`).
    bool historyTicked() const { return history(); }
    /// Where the documents to read are filed: live, and carried forward as well where 參考歷史 is ticked.
    std::vector<Filed> filings() const {
        return history() ? std::vector{Filed::live, Filed::carriedForward} : std::vector{Filed::live};
    }
    /// The tables to read: `live`, and its twin carried forward as well where 參考歷史 is ticked.
    std::vector<const TableDef*> tables(const TableDef& live) const {
        std::vector<const TableDef*> tables;
        for (const Filed filed : filings())
            tables.push_back(&filedIn(live, filed));
        return tables;
    }
    /// The same of a pair that a caller keeps together, as a side of the sales lines keeps its live and carried lines.
    std::vector<const TableDef*> tables(const TableDef& live, const TableDef& carriedForward) const {
        return history() ? std::vector{&live, &carriedForward} : std::vector{&live};
    }
    const Row& entries() const { return entries_; }
    /// The same criteria with the column's range from `first` to `last`.
    Criteria withRange(const ColumnDef& column, const Value& first, const Value& last) const {
        Criteria narrowed = *this;
        narrowed.entries_.set(column, first).set(rangeEnd(column), last);
        return narrowed;
    }

    Condition range(const ColumnDef& column, const std::optional<Term>& on = {}) const;
    /// The range where the form has one, and never a blank code then; the value of its one box where it has a box
    /// alone; and nothing where it has neither: as a list with a box for one project serves, under a range of
    /// projects, as the list of each of them, which a document of no project is not in.
    Condition oneOrRange(const ColumnDef& column, const std::optional<Term>& on = {}) const {
        if (entries_.has(rangeEnd(column).name))
            return range(column, on) && on.value_or(column) != "";
        return entries_.has(column.name) ? equals(column, on) : Condition();
    }
    Condition equals(const ColumnDef& column, const std::optional<Term>& on = {}) const;
    Condition contains(const ColumnDef& column, const std::optional<Term>& on = {}) const;
    Condition startsWith(const ColumnDef& column, const std::optional<Term>& on = {}) const;
    Condition listed(const ColumnDef& column, const std::optional<Term>& on = {}) const;
    /// The document kind chosen by name (`tkind.tkindname`), cut to the width that `column` stores of it, as a document
    /// keeps as much of its kind's name as fits.
    Condition ofKind(const Column<QString>& column) const;
    /// Within the column's range and on its list of codes.
    Condition chosen(const ColumnDef& column) const { return range(column) && listed(column); }
    /// A range whose blank end is a limit like any other, where range() leaves it open.
    Condition between(const ColumnDef& column, const std::optional<Term>& on = {}) const;
    /// The lines that the delivery state asks for, by what was ordered and what has gone out. A line that went out
    /// beyond its quantity is neither delivered nor open, and comes only with every line.
    Condition delivery(const Term& ordered, const Term& shipped) const;
    /// The delivery state in words: 已交, 未交 or 全部.
    QString deliveryCaption() const;

    /// The query with only those of its columns that the chosen layout reads and those that the report's own code
    /// `needs`; the query as it stands when every column is wanted.
    Query narrowed(const Query& query, const std::vector<ColumnDef>& needs) const;

    /// The key that the form was opened with: the number of the document to print.
    QString key;
    bool seesPrices = true;
    /// The form's `p…` properties, as a site's script left them.
    std::map<QString, Value> switches;
    /// Gives the names, in lower case, that the chosen layout reads. Null when the rows are wanted whole: as by an
    /// export, which hands them to a site's script, or by the layout editor, which lays them out with a text being
    /// edited.
    std::function<std::set<QString>()> layoutReads;

private:
    Row entries_;
    std::shared_ptr<bool> historyAsked_;
};

} // namespace qnvex
