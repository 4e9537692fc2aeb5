#pragma once

// The criteria that the stock reports share, and what they mean.

#include "framework/controls/criteria_fields.h"
#include "trade/movements/movements.h"

namespace qnvex::stockdocs {

/// Of `goods::goodno`.
Range goodsRange(Prefill prefill = Prefill::stored,
                 const QString& tip = "按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢貨品資料");
/// The goods range and the goods list together, as a test of that column or as a filter of movements.
Condition chosenGoods(const Criteria& criteria, const Term& code);
trade::MovementFilter goodsFilter(const Criteria& criteria);

/// `goods::supno`, with a button for the supplier query.
Item supplierBox(const QString& caption);

/// A question that starts at 是.
Field yesOrNo(const Column<int>& column, const QString& caption);
inline constexpr auto printsZeros = integerColumn("zeros");
inline constexpr auto printsStopped = integerColumn("stopped");
/// These drop rows by their `quantity` and their `stopmark`, where the answer was 否.
void dropUnwantedZeros(const Criteria& criteria, WorkTable& rows);
void dropUnwantedStopped(const Criteria& criteria, WorkTable& rows);

inline constexpr auto unitLevel = integerColumn("unitlevel");
inline constexpr int baseUnitLevel = 3;
Field unitLevels();

/// The unit that a report is to count in.
class PrintedUnit {
public:
    explicit PrintedUnit(const Criteria& criteria) : level_(criteria[unitLevel]) {}

    QString caption() const;
    /// The base units in one of it.
    Decimal factor(const Row& item) const;
    /// Restates `quantity`, as 0 for an item that lacks the unit, and names the unit in `gwunit`.
    void convert(Row& item) const;
    /// The columns of an item that convert() reads and writes.
    std::vector<ColumnDef> reads() const;

private:
    int level_;
};

} // namespace qnvex::stockdocs
