#include "platform/report/expression/scope.h"

#include "platform/values/error.h"

namespace qnvex::report {
namespace {

void requireArguments(const Expression& call, int fewest, int most) {
    const int given = int(call.arguments.size());
    if (given < fewest || given > most)
        throw Error(QString("函數「%1」的參數個數不對").arg(call.name));
}

bool couldBeColumn(const QString& name) {
    return size_t(name.toUtf8().size()) <= Name::maxLength;
}

const ColumnDef& columnOf(const TableDef& table, const QString& name) {
    const ColumnDef* column = couldBeColumn(name) ? table.column(name) : nullptr;
    if (!column)
        throw Error(QString("資料表「%1」沒有欄位「%2」").arg(table.name.toString(), name));
    return *column;
}

Value add(const Value& a, const Value& b) {
    return a.toDecimal() + b.toDecimal();
}

/// Combines a value over the rows that the place covers. The last result is kept: every row of a group asks for it.
Formula folded(Formula term, Value start, Value (*combine)(const Value&, const Value&)) {
    return [=, covered = std::pair(0, 0), result = start](const Place& place) mutable {
        if (covered != std::pair(place.begin, place.end)) {
            covered = {place.begin, place.end};
            result = start;
            Place each = place;
            for (each.row = place.begin; each.row < place.end; ++each.row) {
                if (const Value value = term(each); !value.isNull())
                    result = result.isNull() ? value : combine(result, value);
            }
        }
        return result;
    };
}

Formula running(Formula term, Formula restartKey) {
    return [=, sums = std::vector<Decimal>(), lastKey = Value()](const Place& place) mutable {
        for (Place each = place; int(sums.size()) <= place.row;) {
            each.row = int(sums.size());
            const Value key = restartKey ? restartKey(each) : Value();
            const bool restarts = std::exchange(lastKey, key) != key || sums.empty();
            sums.push_back((restarts ? Decimal() : sums.back()) + term(each).toDecimal());
        }
        return Value(sums[place.row]);
    };
}

Formula neighbour(Formula term, int step, int rowCount) {
    return [=](Place place) {
        place.row += step;
        return place.row >= 0 && place.row < rowCount ? term(place) : Value();
    };
}

} // namespace

/// Tables begin with their code, some after a line number.
QString keyColumnOf(const TableDef& table) {
    const bool isNumbered = table.columns.size() > 1 && table.columns.front().name == Name("line_no");
    return table.columns[isNumbered ? 1 : 0].name.toString();
}

Scope::Scope(const Environment& environment, Rows rows)
    : environment_(environment), rows_(std::move(rows)), functions_(environment.functions) {
    functions_.merge(standardFunctions(environment.dateStyle));
    for (const auto& [name, value] : environment.variables)
        variables_[name.toLower()] = value;
}

void Scope::define(const QString& name, Expression expression) {
    fields_[name.toLower()] = std::move(expression);
}

Formula Scope::bind(const Expression& expression) {
    switch (expression.form) {
    case Expression::Form::name:
        return bindName(expression.name);
    case Expression::Form::call:
        return bindCall(expression);
    case Expression::Form::lookUp:
        return bindLookUp(expression);
    default:
        return [value = expression.constant](const Place&) { return value; };
    }
}

std::vector<Formula> Scope::bindAll(const std::vector<Expression>& expressions) {
    std::vector<Formula> formulas;
    for (const Expression& expression : expressions)
        formulas.push_back(bind(expression));
    return formulas;
}

Formula Scope::bindName(const QString& name) {
    if (fields_.contains(name) && !fieldsBeingBound_.contains(name)) {
        const QScopedValueRollback nested(fieldsBeingBound_, fieldsBeingBound_ + QStringList{name});
        return bind(fields_.at(name));
    }
    if (const int index = couldBeColumn(name) ? rows_.shape()->find(name) : -1; index >= 0) {
        return [&rows = rows_, index](const Place& place) {
            return place.row < rows.size() ? rows[place.row].at(index) : rows.shape()->blanks()[index];
        };
    }
    if (variables_.contains(name))
        return bind(Expression::of(variables_.at(name)));
    if (name == "recno")
        return [](const Place& place) { return place.row + 1; };
    if (name == "rowno")
        return [](const Place& place) { return place.row - place.begin + 1; };
    if (name == "pageno" || name == "pagecount" || name == "ntotpage") {
        if (!pageIsKnown_)
            throw Error(QString("「%1」只能用在每頁都印的標題、頁首、頁尾及定位項目").arg(name));
        if (name == "pageno")
            return [](const Place& place) { return place.page; };
        // A count that is not yet known, while the pages are still being laid out, prints as a question mark.
        return [](const Place& place) { return place.pageCount > 0 ? Value(place.pageCount) : Value("?"); };
    }
    if (environment_.sample)
        return sampleOf(name);
    throw Error(QString(fields_.contains(name) ? "計算欄位「%1」引用了自己" : "沒有「%1」這個欄位或變數").arg(name));
}

Formula Scope::bindCall(const Expression& call) {
    if (Formula overRows = bindOverRows(call))
        return overRows;
    const auto found = functions_.find(call.name);
    if (found == functions_.end())
        throw Error(QString("沒有「%1」這個函數").arg(call.name));
    const Function& function = found->second;
    requireArguments(call, function.fewestArguments, function.mostArguments);
    if (Formula chosen = bindChoice(call))
        return chosen;
    return [&function, arguments = bindAll(call.arguments)](const Place& place) {
        QVarLengthArray<Value, 4> values;
        for (const Formula& argument : arguments)
            values.push_back(argument(place));
        return function.call({values.data(), size_t(values.size())});
    };
}

Formula Scope::bindChoice(const Expression& call) {
    if (environment_.functions.contains(call.name))
        return {};
    // Each argument is worked out only where it is chosen, as the standard functions choose.
    if (call.name == "either")
        return [arguments = bindAll(call.arguments)](const Place& place) {
            return firstNotBlank(arguments.size(), [&](size_t index) { return arguments[index](place); });
        };
    if (call.name == "if" || call.name == "iif")
        return [arguments = bindAll(call.arguments)](const Place& place) {
            return firstThatHolds(arguments.size(), [&](size_t index) { return arguments[index](place); });
        };
    return {};
}

bool Scope::coversRows(const Expression& expression) const {
    static const QStringList overPlace = {"sum", "lowest", "highest", "count"};
    QStringList named; // the fields already looked into
    const std::function<bool(const Expression&)> covers = [&](const Expression& part) {
        if (part.form == Expression::Form::call && overPlace.contains(part.name))
            return true;
        if (part.form == Expression::Form::name) {
            const auto field = fields_.find(part.name);
            if (field == fields_.end() || named.contains(part.name))
                return false;
            named.append(part.name);
            return covers(field->second);
        }
        return std::ranges::any_of(part.arguments, covers);
    };
    return covers(expression);
}

Formula Scope::bindOverRows(const Expression& call) {
    const auto term = [&](int mostArguments = 1) {
        requireArguments(call, 1, mostArguments);
        return bind(call.arguments.front());
    };
    if (call.name == "sum")
        return folded(term(), 0, add);
    if (call.name == "lowest")
        return folded(term(), {}, [](const Value& a, const Value& b) { return std::min(a, b); });
    if (call.name == "highest")
        return folded(term(), {}, [](const Value& a, const Value& b) { return std::max(a, b); });
    if (call.name == "total")
        return [sum = folded(term(), 0, add), end = rows_.size()](const Place&) { return sum({.end = end}); };
    if (call.name == "running")
        return running(term(2), call.arguments.size() == 2 ? bind(call.arguments.back()) : Formula());
    if (call.name == "previous" || call.name == "next")
        return neighbour(term(), call.name == "next" ? 1 : -1, rows_.size());
    if (call.name == "count") {
        requireArguments(call, 0, 0);
        return [](const Place& place) { return place.end - place.begin; };
    }
    return {};
}

Formula Scope::bindLookUp(const Expression& lookUp) {
    const TableDef* table = environment_.findTable ? environment_.findTable(lookUp.name) : nullptr;
    if (!table)
        throw Error(QString("沒有「%1」這個資料表").arg(lookUp.name));
    const ColumnDef& wanted = columnOf(*table, lookUp.column);
    if (environment_.sample)
        return sampleOf(lookUp.column);

    std::vector<std::pair<ColumnDef, Formula>> keys;
    QString signature = lookUp.name;
    const QString ownKey = keyColumnOf(*table);
    const std::vector<Expression> keyExpressions =
        lookUp.arguments.empty() ? std::vector{Expression::named(ownKey)} : lookUp.arguments;
    for (const Expression& key : keyExpressions) {
        const bool namesColumn = key.form == Expression::Form::call && key.name == "=";
        const QString column = namesColumn ? key.arguments.front().name : ownKey;
        keys.emplace_back(columnOf(*table, column), bind(namesColumn ? key.arguments.back() : key));
        signature += ' ' + column;
    }
    // A row is read once for all the look-ups of its table by the same keys, and only the columns that they print.
    std::vector<ColumnDef>& columns = lookedUpColumns_[signature];
    if (std::ranges::none_of(columns, [&](const ColumnDef& column) { return column.name == wanted.name; }))
        columns.push_back(wanted);
    auto& found = foundRows_[signature];
    // A single key is its own identity, which its text holds without a copy; several are each ended by a tab.
    const auto identityOf = [](std::span<const Value> values) {
        if (values.size() == 1)
            return values.front().toText();
        QString identity;
        for (const Value& value : values)
            identity += value.toText() + '\t';
        return identity;
    };
    // A key that is a column of the rows is looked up for every row read with the one asked for, in one go: a
    // query for each would cost more than the rows themselves.
    const Expression& onlyKey = keyExpressions.front();
    const bool keyIsColumn = keys.size() == 1 && onlyKey.form == Expression::Form::name &&
                             !fields_.contains(onlyKey.name) && couldBeColumn(onlyKey.name);
    const int keyIndex = keyIsColumn && environment_.findRows ? rows_.shape()->find(onlyKey.name) : -1;
    const auto lookUpStretch = [this, table, keyIndex, key = keys.front().first, &columns, &found,
                                identityOf](int row) {
        const auto [first, end] = rows_.stretchOf(row, environment_.firstRowsLookedUpTogether);
        std::vector<Value> values;
        QSet<QString> asked;
        for (int index = first; index < end; ++index) {
            const Value& value = rows_[index].at(keyIndex);
            const QString identity = identityOf(std::span(&value, 1));
            if (!found.rows.contains(identity) && !asked.contains(identity)) {
                asked.insert(identity);
                values.push_back(value);
            }
        }
        readWholeWhenWorthIt(*table, key, columns, found, values);
        if (values.empty())
            return;
        const std::vector<std::optional<Row>> rows = environment_.findRows(*table, key, values, columns);
        found.last = nullptr;
        for (size_t index = 0; index < values.size() && index < rows.size(); ++index)
            found.rows.insert(identityOf(std::span(&values[index], 1)), rows[index]);
    };
    // What one look-up keeps between lines: its keys' values, and where the column stands in the rows found, which
    // share a shape until a look-up bound later asks for more columns.
    struct LookUpState {
        std::vector<Value> keys;
        ShapePtr shape;
        int place = -1;
    };
    return [this, table, keys, &wanted, &columns, &found, identityOf, keyIndex, lookUpStretch,
            kept = LookUpState()](const Place& place) mutable {
        const auto placeIn = [&](const Row& row) {
            if (row.shape() != kept.shape) {
                kept.shape = row.shape();
                kept.place = kept.shape->find(wanted.name);
            }
            return kept.place;
        };
        const auto valueOf = [&](const std::optional<Row>& row) {
            return row ? row->at(placeIn(*row)) : wanted.blank();
        };
        std::vector<Value>& keyValues = kept.keys;
        keyValues.clear();
        for (const auto& [column, formula] : keys)
            keyValues.push_back(formula(place));
        if (found.last && keyValues == found.lastKeys && (!*found.last || placeIn(**found.last) >= 0))
            return valueOf(*found.last);
        const QString identity = identityOf(keyValues);
        auto row = found.rows.find(identity);
        if (row == found.rows.end() && keyIndex >= 0 && place.row >= 0 && place.row < rows_.size()) {
            lookUpStretch(place.row);
            row = found.rows.find(identity);
        }
        // A look-up bound after the row was read asks for a column that it lacks.
        if (row == found.rows.end() || (*row && placeIn(**row) < 0)) {
            Environment::Keys values;
            for (size_t index = 0; index < keys.size(); ++index)
                values.emplace_back(keys[index].first, keyValues[index]);
            found.last = nullptr;
            row = found.rows.insert(identity, environment_.findRow(*table, values, columns));
        }
        found.last = &*row;
        std::swap(found.lastKeys, keyValues);
        return valueOf(*row);
    };
}

void Scope::readWholeWhenWorthIt(const TableDef& table, const ColumnDef& key, const std::vector<ColumnDef>& columns,
                                 Found& found, std::vector<Value>& values) const {
    // A code asked for by its key costs about as much as reading some sixteen rows of the table in order. So once the
    // codes asked for come to a sixteenth of its rows, the rest of the table is read in one go: never more than twice
    // what the best choice, made knowing every code to come, would have cost. A short report never counts the rows.
    constexpr qint64 askedBeforeCounting = 500;
    constexpr qint64 rowsPerCode = 16;
    found.asked += qint64(values.size());
    if (found.whole || !environment_.everyRow || !environment_.countRows || found.asked < askedBeforeCounting)
        return;
    if (!found.tableRows)
        found.tableRows = environment_.countRows(table);
    if (found.asked * rowsPerCode < *found.tableRows)
        return;
    found.whole = true;
    found.last = nullptr;
    environment_.everyRow(table, key, columns, [&](const QString& code, const Row& row) {
        if (!found.rows.contains(code))
            found.rows.insert(code, row);
    });
    // What the table lacks, or holds only as some other text, is still asked for as before.
    std::erase_if(values, [&](const Value& value) { return found.rows.contains(value.toText()); });
}

Formula Scope::sampleOf(const QString& name) const {
    return [this, name](const Place& place) { return environment_.sample(name, place.row); };
}

Value evaluate(QStringView expression, const Environment& environment) {
    const WorkTable noRows;
    return Scope(environment, noRows).bind(Expression::parse(expression))({});
}

} // namespace qnvex::report
