/*
 * Evaluates the formulas of a component line. The names of the values are read from the category
 * each time, whereas the formulas are copied onto the line by takeFormulas() and read from there.
 * workOut() runs them against one price, and workOutLine() calls it twice, for the quoted amount
 * and for the cost.
 */
#include "salesdocs/components/calculation.h"

#include "core/lookup/lookup.h"
#include "core/session/refusal.h"
#include "core/settings/components.h"
#include "platform/report/expression/scope.h"
#include "schema/tables/bcitem.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "trade/amounts/cost.h"

namespace qnvex::salesdocs {
namespace {

Name valueOf(int number) {
    return Name("a" + QString::number(number));
}

Name formulaOf(int number) {
    return Name("cfun" + QString::number(number));
}

std::optional<Row> categoryOf(Store& store, const QString& category) {
    return category.isEmpty() ? std::nullopt : store.first(from(kind::table).where(kind::kindno == category));
}

} // namespace

ValueNames valueNames(Store& store, const QString& category) {
    ValueNames names;
    if (const auto found = categoryOf(store, category))
        for (int i = 1; i <= componentValues; ++i)
            names[i - 1] = found->value(Name("cname" + QString::number(i))).toText().trimmed();
    return names;
}

void takeFormulas(Store& store, Row& line) {
    // A blank or unknown category blanks all the formulas, so none of the former category's
    // remain.
    const auto found = categoryOf(store, line[bcitem::kindno]);
    for (int i = 1; i <= componentValues; ++i)
        line.setValue(formulaOf(i), found ? found->value(formulaOf(i)) : Value(QString()));
}

Decimal workOut(Row& line, const ValueNames& names, int decimals, const Decimal& price) {
    report::Environment environment;
    const auto give = [&](int number, const Decimal& value) {
        environment.variables[valueOf(number).toString()] = value;
        if (!names[number - 1].isEmpty())
            environment.variables[names[number - 1]] = value;
    };
    environment.variables["定價"] = price;
    environment.variables["listprice"] = price;
    // All values are loaded before the first formula runs, so a formula can also read a later
    // value, as it stood on the line.
    for (int i = 1; i <= componentValues; ++i)
        give(i, line.value(valueOf(i)).toDecimal());
    Decimal last = price;
    for (int i = 1; i <= componentValues; ++i) {
        const QString formula = line.value(formulaOf(i)).toText().trimmed();
        if (formula.isEmpty())
            continue;
        Decimal value;
        try {
            value = report::evaluate(formula, environment).toDecimal().rounded(decimals);
        } catch (const Error& failure) {
            const QString name = names[i - 1].isEmpty() ? valueOf(i).toString() : names[i - 1];
            throw Refusal(
                QString("第 %1 項 %2 之%3公式 %4 無法計算: %5")
                    .arg(line[bcitem::line_no].toString(), line[bcitem::kindno], name, formula, failure.message()),
                BoxKind::stop);
        }
        line.setValue(valueOf(i), value);
        // Later formulas see the new, rounded value. With a price of 100 and a1 of 2, "listprice *
        // a1" in cfun2 makes a2 200, and cfun3 then reads 200. If a formula is refused, the values
        // worked out before it are already on the line.
        give(i, value);
        last = value;
    }
    return last;
}

ComponentAmounts workOutLine(Session& session, Row& line) {
    const ValueNames names = valueNames(session.store, line[bcitem::kindno]);
    const int decimals = session.settings[setting::componentDecimals];
    ComponentAmounts amounts;
    amounts.quoted = workOut(line, names, decimals, line[bcitem::listprice]);
    // The cost is worked out on a copy, so that the line keeps its values at the list price. A
    // line without goods has a cost price of 0.
    Row atCost = line;
    const Decimal cost =
        line[bcitem::goodno].isEmpty()
            ? Decimal()
            : getfldname(session.store, trade::stockValueCost(session.settings), goods::goodno, line[bcitem::goodno]);
    amounts.cost = workOut(atCost, names, decimals, cost);
    return amounts;
}

} // namespace qnvex::salesdocs
