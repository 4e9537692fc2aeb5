// How a Query is written as SQL.

#include "platform/store/query.h"

#include "platform/store/store.h"

#include <algorithm>
#include <ranges>

namespace qnvex {
namespace {

Term orBlank(const Term& term, Kind kind) {
    return Term::computed(Sql{"COALESCE("} << term.sql() << ", " << sql::blank(kind) << ")", term.type(),
                          term.isAggregate());
}

std::vector<Term> termsOf(const std::vector<ColumnDef>& columns, const auto& termOf) {
    std::vector<Term> terms;
    std::ranges::transform(columns, std::back_inserter(terms), termOf);
    return terms;
}

/// In a grouped query, a term that is neither a group nor an aggregate is taken from one of the group's rows.
Term ofGroup(const Term& term, const std::vector<Term>& groups) {
    const auto same = [&](const Term& group) { return group.sql().text == term.sql().text; };
    const bool namesColumn = term.sql().text.find('"') != std::string::npos;
    if (groups.empty() || term.isAggregate() || !namesColumn || std::ranges::any_of(groups, same))
        return term;
    return Term(Sql{"/*any*/("} << term.sql() << ")", term.type());
}

/// Where the bracket at `open` closes, past the brackets within it and the texts that it quotes; the text's end where
/// it does not.
size_t closingOf(const std::string& text, size_t open) {
    size_t end = open, depth = 0;
    for (char quote = 0; end < text.size(); ++end) {
        const char c = text[end];
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '\'' || c == '"')
            quote = c;
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            break;
    }
    return end;
}

/// Where the subquery around `at` ends, where it reads a table of its own under `alias`: its columns there are its
/// own, not those of the outer query's table of that alias. `at` where there is none.
size_t endOfOwnSubquery(const std::string& text, size_t at, const std::string& alias) {
    constexpr std::string_view opening = "(SELECT ";
    for (size_t start = text.rfind(opening, at); start != std::string::npos;
         start = start == 0 ? std::string::npos : text.rfind(opening, start - 1)) {
        const size_t end = closingOf(text, start);
        if (end < at)
            continue;
        // A table under the alias, as FROM or JOIN writes it: its quoted name, a blank and the alias.
        const std::string declared = "\" " + alias;
        for (size_t found = text.find(declared, start); found != std::string::npos && found < end;
             found = text.find(declared, found + 1)) {
            const char next = found + declared.size() < text.size() ? text[found + declared.size()] : ' ';
            if (next == ' ' || next == ')')
                return end;
        }
    }
    return at;
}

/// Whether the place `at` lies within a condition negated (`NOT (…)`), where a comparison that a missing row fails as
/// null would make the negation fail too, and not pass as a blank's would.
bool negatedAt(const std::string& text, size_t at) {
    constexpr std::string_view negation = "NOT (";
    for (size_t start = text.rfind(negation, at); start != std::string::npos;
         start = start == 0 ? std::string::npos : text.rfind(negation, start - 1))
        if (closingOf(text, start + negation.size() - 1) > at)
            return true;
    return false;
}

/// Writes `word` the first time and a comma after that.
class List {
public:
    List(Sql& sql, std::string_view word) : sql_(sql), separator_(word) {}

    Sql& next() { return sql_ << std::exchange(separator_, ", "); }

private:
    Sql& sql_;
    std::string_view separator_;
};

} // namespace

Sql Query::sql(Output output) const {
    return written(output, nullptr);
}

Sql Query::sql(Output output, std::vector<int>& places) const {
    places.clear();
    return written(output, &places);
}

Sql Query::sql(Output output, std::vector<int>& places, const Shape& shape) const {
    Sql sql = this->sql(output, places);
    if (std::ssize(places) == shape.size())
        return sql;
    places.clear();
    return written(output, nullptr);
}

Sql Query::written(Output output, std::vector<int>* places) const {
    const bool ordered = output >= Output::rows || (output == Output::firstColumn && limit_);
    const std::vector<Key> allKeys = ordered || !after_.empty() ? keys() : std::vector<Key>();
    Sql sql = withBlanksForMissingRows(selectList(output, allKeys, places));
    for (const Source& source : sources_) {
        const bool first = &source == sources_.data();
        sql << (first ? " FROM " : source.outer ? " LEFT JOIN " : " JOIN ") << *source.table << " " << source.alias;
        if (!first)
            sql << " ON " << (source.on.isAlways() ? Sql{"1 = 1"} : source.on.sql());
    }
    sql << withBlanksForMissingRows(clauses(allKeys, ordered));
    if (limit_)
        (sql << " LIMIT ").bind(*limit_);
    return sql;
}

