#pragma once

// The frame that every query of the companion shares: a title bar with the query's key and conditions, a grid of the
// result, and a bar that moves about in it.

#include "framework/forms.h"

namespace qnvex::mobile {

/// The goods list that the class-tree picker fills, on the stock queries.
inline constexpr auto goodsList = textColumn("txtgoodlist", 250);

struct QueryScreen {
    /// The window's, which only the activity log shows.
    QString caption;
    QString title;
    /// A goods code or a day. A query runs when it is left holding something, and it is blanked afterwards.
    Field key;
    /// The condition window and the fields it fills, by name. A cancelled window clears them.
    QString conditionWindow;
    std::vector<Field> conditions;
    /// Offers the goods list of the class-tree picker.
    bool listsGoods = false;
    std::vector<Field> columns;
    /// The columns of the small screen, where they stand otherwise.
    std::vector<Field> smallColumns = {};
    /// The rows of one query, from the key and the conditions, which are blanked as it starts. None says "無此資料".
    std::function<WorkTable(Session&, const Criteria&)> query;
    /// The small screen's button that empties the grid.
    bool clears = false;
    /// Further lines below the grid, as the day's figures.
    std::function<Items(WorkTable& result)> below = {};

    std::unique_ptr<Form> make(FormContext context) const;
};

/// The condition window of a query: its fields above "確　定" and "取　消". It hands back its entries by name.
struct ConditionWindow {
    Item body;

    std::unique_ptr<Form> make(FormContext context) const;
};

} // namespace qnvex::mobile
