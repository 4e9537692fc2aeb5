#include "core/lookup/rows_by_key.h"

#include "platform/store/cells.h"

namespace qnvex {

RowsByKey::RowsByKey(Store& store, const Query& lines, const TableDef& source, const Name& alias, const ColumnDef& key,
                     const std::vector<Selected>& taken, const Condition& wanted, Missing missing)
    : width_(taken.size()) {
    const Selected passes(integerColumn("passes"), sql::choose(wanted, Term(1), Term(0)));
    if (missing == Missing::blank) {
        std::vector<Selected> blank = taken;
        blank.push_back(passes);
        // Joined on a key equal to null, which the key's index answers at once: joined on a constant false, SQLite
        // reads the whole source for the first line.
        const Condition none = key == Term(Sql{"NULL"});
        store.forEach(lines.leftJoin(source, none, alias).select(blank).limit(1), [&](const Row& row) {
            const qsizetype last = row.values().size() - 1;
            blank_.assign(row.values().begin(), row.values().begin() + last);
            blankPasses_ = row.at(int(last)).toDecimal() == 1;
        });
    }
    std::vector<Selected> read{key};
    read.insert(read.end(), taken.begin(), taken.end());
    // Where a blank row passes, a row that is there but not wanted must be told from one that is missing.
    read.push_back(passes);
    const Query all = from(source, alias).select(read);
    const Query rows = blankPasses_ ? all : all.where(wanted);
    const ShapePtr shape = rows.shape();
    const std::vector<ColumnDef>& columns = shape->columns();
    const int last = shape->size() - 1;
    // Converted as a Row would hold them, without making one for each.
    int wantedRows = 0;
    store.forEachCells(rows, [&](const Cells& row) {
        int stored = -1;
        if (row.number(last) == 1) {
            stored = wantedRows++;
            for (int index = 1; index < last; ++index)
                values_.push_back(columns[index].convert(row.value(index)));
        }
        const auto [number, isNew] = keys_.insert(row.text(0));
        if (isNew)
            first_.push_back(stored);
        else if (stored >= 0)
            later_[number].push_back(stored);
    });
}

std::optional<RowsByKey::Values> RowsByKey::first(QByteArrayView key, int* numbered) const {
    const int number = keys_.find(key);
    if (numbered)
        *numbered = number;
    if (number < 0)
        return blankPasses_ ? std::optional(Values(blank_)) : std::nullopt;
    return rowAt(first_[number]);
}

} // namespace qnvex