Sql Query::selectList(Output output, const std::vector<Key>& keys, std::vector<int>* places) const {
    if (output == Output::presence)
        return {isGrouped() ? "SELECT count(*) AS n" : "SELECT 1 AS n"};
    const std::vector<Term> groups = termsOf(groups_, std::bind_front(&Query::keyTerm, this));
    if (output == Output::firstColumn)
        return Sql{"SELECT "} << ofGroup(firstSelected().term, groups).sql();

    Sql sql;
    List list(sql, "SELECT ");
    const Name& alias = sources_.front().alias;
    int cells = 0;
    if (selections_.empty() && groups.empty()) {
        for (const ColumnDef& column : table().columns) {
            list.next() << alias << "." << column.name;
            if (places)
                places->push_back(cells++);
        }
    } else {
        const Selection selection = selections_.empty() ? alsoSelect({}).selections_.back() : selections_.back();
        for (const Selected& selected : *selection) {
            // Only a grouped query writes a term otherwise than it stands.
            const Sql term = groups.empty() ? selected.term.sql() : ofGroup(selected.term, groups).sql();
            if (places && term.text == "NULL") {
                places->push_back(-1);
                continue;
            }
            list.next() << term;
            if (places)
                places->push_back(cells++);
        }
    }
    list.next() << (isGrouped() ? Sql{"0"} : Term(idColumn()).sql());
    if (output == Output::positions)
        for (const Key& key : keys)
            list.next() << key.term.sql();
    return sql;
}

Sql Query::clauses(const std::vector<Key>& keys, bool ordered) const {
    Sql sql;
    // The position comes first: of two bounds on one column, the index is entered at the first.
    const Condition position = following(keys);
    if (groups_.empty() && !position.isAlways()) {
        if (const Condition rows = position && where_; !rows.isAlways())
            sql << " WHERE " << rows.sql();
    } else if (!where_.isAlways()) {
        sql << " WHERE " << where_.sql();
    }

    List groups(sql, " GROUP BY ");
    for (const ColumnDef& column : groups_) {
        const Term term = keyTerm(column);
        if (term.type() != Term::Type::text)
            groups.next() << term.sortable();
        else if (grouping_ == Grouping::byBytes)
            groups.next() << term.sortable() << " COLLATE binary";
        else // which a server that orders texts by a function of its own groups by that too, as its index gives them
            groups.next() << "/*grouped*/(" << term.sortable() << ")";
    }
    if (!groups_.empty() && !position.isAlways())
        sql << " HAVING " << position.sql();

    List order(sql, " ORDER BY ");
    if (ordered)
        for (const Key& key : keys)
            order.next() << key.term.ordered() << (key.descending ? " DESC" : "");
    return sql;
}

Term Query::keyTerm(const ColumnDef& column) const {
    ColumnDef named = column;
    // Like a row, the result answers by name to the columns of other tables.
    if (std::ranges::find(sources_, column.table, &Source::alias) == sources_.end())
        named.table = {};
    const Selected* selected = findSelected(named);
    if (!selected && named.table.isEmpty() && table().column(named.name))
        named.table = sources_.front().alias;
    const Term term = selected ? selected->term : Term(named);
    return column.nullable ? orBlank(term, column.kind) : term;
}

std::vector<Query::Key> Query::keys() const {
    std::vector<Key> keys;
    if (isGrouped() && groups_.empty())
        return keys;
    // A server may refuse an order that names a column twice.
    const auto add = [&](const Term& term, bool descending) {
        const auto same = [&](const Key& key) { return key.term.sql().text == term.sql().text; };
        if (!term.sql().parameters.empty() || std::ranges::none_of(keys, same))
            keys.push_back({term, descending});
    };
    const std::vector<Term> groups = termsOf(groups_, std::bind_front(&Query::keyTerm, this));
    for (const SortKey& key : order_)
        add(ofGroup(keyTerm(key.column), groups), key.descending);
    if (!unordered_)
        for (const Term& group : groups)
            add(group, tiesDescending_);
    if (groups_.empty() && !unordered_)
        for (const Source& source : sources_)
            add(in(source.alias, rowId(*source.table)), tiesDescending_);
    return keys;
}

