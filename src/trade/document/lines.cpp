/*
 * Brings a draft into line with its stored version and its own header before it is written.
 * carryOver() restores what the draft may not change and lifts the header's counters to the stored
 * ones; numberLines() then counts on from those counters, so it has to come later.
 * copyHeaderToLines() spreads header values over the rows, and needs a header whose number and
 * copied columns are final. All work in place, steered by the kind's line tables.
 */
#include "trade/document/lines.h"

#include "core/settings/operation.h"

namespace qnvex::trade {
namespace {

bool isUnnumbered(const Row& line) {
    return line[common::line_no].isZero();
}

Decimal highest(const ColumnDef& column, const std::vector<Row>& lines, const Row& header,
                const std::optional<ColumnDef>& counter) {
    Decimal last = counter ? header.value(counter->name).toDecimal() : Decimal();
    for (const Row& line : lines)
        last = std::max(last, line.value(column.name).toDecimal().floor());
    return last;
}

void giveNumbers(const Settings& settings, const LineTable& table, Row& header, std::vector<Row>& lines) {
    // A line that was put between others has its place only if all are counted afresh.
    bool afresh = !std::ranges::is_partitioned(lines, std::not_fn(isUnnumbered));
    Decimal last = highest(common::line_no, lines, header, table.lastNumber);
    if (!afresh) {
        for (Row& line : lines)
            if (isUnnumbered(line))
                line.set(common::line_no, last += 1);
        // Sorting belongs to this branch alone. Where a line was put between others, its place in
        // the vector is all that tells where it belongs, and its number 0 would sort it to the
        // front.
        afresh = table.renumbered && settings[setting::renumberLinesOnSave];
        if (afresh)
            sortLines(lines);
    }
    if (afresh)
        for (int number = 0; Row & line : lines)
            line.set(common::line_no, ++number);
    // The old counter is part of the maximum, so it never falls: three lines counted afresh under
    // a counter of 7 leave it at 7.
    if (table.lastNumber)
        header.set(*table.lastNumber, highest(common::line_no, lines, header, table.lastNumber));
}

// The first line with an id keeps it; a repeated id or 0 gets a new one. Ids 3, 3, 0 with the
// counter at 5 become 3, 6, 7. Starting above both the counter and every id present rules out a
// clash with a later line.
void giveIds(const LineTable& table, Row& header, std::vector<Row>& lines) {
    int last = int(highest(common::pkno, lines, header, table.lastId).toInt());
    std::set<int> taken{0};
    for (Row& line : lines)
        if (!taken.insert(line[common::pkno]).second)
            line.set(common::pkno, ++last);
    header.set(*table.lastId, last);
}

void takeForeign(const ForeignColumns& foreign, Row& draft, const Row* stored, const Row* opened) {
    for (const ColumnDef& column : foreign.owned)
        draft.set(column, stored ? stored->value(column.name) : column.blank());
    // A shared column left as it was opened takes the stored value, so a change saved meanwhile
    // survives. Opened at 0 and stored at 500 since, a draft still at 0 gets 500, but one typed as
    // 200 keeps 200.
    for (const ColumnDef& column : foreign.shared)
        if (stored && opened && opened->value(column.name) == draft.value(column.name))
            draft.set(column, stored->value(column.name));
}

// The pointers lead into `rows`, which must outlive the map and not be resized.
std::map<RowId, const Row*> byId(const std::vector<Row>& rows) {
    std::map<RowId, const Row*> found;
    for (const Row& row : rows)
        found.emplace(row.id(), &row);
    return found;
}

/// For each draft line its stored row, or null. A stored row serves one line only, so a copy starts empty.
std::vector<const Row*> storedRowsOf(const LineTable& table, const std::vector<Row>& draft,
                                     const std::vector<Row>& stored) {
    std::vector<const Row*> rows(draft.size());
    auto unclaimed = byId(stored);
    for (size_t index = 0; index < draft.size(); ++index)
        if (const auto node = unclaimed.extract(draft[index].id()))
            rows[index] = node.mapped();
    if (table.identity.empty())
        return rows;
    // Runs only after all lines have been matched by row id, so a line matched by identity cannot
    // take a row that belongs to a later line.
    for (size_t index = 0; index < draft.size(); ++index) {
        const auto isSame = [&](const auto& candidate) {
            return std::ranges::all_of(table.identity, [&](const ColumnDef& column) {
                return candidate.second->value(column.name) == draft[index].value(column.name);
            });
        };
        if (!rows[index])
            if (const auto found = std::ranges::find_if(unclaimed, isSame); found != unclaimed.end())
                rows[index] = unclaimed.extract(found).mapped();
    }
    return rows;
}

} // namespace

void sortLines(std::vector<Row>& lines) {
    if (lines.empty() || !lines.front().has(common::line_no.name))
        return;
    std::ranges::stable_sort(lines, {},
                             [](const Row& line) { return std::pair(isDeduction(line), line[common::line_no]); });
}

void numberLines(const Settings& settings, const LineTable& table, Row& header, std::vector<Row>& lines) {
    if (table.table->column(common::line_no.name))
        giveNumbers(settings, table, header, lines);
    if (table.lastId)
        giveIds(table, header, lines);
}

void copyHeaderToLines(const DocumentKind& kind, Document& document) {
    for (const auto& [table, rows] : kind.lineTables()) {
        std::vector<CopiedColumn> columns = table.copied;
        columns.emplace_back(kind.number);
        for (const auto& [from, to] : columns) {
            const Value& value = document.header.value(from.name);
            for (Row& line : document.*rows)
                if (line.value(to.name) != value)
                    line.set(to, value);
        }
    }
}

void carryOver(const DocumentKind& kind, Document& draft, const Document* stored) {
    const Document none;
    const Document& before = stored ? *stored : none;
    const Document& opened = draft.opened ? *draft.opened : none;
    takeForeign(kind.foreign, draft.header, stored ? &before.header : nullptr, draft.opened ? &opened.header : nullptr);

    for (const auto& [table, rows] : kind.lineTables()) {
        // If another save raised the counter from 5 to 7 since the draft was opened, the draft
        // continues from 7.
        for (const auto& counter : {table.lastId, table.lastNumber})
            if (counter && stored)
                draft.header.set(*counter,
                                 std::max(draft.header.value(counter->name), before.header.value(counter->name)));
        const auto storedRows = storedRowsOf(table, draft.*rows, before.*rows);
        auto openedRows = byId(opened.*rows);
        for (size_t index = 0; Row & line : draft.*rows) {
            const Row* const storedRow = storedRows[index++];
            // For a line that was not there at opening, `[]` yields a null pointer, which
            // takeForeign() treats as nothing to compare with.
            takeForeign(table.foreign, line, storedRow, openedRows[line.id()]);
            if (storedRow && line.has(postedColumn.name))
                line.set(postedColumn, (*storedRow)[postedColumn]);
        }
    }
}

} // namespace qnvex::trade
