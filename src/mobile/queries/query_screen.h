#pragma once

// The frame that every query of the companion shares: a title bar with the query's key and conditions, a grid of the
// result, and a bar that moves about in it.

#include "framework/forms.h"
#include "framework/grid/pages.h"

namespace qnvex::mobile {

/// The goods list that the class-tree picker fills, on the stock queries.
inline constexpr auto goodsList = textColumn("txtgoodlist", 250);

/// What one query finds: its rows, as lists read a page at a time, one after another, and figures of all of them,
/// such as the day's totals, which the fields of `below` show.
struct Found {
    Found(Paged list, Row figures = {}) : lists{std::move(list)}, figures(std::move(figures)) {}
    Found(std::vector<Paged> lists, Row figures) : lists(std::move(lists)), figures(std::move(figures)) {}

    std::vector<Paged> lists;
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
    /// The rows of one query, from the key and the conditions, which are blanked as it starts. None says
    /// `refusals::noSuchData`. The grid reads as many of them as it shows: 上一頁 and 下一頁 read the page before and
    /// after, 第一筆 and 最後筆 go to the first and the last.
    std::function<Found(Session&, const Criteria&)> query;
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
