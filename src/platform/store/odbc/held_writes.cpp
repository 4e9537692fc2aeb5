// Writes held back within a transaction and sent together with what comes next: rows of one table in one INSERT,
// updates of the first row of a key in one UPDATE of them all, the rest one after another in one round trip.

#include "platform/store/odbc/bound_values.h"
#include "platform/store/odbc/dialect.h"
#include "platform/store/odbc/odbc_connection.h"

#include <algorithm>

namespace qnvex {

void OdbcConnection::holdWrites(bool hold) {
    holding_ = hold;
}

bool OdbcConnection::holdsWrites() const {
    return holding_;
}

namespace {

/// A few thousand values at most, well within what one statement binds.
constexpr size_t mostHeld = 2000;

/// The table of an INSERT, as it names it.
std::string_view tableOf(std::string_view insert) {
    insert.remove_prefix(std::string_view("INSERT INTO ").size());
    return insert.substr(0, insert.find(" ("));
}

/// The statement with each of its parameters a column of `_each`, "_1", "_2"…, in their order.
std::string fromEach(std::string_view text) {
    return withParameters(text, [](int parameter) { return "\"_each\".\"_" + std::to_string(parameter) + "\""; });
}

/// Where the one row of values that an INSERT gives begins, if it gives them so.
std::optional<size_t> valuesOf(const std::string& insert) {
    if (!insert.starts_with("INSERT INTO "))
        return std::nullopt;
    const size_t values = insert.find(" VALUES (");
    if (values == std::string::npos)
        return std::nullopt;
    // The row must end the statement: nothing may follow the parenthesis that closes it.
    int depth = 0;
    bool quoted = false;
    for (size_t at = values + 8; at < insert.size(); ++at) {
        const char c = insert[at];
        if (c == '\'')
            quoted = !quoted;
        else if (!quoted && c == '(')
            ++depth;
        else if (!quoted && c == ')' && --depth == 0)
            return at + 1 == insert.size() ? std::optional(values + 8) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

bool OdbcConnection::held(const Sql& write) {
    if (!holding_)
        return false;
    // Only within a transaction, whose levels are begun on the server before its writes.
    beginDeferred();
    if (state_ != State::inTransaction)
        return false;
    const std::optional<size_t> values = valuesOf(write.text);
    const std::string_view head = values ? std::string_view(write.text).substr(0, *values) : std::string_view();
    // Updates held go first: of the table where a row goes in, of every table before any other write.
    if (values)
        holdUpdates(tableOf(head));
    else
        holdEveryUpdate();
    if (!heldRowsHead_.empty() &&
        (head != heldRowsHead_ || heldRows_.parameters.size() + write.parameters.size() > mostHeld))
        holdRows();
    if (!values) {
        hold(write);
        return true;
    }
    if (heldRowsHead_.empty()) {
        heldRowsHead_ = head;
        heldRows_ = write;
    } else {
        heldRows_ << ", " << Sql{write.text.substr(*values), write.parameters};
    }
    return true;
}

bool OdbcConnection::heldUpdateOfFirst(const TableDef& table, const Sql& update, std::span<const Name> key,
                                       std::span<const Value> values) {
    forgetAheadOf(update.text);
    if (!holding_ || dialect_.updatedEach.empty())
        return false;
    beginDeferred();
    if (state_ != State::inTransaction)
        return false;
    Sql statement = translated(dialect_, update);
    // Each value a number or a text, of which the first row's say the type, and the key's texts, so that keys that
    // differ here find different rows there.
    std::vector<Value> row = std::move(statement.parameters);
    row.insert(row.end(), values.begin(), values.end());
    std::vector<bool> numbers;
    for (const Value& value : row)
        numbers.push_back(value.is<Decimal>() || value.is<bool>());
    std::vector<QString> keyed;
    for (const Value& value : values)
        keyed.push_back(value.toText());
    const auto untyped = [](const Value& value) { return value.isNull(); };
    if (std::ranges::any_of(row, untyped) || !std::ranges::all_of(values, &Value::is<QString>))
        return false;
    const std::string named = (Sql{} << table).text;
    if (heldRowsHead_.starts_with("INSERT INTO " + named + " ("))
        holdRows();
    auto held = std::ranges::find(heldUpdates_, named, &HeldUpdates::table);
    if (held != heldUpdates_.end() &&
        (held->update != statement.text || !std::ranges::equal(held->key, key) || held->numbers != numbers ||
         held->keys.contains(keyed) || held->parameters + row.size() > mostHeld)) {
        holdUpdates(named);
        held = heldUpdates_.end();
    }
    if (held == heldUpdates_.end()) {
        heldUpdates_.push_back({.table = named,
                                .update = std::move(statement.text),
                                .key = {key.begin(), key.end()},
                                .numbers = std::move(numbers)});
        held = heldUpdates_.end() - 1;
    }
    held->parameters += row.size();
    held->rows.push_back(std::move(row));
    held->keys.insert(std::move(keyed));
    return true;
}

void OdbcConnection::holdUpdates(std::string_view table) {
    const auto found = std::ranges::find(heldUpdates_, table, &HeldUpdates::table);
    if (found == heldUpdates_.end())
        return;
    const HeldUpdates updates = std::move(*found);
    heldUpdates_.erase(found);
    // The first row's values cast to their types, which the later rows' then take.
    Sql rows{"VALUES "};
    for (const std::vector<Value>& row : updates.rows) {
        const bool first = &row == &updates.rows.front();
        rows << (first ? "(" : ", (");
        for (size_t at = 0; at < row.size(); ++at) {
            rows << (at == 0 ? "" : ", ");
            if (first)
                rows << filled(updates.numbers[at] ? dialect_.numberOfEach : dialect_.textOfEach,
                               {Sql{"?", {row[at]}}});
            else
                rows.bind(row[at]);
        }
        rows << ")";
    }
    Sql columns;
    for (size_t at = 1; at <= updates.numbers.size(); ++at)
        columns << (at == 1 ? "" : ", ") << "\"_" << std::to_string(at) << "\"";
    const size_t assigned = updates.numbers.size() - updates.key.size();
    Sql key;
    for (size_t at = 0; at < updates.key.size(); ++at)
        key << (at == 0 ? "" : " AND ") << "\"_first\"." << updates.key[at] << " = \"_each\".\"_"
            << std::to_string(assigned + at + 1) << "\"";
    hold(filled(dialect_.updatedEach, {{fromEach(updates.update)}, {updates.table}, rows, columns, key}));
}

void OdbcConnection::holdEveryUpdate() {
    while (!heldUpdates_.empty())
        holdUpdates(heldUpdates_.front().table);
}

void OdbcConnection::hold(const Sql& write) {
    // As it would go alone: prepared, where the server keeps it so, with only its values sent.
    const std::string name = preparedAs(write);
    const Sql statement = name.empty() ? write : executing(name, write);
    if (heldWrites_.parameters.size() + statement.parameters.size() > mostHeld)
        sendHeld();
    if (heldCount_++ > 0)
        heldWrites_ << ";\n";
    heldWrites_ << statement;
}

void OdbcConnection::holdRows() {
    if (heldRowsHead_.empty())
        return;
    heldRowsHead_.clear();
    hold(std::exchange(heldRows_, {}));
}

/// The writes held, in one round trip, where no statement follows to take them.
void OdbcConnection::sendHeld() {
    holdEveryUpdate();
    holdRows();
    if (heldCount_ > 0)
        send(Sql{});
}

} // namespace qnvex
