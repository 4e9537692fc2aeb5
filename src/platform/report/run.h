#pragma once

#include "platform/report/block.h"
#include "platform/report/writer.h"

#include <array>
#include <unordered_map>

namespace qnvex::report {

/// A layout joined to its rows, filtered and sorted: it says what each cell shows at each place.
class Run {
public:
    /// Checks every name in the layout, except in the columns and groups that their conditions leave out. Rows that
    /// are held must outlive the run.
    Run(const Layout& layout, Rows rows, const Job& job);

    const Layout& layout;
    const Job& job;

    Place all() const { return {.end = rows_.size()}; }
    /// The runs of rows with equal keys. Without rows there is none.
    std::vector<Place> split(const Place& place, const Cells& keys);
    /// The run of rows with the keys of the place's row, from it on within the place.
    Place runFrom(const Place& from, const Cells& keys);

    Value value(const Cell& cell, const Expression& expression, const Place& place);
    /// The values of the cells at the place, such as the keys of a group at a row.
    std::vector<Value> values(const Cells& cells, const Place& place);
    /// Whether the rows are read a part at a time, so that what covers them all is best not worked out at once.
    bool streams() const { return rows_.streams(); }
    /// Whether what any of the cells shows in a line, or whether it shows, reads every row that its place covers (sum()
    /// and its kin), so that it is worked out only where the place is whole.
    bool coversRows(const Cells& cells) const;
    /// Whether all the conditions hold; true when there are none.
    bool holds(const Cells& conditions, const Place& place);
    /// False when the cell's condition fails, or it shows money to someone who may not see it.
    bool applies(const Cell& cell, const Place& place);
    std::vector<const Cell*> applying(const Cells& cells, const Place& place);

    Shown show(const Cell& cell, const Place& place) { return masked(cell, value(cell, cell.value, place), place); }
    Shown masked(const Cell& cell, const Value& value, const Place& place);
    /// A number as masked() rounds it, without its text, for adding up what is not drawn. Any other value is masked.
    Shown figure(const Cell& cell, const Place& place);
    /// Whether the cell shows a number or a date column of the rows as it stands, in the list's own type, which keeps
    /// it to one line whatever the row.
    bool showsOneLine(const Cell& cell) const;
    QString caption(const Cell& cell, const Place& place);
    /// The texts of the cells that apply, a line each.
    QString text(const Cells& cells, const Place& place);

    /// Draws a text, barcode, picture or figure in the cell's own manner, and returns the height used. Without a page
    /// it only measures the height.
    double draw(Page* page, const Cell& cell, const Shown& shown, const QRectF& box, Style style);
    double draw(Page& page, const Cell& cell, const Shown& shown, const QRectF& box, const Style& style) {
        return draw(&page, cell, shown, box, style);
    }
    /// A text drawn as drawText draws it, or measured where there is no page.
    double drawText(Page* page, const Shown& shown, const QRectF& box, const Style& style);

private:
    void bindTo(Rows rows);
    WorkTable chosenRows();
    const Formula& formula(const Cell& cell, const Expression& expression);
    void check(const Cell& cell);
    void checkAll();
    void drawPicture(Page& page, const QString& path, const QRectF& box);

    Rows rows_; // the job's, or those chosen and sorted
    WorkTable chosen_;
    std::optional<Scope> scope_;
    std::unordered_map<const Expression*, Formula> formulas_;
    /// The formulas last found, by where their expressions lie: a line's cells ask for the same few over and over.
    std::array<std::pair<const Expression*, const Formula*>, 256> recent_{};
    QHash<QString, QImage> pictures_;
    TextHeights heights_;
};

} // namespace qnvex::report