Sql Query::steppedKeys(int most) const {
    const SortKey& key = order_.front();
    // The first key of the rows in the key's order alone, as its index gives it at the first row that it enters.
    const Query first = select({key.column}).inAnyOrder().orderBy({key}).limit(1);
    const ColumnDef& column = key.column;
    const Term before(ColumnDef{"stepped", "step", column.kind, column.width, column.decimals});
    const Condition beyond = comparison(keyTerm(column), key.descending ? "<" : ">", before);
    Sql sql{"WITH RECURSIVE stepped(step, steps) AS (SELECT ("};
    sql << first.sql(Output::firstColumn) << "), 1 UNION ALL SELECT ("
        << first.whereFirst(beyond).sql(Output::firstColumn)
        << "), stepped.steps + 1 FROM stepped WHERE stepped.step IS NOT NULL AND stepped.steps < ";
    sql.bind(most) << ") SELECT stepped.step FROM stepped WHERE stepped.step IS NOT NULL";
    return sql;
}

/// a >= ? AND (a > ? OR b >= ? AND (b > ? OR id > ?)), which an index on `a` serves in either direction.
Condition Query::following(const std::vector<Key>& keys) const {
    if (after_.size() != keys.size() || keys.empty())
        return {};
    Condition rest = Condition::never();
    for (size_t index = keys.size(); index-- > 0;) {
        const auto& [term, descending] = keys[index];
        const Condition beyond = comparison(term, descending ? "<" : ">", after_[index]);
        rest = index + 1 == keys.size() ? beyond
                                        : comparison(term, descending ? "<=" : ">=", after_[index]) && (beyond || rest);
    }
    return rest;
}

std::vector<Query> Query::afterInRanges(const Position& position) const {
    const std::vector<Key> keys = this->keys();
    if (position.size() != keys.size() || keys.empty() || !groups_.empty())
        return {after(position)};
    std::vector<Query> ranges;
    Condition equal;
    for (size_t index = 0; index < keys.size(); ++index) {
        const auto& [term, descending] = keys[index];
        Query range = *this;
        // The bound first: of two bounds on one column, the index is entered at the first.
        range.where_ = equal && comparison(term, descending ? "<" : ">", position[index]) && where_;
        ranges.push_back(std::move(range));
        equal &= comparison(term, "=", position[index]);
    }
    return ranges;
}

Sql Query::withBlanksForMissingRows(Sql sql) const {
    std::string& text = sql.text;
    for (const Source& source : sources_ | std::views::filter(&Source::outer)) {
        const std::string prefix = (Sql() << source.alias << ".\"").text;
        for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
            if (const size_t after = endOfOwnSubquery(text, at, (Sql() << source.alias).text); after > at) {
                at = after;
                continue;
            }
            const size_t name = at + prefix.size();
            const size_t end = text.find('"', name) + 1;
            const ColumnDef* declared = source.table->column(Name(std::string_view(text).substr(name, end - 1 - name)));
            ColumnDef column = declared ? *declared : rowId(*source.table);
            column.table = source.alias;
            const std::string_view rest = std::string_view(text).substr(end);
            const bool testsNull = rest.starts_with(" IS ") || rest.starts_with(" is ");
            // Equal to a value that is not blank, the missing row's column is not, as null is not: left as it is, the
            // condition tells a server that only rows that are there can pass, which it may then join as such. So too
            // a text or a day above a bound, or from one that is not blank: the blank comes before every other.
            const auto bound = [&] {
                return sql.parameters.at(size_t(std::count(text.begin(), text.begin() + qsizetype(end), '?')));
            };
            const bool blankFirst = column.kind == Kind::text || column.kind == Kind::date;
            const bool passesNoBlank = (rest.starts_with(" = ?") && !bound().isBlank()) ||
                                       (blankFirst && rest.starts_with(" > ?")) ||
                                       (blankFirst && rest.starts_with(" >= ?") && !bound().isBlank());
            if (testsNull || (passesNoBlank && !negatedAt(text, at)) ||
                text.compare(at, end - at, Term(column).sql().text) != 0) {
                at = end;
                continue;
            }
            const std::string blanked = orBlank(column, column.kind).sql().text;
            text.replace(at, end - at, blanked);
            at += blanked.size();
        }
    }
    return sql;
}

} // namespace qnvex
