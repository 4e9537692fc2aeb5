#pragma once

// What the sales reports print beside their lines: the quantities added up by unit.

#include "platform/store/work_table.h"
#include "reports/shared/slips_of_lines.h"

#include <map>

namespace qnvex::reports {

/// Beside each line's own unit, the unit that its goods item has on file: empty for goods not on file.
inline constexpr auto goodsUnit = textColumn("gunit", 4);

/// Sets each row's `unit` to its goods item's, from `goodsUnit`.
void takeGoodsUnits(WorkTable& rows);

/// The rows' `tradeqty` added up by `unit`, in the order of the units, each as its sum in `quantityDecimals`, its unit
/// and three blanks: "35BOX   120PCS   ".
QString unitTotals(const WorkTable& rows, int quantityDecimals);
/// The same of quantities already added up by unit, each unit without the blanks that end it.
QString unitTotals(const std::map<QString, Decimal>& byUnit, int quantityDecimals);

/// The `tradeqty` of lines read in place, each on the thread of its stretch, added up by the unit that the goods item
/// has on file (`goodsUnit`, blank for goods not on file): by the goods item's number among those read, each unit's
/// text made once.
class QuantitiesByUnit {
public:
    explicit QuantitiesByUnit(int stretches) : stretches_(size_t(stretches)) {}

    void add(int stretch, const LineCells& line);
    /// Once every stretch is read.
    std::map<QString, Decimal> byUnit() const;

private:
    struct Stretch {
        std::vector<Decimal> byGoods; // unknown goods first
        std::vector<std::optional<QString>> units;
        std::map<QString, Decimal> byUnit; // of lines whose goods' unit came with them
        const Shape* placed = nullptr;     // the shape of the lines that the places are in
        int quantity = -1, unit = -1;
    };
    std::vector<Stretch> stretches_;
};

} // namespace qnvex::reports
