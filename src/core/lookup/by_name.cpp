/*
 * Serves look-ups whose tables and columns arrive as text. `lookUpFunctions` binds each script
 * name to a closure, which reads its arguments by position, resolves the names through
 * `tableNamed` and `columnNamed`, and queries the store. `ColumnSum` then turns a row found, or a
 * blank one, into the result. Names are resolved before the query runs, so a misspelt one throws
 * even where no row would match.
 */
#include "core/lookup/by_name.h"

#include "core/lookup/lookup.h"
#include "schema/catalogue.h"

#include <QRegularExpression>

namespace qnvex {
namespace {

using Arguments = Script::Arguments;

QString textAt(const Arguments& arguments, size_t index) {
    return argument(arguments, index).toText().trimmed();
}

const ColumnDef& columnNamed(const TableDef& table, const QString& name) {
    if (const ColumnDef* column = table.column(name))
        return *column;
    throw Error(QString("資料表 %1 沒有欄位 %2").arg(table.name.toString(), name));
}

/// Columns of one table, added and subtracted. Texts are joined.
class ColumnSum {
public:
    ColumnSum(const TableDef& table, const QString& source) {
        // Splits in front of a sign and keeps the sign with its column: "tamount-moneypay" gives
        // "tamount" and "-moneypay". The look-behind leaves a sign at the very start alone.
        static const QRegularExpression beforeSign("(?<=.)(?=[-+])");
        for (const QString& part : source.split(beforeSign)) {
            const bool minus = part.startsWith(u'-');
            parts_.push_back({&columnNamed(table, part.mid(minus || part.startsWith(u'+')).trimmed()), minus});
        }
    }

    // The first column decides for all: if its blank is a Decimal the parts are summed, otherwise
    // their texts are joined and the signs have no effect.
    Value of(const Row& row) const {
        const ColumnDef& first = *parts_[0].column;
        const bool numeric = first.blank().is<Decimal>();
        // A lone column that is not a Decimal keeps its own type, such as a date, instead of
        // becoming text.
        if (!numeric && parts_.size() == 1)
            return row.value(first.name).isNull() ? first.blank() : row.value(first.name);
        Decimal sum;
        QString joined;
        for (const auto& [column, minus] : parts_) {
            const Value& value = row.value(column->name);
            if (numeric)
                sum += minus ? -value.toDecimal() : value.toDecimal();
            else
                joined += value.toText();
        }
        return numeric ? Value(sum) : Value(joined);
    }

private:
    struct Part {
        // Points into the table's definition, which must outlive the sum.
        const ColumnDef* column;
        bool minus;
    };
    std::vector<Part> parts_;
};

/// The arguments are the keys, the table, the key columns and the result. `missing` replaces the result's blank.
Value lookUp(Store& store, const Arguments& arguments, size_t keyCount, const Value& missing = {}) {
    // With two keys, arguments 0 and 1 are the keys, 2 the table, 3 and 4 the key columns and 5
    // the result, which is 2 * 2 + 1.
    const TableDef& table = tableNamed(textAt(arguments, keyCount));
    std::vector<LookUpKey> keys;
    for (size_t i = 0; i < keyCount; ++i)
        keys.push_back({columnNamed(table, textAt(arguments, keyCount + 1 + i)), argument(arguments, i)});
    const ColumnSum result(table, textAt(arguments, 2 * keyCount + 1));
    if (const auto row = store.first(rowsWith(keys)))
        return result.of(*row);
    // Working the result out on a blank row gives the blank the right type, a number for a sum and
    // otherwise the column's own blank.
    return missing.isNull() ? result.of(Row(table)) : missing;
}

// Finds rows whose key column starts with the key, not only those equal to it.
Value getbfldname(Store& store, const Arguments& arguments, DateStyle dateStyle) {
    const QString key = textAt(arguments, 0);
    const QString type = textAt(arguments, 4);
    const int limit = argument(arguments, 5).to<int>();
    // Returned before the names are resolved. An empty key would be the start of every text.
    if (key.isEmpty() || limit < 1)
        return "";
    const TableDef& table = tableNamed(textAt(arguments, 1));
    const ColumnSum result(table, textAt(arguments, 3));
    const ColumnDef& keyColumn = columnNamed(table, textAt(arguments, 2));
    const WorkTable rows = store.fetch(from(table).where(startsWith(keyColumn, key)).limit(limit));
    // Type "N" joins nothing: it gives the number from the last of the rows fetched. Without rows
    // it falls through to the empty text below.
    if (type == u"N" && !rows.empty())
        return result.of(rows[rows.size() - 1]).toDecimal();
    QString joined;
    for (const Row& row : rows) {
        const Value value = result.of(row);
        joined += type == u"D" ? value.toDate().toString(dateStyle) : value.toText();
        // The limit decides, not the rows found: with a limit of 5, rows A and B give "A,B," and A
        // alone gives "A,". With a limit of 1 no comma is added.
        if (limit > 1)
            joined += u',';
    }
    return joined;
}

} // namespace

const TableDef& tableNamed(const QString& name) {
    if (const TableDef* table = findTable(name))
        return *table;
    throw Error("找不到資料表：" + name);
}

std::vector<NamedFunction> lookUpFunctions(Store& store, DateStyle dateStyle) {
    // The closures hold the store by reference, so it must outlive the functions returned. A null
    // `missing` stands for the result's own blank.
    const auto withKeys = [&store](size_t count, const Value& missing = {}) -> Script::Function {
        return
            [&store, count, missing](const Arguments& arguments) { return lookUp(store, arguments, count, missing); };
    };
    return {
        {"getname", withKeys(1)},
        {"getfldname", withKeys(1)},
        {"get2fldname", withKeys(2)},
        {"get3fldname", withKeys(3)},
        {"getname2", withKeys(2, "")},
        {"getname3", withKeys(2, 0)},
        {"getbfldname",
         [&store, dateStyle](const Arguments& arguments) { return getbfldname(store, arguments, dateStyle); }},
    };
}

} // namespace qnvex
