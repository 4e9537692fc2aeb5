/*
 * Adds up sold quantities by unit of measure, either from the rows of a finished work table or
 * from lines still being read on several threads. Each thread adds into storage of its own, and
 * the parts are merged once the reading is over, so the sums need no lock. Units keep their raw
 * text while adding; trimming them and putting them in Big5 order waits for the printed text.
 */
#include "reports/shared/unit_totals.h"

#include "platform/values/big5.h"
#include "schema/tables/opitem.h"

#include <map>

namespace qnvex::reports {

void takeGoodsUnits(WorkTable& rows) {
    if (rows.size() == 0)
        return;
    // Both columns must be in the rows' shape. The places are looked up once, before the parts
    // start, and the empty table has already returned.
    const int unit = rows.shape()->indexOf(opitem::unit.name), ofGoods = rows.shape()->indexOf(goodsUnit.name);
    inPartsAtOnce(size_t(rows.size()), [&](size_t, size_t begin, size_t end) {
        for (size_t place = begin; place < end; ++place)
            rows[int(place)].setAt(unit, rows[int(place)].at(ofGoods));
    });
}

namespace {

// Rounding happens here, after adding: 1.004 and 1.004 at two decimals print as 2.01, where
// rounding each first would print 2.00.
QString written(const std::map<QString, Decimal, big5::Less>& byUnit, int quantityDecimals) {
    QString text;
    for (const auto& [unit, quantity] : byUnit)
        text += quantity.rounded(quantityDecimals).toFixed(quantityDecimals).trimmed() + unit + "   ";
    return text;
}

} // namespace

QString unitTotals(const WorkTable& rows, int quantityDecimals) {
    // Added up by the unit's text as it stands first, in parts at once, and put in Big5 order after: a year's totals
    // are many rows of a few units. The sums are exact, so the parts add up to what one pass gives.
    std::map<QString, Decimal> byUnit;
    if (rows.size() > 0) {
        const int unit = rows.shape()->indexOf(opitem::unit.name),
                  quantity = rows.shape()->indexOf(opitem::tradeqty.name);
        std::vector<std::map<QString, Decimal>> parts(partsAtOnce(size_t(rows.size())));
        inPartsAtOnce(size_t(rows.size()), [&](size_t part, size_t begin, size_t end) {
            std::map<QString, Decimal>& mine = parts[part];
            // Neighbouring rows often share a unit, so the map is searched only when the unit
            // changes. The kept pointer to the sum stays good because a std::map does not move its
            // entries when others are added.
            const Value* last = nullptr;
            Decimal* sum = nullptr;
            for (size_t place = begin; place < end; ++place) {
                const Row& row = rows[int(place)];
                if (const Value& text = row.at(unit); !sum || text != *last) {
                    last = &text;
                    sum = &mine[text.toText()];
                }
                *sum += row.at(quantity).toDecimal();
            }
        });
        for (const std::map<QString, Decimal>& part : parts)
            for (const auto& [text, sum] : part)
                byUnit[text] += sum;
    }
    return unitTotals(byUnit, quantityDecimals);
}

QString unitTotals(const std::map<QString, Decimal>& byUnit, int quantityDecimals) {
    // Trimming can make two keys one, as "PCS " and "PCS", hence the adding rather than assigning.
    std::map<QString, Decimal, big5::Less> inOrder;
    for (const auto& [unit, quantity] : byUnit)
        inOrder[unit.trimmed()] += quantity;
    return written(inOrder, quantityDecimals);
}

void QuantitiesByUnit::add(int stretch, const LineCells& line) {
    Stretch& mine = stretches_[size_t(stretch)];
    // Places belong to a shape, so they are looked up again when a stretch's lines come with
    // another one.
    if (mine.placed != line.shape().get()) {
        mine.placed = line.shape().get();
        mine.quantity = mine.placed->find(opitem::tradeqty.name);
        mine.unit = mine.placed->find(goodsUnit.name);
    }
    // Grouped by the store, the lines come with their goods' unit rather than the goods item.
    if (mine.unit >= 0 && line.withLine(mine.unit)) {
        mine.byUnit[line.value(mine.unit).toText()] += line.number(mine.quantity);
        return;
    }
    // Goods not on file have number -1 and so land in slot 0; goods number 4 lands in slot 5.
    const size_t item = size_t(line.goodsNumber() + 1);
    if (item >= mine.byGoods.size()) {
        mine.byGoods.resize(item + 1);
        mine.units.resize(item + 1);
    }
    if (!mine.units[item])
        mine.units[item] = item == 0 ? QString() : line.value(mine.unit).toText();
    mine.byGoods[item] += line.number(mine.quantity);
}

std::map<QString, Decimal> QuantitiesByUnit::byUnit() const {
    std::map<QString, Decimal> byUnit;
    for (const Stretch& stretch : stretches_) {
        // A slot without a unit was only made by the resizing on the way to a higher number and
        // holds no quantity. An empty unit text is a value all the same, and its sum is kept.
        for (size_t item = 0; item < stretch.byGoods.size(); ++item)
            if (stretch.units[item])
                byUnit[*stretch.units[item]] += stretch.byGoods[item];
        for (const auto& [unit, quantity] : stretch.byUnit)
            byUnit[unit] += quantity;
    }
    return byUnit;
}

} // namespace qnvex::reports
