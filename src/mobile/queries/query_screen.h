#pragma once

// The frame that every query of the companion shares: a title bar with the query's key and conditions, a grid of the
// result, and a bar that moves about in it.

#include "framework/forms.h"
#include "mobile/queries/pages.h"

namespace qnvex::mobile {

/// The goods list that the class-tree picker fills, on the stock queries.
inline constexpr auto goodsList = textColumn("txtgoodlist", 250);

/// What one query finds: its rows, and figures such as the day's totals, which the fields of `below` show.
struct Found {
    Found(WorkTable rows, Row figures = {}) : rows(std::move(rows)), figures(std::move(figures)) {}

    WorkTable rows;
    Row figures;
};

struct QueryScreen {
    /// The window's, which only the activity log shows.
    QString caption;
    QString title;
    /// A goods code or a day. A code runs a query when it is left holding something, and it is blanked afterwards.
    Field key;
    /// The key is a day, with its box's calendar: it starts at the working date and stays.
    bool dated = false;
    /// The condition window and the fields it fills, by name. A cancelled window clears them.
    QString conditionWindow;
    std::vector<Field> conditions;
    /// Offers the goods list of the class-tree picker.
    bool listsGoods = false;
    std::vector<Field> columns;
    /// The columns of the small screen, where they stand otherwise.
    std::vector<Field> smallColumns = {};
    /// The rows of one query, from the key and the conditions, which are blanked as it starts. None says "無此資料".
    std::function<Found(Session&, const Criteria&)> query = {};
    /// In place of `query`, a list too long to hold: the grid reads as many rows as it shows, and 上一頁 and 下一頁
    /// read the page before and after.
    std::function<Paged(Session&, const Criteria&)> pages = {};
    /// The small screen's button that empties the grid; the figures stay.
    bool clears = false;
    /// Lines below the grid: read-only fields of the query's figures.
    Items below = {};

    std::unique_ptr<Form> make(FormContext context) const;
};

/// A figure of `below`: read-only, and narrow enough for two to stand side by side on the small screen.
Field figure(const ColumnDef& column, const QString& caption);

/// The condition window of a query: its fields above "確　定" and "取　消". It hands back its entries by name.
struct ConditionWindow {
    Item body;

    std::unique_ptr<Form> make(FormContext context) const;
};

} // namespace qnvex::mobile
