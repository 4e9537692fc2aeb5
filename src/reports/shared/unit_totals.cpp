#include "reports/shared/unit_totals.h"

#include "platform/values/big5.h"
#include "schema/tables/opitem.h"

#include <map>

namespace qnvex::reports {

void takeGoodsUnits(WorkTable& rows) {
    if (rows.size() == 0)
        return;
    const int unit = rows.shape()->indexOf(opitem::unit.name), ofGoods = rows.shape()->indexOf(goodsUnit.name);
    inPartsAtOnce(size_t(rows.size()), [&](size_t, size_t begin, size_t end) {
        for (size_t place = begin; place < end; ++place)
            rows[int(place)].setAt(unit, rows[int(place)].at(ofGoods));
    });
}

namespace {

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
    std::map<QString, Decimal, big5::Less> inOrder;
    for (const auto& [unit, quantity] : byUnit)
        inOrder[unit.trimmed()] += quantity;
    return written(inOrder, quantityDecimals);
}

} // namespace qnvex::reports
