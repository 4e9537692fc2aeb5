/*
 * Reads the source table once into a hash by key, so that lines can be paired with their rows
 * without a join. The constructor first learns, where asked to, whether a blank row would meet the
 * condition, since that decides which rows must be read. It then files each row under its key as
 * the first or a later one.
 */
#include "core/lookup/keyed_rows.h"

namespace qnvex {

KeyedRows::KeyedRows(Store& store, const Query& lines, const TableDef& source, const Name& alias, const ColumnDef& key,
                     const std::vector<Selected>& taken, const Condition& wanted, Missing missing) {
    const Selected passes(integerColumn("passes"), sql::choose(wanted, Term(1), Term(0)));
    if (missing == Missing::blank) {
        std::vector<Selected> blank = taken;
        blank.push_back(passes);
        // A join that never matches yields a line with the source's columns empty. If there are no
        // lines, nothing is visited and a blank row does not pass.
        store.forEach(lines.leftJoin(source, Condition::never(), alias).select(blank).limit(1), [&](const Row& row) {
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
    store.forEachValues(rows, [&](std::span<const Value> row) {
        std::optional<Values> values;
        // The key is column 0 and the verdict the last; the taken values lie between.
        if (row[last].toDecimal() == 1) {
            values.emplace();
            values->reserve(last - 1);
            for (int index = 1; index < last; ++index)
                values->push_back(columns[index].convert(row[index]));
        }
        const QString code = columns[0].convert(row[0]).toText();
        // An unwanted first row is still filed, without values. If a key has an unwanted row and
        // then a wanted one, `first` gives null while `forEachJoined` visits the second.
        if (const auto found = rows_.find(code); found == rows_.end())
            rows_.emplace(code, Found{std::move(values), {}});
        else if (values)
            found->second.later.push_back(std::move(*values));
    });
}

} // namespace qnvex
