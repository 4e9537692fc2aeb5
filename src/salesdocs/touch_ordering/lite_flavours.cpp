/*
 * Applies a touch on a flavour tile to the current order line and rewrites what depends on its
 * flavour codes. Names and surcharge are rebuilt from the taste table each time, not adjusted by
 * the difference. An ordinary line is then priced on its own, while a set item passes its
 * surcharge to the line that heads its bpkno group.
 */
#include "salesdocs/touch_ordering/lite_flavours.h"

#include "core/session/refusal.h"
#include "salesdocs/front_desk/selections.h"
#include "schema/tables/opitem.h"
#include "schema/tables/taste.h"

namespace qnvex::salesdocs::touch {
namespace {

/// Each code takes a comma and 10 characters of the line's flavour codes.
constexpr int mostFlavours = 22;

bool isSetItem(const Row& line) {
    return line[opitem::okind].trimmed() == "附";
}

// Starts from saleprice2, not from the last saleprice, so repeated touches don't pile up: 50 with
// a surcharge of 10 gives 60, and 50 again once the flavour is dropped.
void price(Row& line) {
    line.set(opitem::saleprice, line[opitem::saleprice2] + line[opitem::oaddpri] + line[opitem::paddpri]);
}

} // namespace

QString flavourPriceText(const Decimal& surcharge, int decimals) {
    return surcharge.isZero() ? QString() : "+" + surcharge.toFixed(decimals);
}

FlavourTouched touchFlavour(Store& store, Order& order, int current, const QString& flavour, bool marked) {
    if (current < 0 || current >= int(order.lines.size()))
        return {};
    Row& line = order.lines[current];
    QStringList codes = codesOf(line[opitem::omemo]);
    const QString code = flavour.trimmed();
    // An unmarked tile whose code the line already holds changes nothing here, so no code is
    // listed twice.
    if (!marked && !codes.contains(code)) {
        // Checked before the first write, so a refused touch leaves the line as it was.
        if (codes.size() >= mostFlavours)
            throw Refusal(QString("一個品項最多選 %1 種口味").arg(mostFlavours));
        codes << code;
    } else if (marked) {
        codes.removeAll(code);
    }

    // Names follow the order of tasteno, not that of the touches. A code without a row in the
    // table stays in omemo but gives no name or surcharge.
    QStringList names;
    Decimal surcharge;
    for (const Row& taste : store.fetch(from(taste::table).orderBy({taste::tasteno})))
        if (codes.contains(taste[taste::tasteno].trimmed())) {
            names << taste[taste::taname].trimmed();
            surcharge += taste[taste::taprice];
        }
    line.set(opitem::rem, names.join(u',')).set(opitem::oaddpri, surcharge).set(opitem::omemo, codeList(codes));
    FlavourTouched touched{.codes = line[opitem::omemo], .current = current};
    if (!isSetItem(line)) {
        price(line);
        return touched;
    }
    // The items' surcharges are the set meal's: its own line carries their sum.
    const int group = line[opitem::bpkno];
    // Summed afresh over the group: items with 5 and 10 put 15 on the meal's line.
    Decimal items;
    for (const Row& each : order.lines)
        if (isSetItem(each) && each[opitem::bpkno] == group)
            items += each[opitem::oaddpri];
    const auto meal = std::ranges::find_if(
        order.lines, [&](const Row& each) { return each[opitem::bpkno] == group && !isSetItem(each); });
    // The item's own fields are already written at this point; no line is repriced.
    if (meal == order.lines.end()) {
        touched.current = -1;
        return touched;
    }
    meal->set(opitem::oaddpri, items);
    price(*meal);
    touched.current = int(meal - order.lines.begin());
    return touched;
}

} // namespace qnvex::salesdocs::touch
