/*
 * Chooses how a list stands on its paper, and draws or measures its lines in that form. The
 * constructor works in a fixed order: `measure` records how wide the columns' texts are at one
 * point of type size, `choosePaperAndType` settles the sheet and the size from that, and
 * `shareOutWidth` then gives the columns their places. Afterwards these stay unchanged, and
 * headings and lines read them. A line goes through `draw`, which sends it to the code for its
 * kind; without drawing, the same path yields the height alone.
 */
#include "platform/report/grid.h"

#include "platform/report/type.h"

namespace qnvex::report {
namespace {

constexpr double leading = 0.55; // above and below a line's text
// The ems at which a text may wrap: before the type is made smaller, and when small type is not enough.
constexpr double roomyEms = 13;
constexpr double tightEms = 6;
// So many ems that the wrapping limit in `need` has no effect on texts of ordinary length.
constexpr double unwrapped = 1000;
constexpr double smallestUpright = 8;
constexpr double smallestRoomy = 7;

const QColor headingFill(0xEC, 0xEF, 0xF3);
const QColor faint(0xC8, 0xC8, 0xC8);

Sheet sheetOf(const Layout& layout, QSizeF paper) {
    const double topAndBottom = paper.height() < 160 ? 6 : 11;
    const double sides = paper.width() < 120 ? 3 : 10;
    // Margins that the layout names are kept as they are; the defaults depend on the paper, and so
    // are worked out anew when it is turned.
    const QRectF area =
        QRectF({}, paper) - layout.margins.value_or(QMarginsF(sides, topAndBottom, sides, topAndBottom));
    if (area.width() < 10 || area.height() < 10)
        throw Error("報表的邊界太大,紙張已無空間");
    return {paper, area};
}

} // namespace

double Grid::Column::need(double points, double ems) const {
    // A fixed width is that of the whole column, padding included, and does not follow the type
    // size.
    if (fixedWidth > 0)
        return fixedWidth;
    // What may not wrap needs its full width, while texts count only up to the width at which they
    // wrap; the wider of the two decides. Both scale with the type size because they were measured
    // at one point.
    return std::max(rigidPerPoint * points, std::min(perPoint * points, ems * em(points))) +
           2 * paddingEms * em(points);
}

Grid::Grid(Run& run, const std::vector<const Cell*>& columns, const std::vector<const Line*>& lines, int growth)
    : run_(run), sheet_(sheetOf(run.layout, run.layout.paper)), points_(run.layout.points) {
    measure(columns, lines, growth);
    choosePaperAndType();
    shareOutWidth();
}

void Grid::measure(const std::vector<const Cell*>& cells, const std::vector<const Line*>& lines, int growth) {
    for (const Cell* cell : cells) {
        const double figureWidth = cell->kind == Cell::Kind::barcode ? 50 : cell->kind == Cell::Kind::picture ? 25 : 0;
        const double heading = textWidth(run_.caption(*cell, run_.all()), 1);
        columns_.push_back({.cell = cell,
                            .perPoint = heading,
                            .fixedWidth = cell->box.width() > 0 ? cell->box.width() : figureWidth,
                            .holdsNumbers = cell->mask.decimals.has_value()});
    }
    std::vector<Decimal> sums(columns_.size());
    for (const Line* line : lines) {
        for (size_t index = 0; index < line->cells.size(); ++index) {
            const Shown& shown = line->cells[index];
            Column& column = columns_[index];
            // A null value marks plain text, which may wrap; a number or a date counts towards the
            // rigid width instead.
            double& widest = shown.value.isNull() ? column.perPoint : column.rigidPerPoint;
            widest = std::max(widest, textWidth(shown.text, 1));
            // Total lines are passed over, so a figure found only there does not move the heading
            // of a text column to the right.
            column.holdsNumbers |= shown.value.is<Decimal>() && !line->isTotal;
            // Amounts add up without their signs, so that 500 and -500 leave room for 1000 and not
            // for 0. Total lines would count the same rows again.
            if (line->band == Band::detail && !line->isTotal && shown.value.is<Decimal>())
                sums[index] += shown.value.toDecimal().abs();
        }
    }
    if (growth <= 1)
        return;
    // The total of all the rows is likely to be as many times that of those measured as there are more rows.
    for (size_t index = 0; index < columns_.size(); ++index) {
        const Cell& cell = *columns_[index].cell;
        if (cell.sum) {
            // If the measured rows add up to 12000 and `growth` is 5, the column gets room for
            // 60000, written with the cell's own mask.
            const Shown likely = run_.masked(cell, Value(sums[index] * Decimal(growth)), run_.all());
            columns_[index].rigidPerPoint = std::max(columns_[index].rigidPerPoint, textWidth(likely.text, 1));
        }
    }
}

double Grid::need(double points, double ems) const {
    double width = 0;
    for (const Column& column : columns_)
        width += column.need(points, ems);
    return width;
}

void Grid::choosePaperAndType() {
    const Layout& layout = run_.layout;
    const bool isChartOnly = columns_.empty() && !layout.chart.values.empty();
    // Smaller type is preferred to turning the paper: a list of 10 points that fits at 8 stays as
    // it is and shrinks below.
    const bool isTooWide = need(std::min(points_, smallestUpright), roomyEms) > sheet_.area.width();
    // Items stand at fixed positions, so a layout that has them keeps its paper as it is.
    if (layout.mayTurnPaper && !layout.isDocument() && layout.items.empty() && (isChartOnly || isTooWide))
        sheet_ = sheetOf(layout, layout.paper.transposed());
    // Texts wrap at 13 ems while the type is above 7 points and at 6 ems from there on: a list of
    // 8 points tries 8 and 7.5 with the roomy limit, then 7 with the tight one. Shrinking ends at
    // 3, and `shareOutWidth` deals with what is still too wide.
    while (points_ > 3 && need(points_, points_ > smallestRoomy ? roomyEms : tightEms) > sheet_.area.width())
        points_ -= 0.5;
    // A text only a little too long would wrap a character or two onto a line of their own: slightly smaller type
    // keeps every text on its line.
    if (need(points_, unwrapped) > sheet_.area.width()) {
        // At most one point is given up for this, and the type does not go below 8: from 10 it
        // tries 9.5 and 9, from 8.5 only 8, and from 8 nothing.
        for (double smaller = points_ - 0.5; smaller >= std::max(points_ - 1, smallestUpright); smaller -= 0.5) {
            if (need(smaller, unwrapped) <= sheet_.area.width()) {
                points_ = smaller;
                break;
            }
        }
    }
}

void Grid::shareOutWidth() {
    // The longest texts give way first: all wrap at one width, the greatest that fits.
    const double room = sheet_.area.width();
    double fits = 1;
    // Halving keeps `fits` at a limit that was found to fit, or at 1 if none was, and stops within
    // 0.05 ems. It relies on `need` not falling as the ems grow.
    for (double tooWide = unwrapped; tooWide - fits > 0.05;) {
        const double middle = (fits + tooWide) / 2;
        (need(points_, middle) <= room ? fits : tooWide) = middle;
    }
    const auto weight = [&](const Column& column) { return column.fixedWidth > 0 ? 0 : column.need(points_, fits); };
    double weights = 0;
    for (const Column& column : columns_)
        weights += weight(column);
    const double spare = room - need(points_, fits);
    double left = sheet_.area.left();
    for (Column& column : columns_) {
        const double wanted = column.need(points_, fits);
        column.left = left;
        // Spare room goes to the columns without a fixed width, by what they need: with 190 of
        // room, a fixed 30 and needs of 40 and 80, the spare 40 is split into 13.3 and 26.7. If
        // the columns need 240 in all, each one, fixed or not, is scaled by 190 / 240. The lower
        // limit of 1 avoids a division by zero when all widths are fixed.
        column.width =
            spare < 0 ? wanted * room / (room - spare) : wanted + spare * weight(column) / std::max(weights, 1.0);
        left += column.width;
    }
}

QRectF Grid::boxOf(const Column& column, double top) const {
    const double padding = paddingEms * em(points_);
    return {column.left + padding, top, column.width - 2 * padding, 0};
}

Block Grid::headings(const Place& place) {
    Block block;
    if (columns_.empty() || run_.layout.preprinted)
        return block;
    constexpr double margin = 1;
    for (const Column& column : columns_) {
        const Qt::Alignment natural = column.holdsNumbers ? Qt::AlignRight : Qt::AlignLeft;
        const Style style{points_, Band::columnHeadings, column.cell->alignment ? column.cell->alignment : natural,
                          true};
        const double height =
            drawText(block.content, {run_.caption(*column.cell, place)}, boxOf(column, margin), style);
        block.height = std::max(block.height, height + 2 * margin);
    }
    const QRectF& area = sheet_.area;
    // The fill and the rules come last because they need the height of the tallest heading.
    block.content.shapes = {filled({area.left(), 0, area.width(), block.height}, headingFill),
                            rule(area.left(), area.right(), 0, 0.35), rule(area.left(), area.right(), block.height)};
    return block;
}

// `Flow` counts pages on the measured heights, so whatever changes a height has to do so whether
// or not `draws` is set.
Block Grid::draw(const Line& line, bool draws) {
    if (line.band != Band::groupHeader)
        return line.isTotal ? drawTotal(line, draws) : drawDetail(line, draws);
    Block block;
    if (line.label.isEmpty())
        return block;
    constexpr double above = 1.6;
    // Each level sets the label in by one more em: level 2 begins at 2.5 ems.
    const double indent = (paddingEms + line.level) * em(points_);
    const QRectF box(sheet_.area.left() + indent, above, sheet_.area.width() - indent, 0);
    Page* page = draws ? &block.content : nullptr;
    block.height = above + run_.drawText(page, {line.label}, box, {points_, line.band, {}, true}) + leading;
    if (draws)
        block.content.shapes = {rule(sheet_.area.left(), sheet_.area.right(), block.height, 0.1, faint)};
    return block;
}

// Returns where the cells end, counted from the block's top, and not their height alone. The line
// has to hold a cell for each column.
double Grid::drawCells(Page* page, const Line& line, double top) {
    const Style style{points_, line.band, {}, line.band != Band::detail};
    const double least = lineHeight(points_);
    double height = least;
    if (page)
        page->texts.reserve(page->texts.size() + columns_.size());
    for (size_t index = 0; index < columns_.size(); ++index) {
        const Cell& cell = *columns_[index].cell;
        const Shown& shown = line.cells[index];
        // A number or a date keeps to one line, in type no larger than the list's, and so to the least height.
        const bool keepsToALine = cell.kind == Cell::Kind::text && !shown.value.isNull() &&
                                  (cell.points <= 0 || cell.points <= points_) && !shown.text.contains(u'\n');
        if (!page && keepsToALine)
            continue;
        QRectF box = boxOf(columns_[index], top);
        box.setHeight(cell.box.height() > 0 ? cell.box.height() : std::max(run_.layout.rowHeight - leading, 0.0));
        height = std::max(height, run_.draw(page, cell, shown, box, style));
    }
    return top + height;
}

Block Grid::drawDetail(const Line& line, bool draws) {
    Block block;
    // A line of a fixed height needs nothing measured.
    if (!draws && run_.layout.rowHeight > 0 && line.label.isEmpty())
        return {{}, run_.layout.rowHeight};
    Page* page = draws ? &block.content : nullptr;
    double bottom = drawCells(page, line, leading);
    // The label starts under the second column, or under the first if there is no other; at least
    // one column is needed here.
    const double indent = columns_.size() > 1 ? boxOf(columns_[1], 0).left() : boxOf(columns_[0], 0).left();
    bottom += run_.drawText(page, {line.label}, {indent, bottom, sheet_.area.right() - indent, 0},
                            {points_ - 0.5, Band::detail});
    // A label lets the line outgrow the fixed row height. Without one, the result has to equal the
    // shortcut at the top, or measured and drawn pages would differ.
    block.height = run_.layout.rowHeight > 0 && line.label.isEmpty() ? run_.layout.rowHeight : bottom + leading;
    if (draws && !run_.layout.preprinted)
        block.content.shapes.push_back(rule(sheet_.area.left(), sheet_.area.right(), block.height, 0.1, faint));
    return block;
}

Block Grid::drawTotal(const Line& line, bool draws) {
    const QRectF& area = sheet_.area;
    const auto firstFigure = std::ranges::find_if(columns_, [](auto& c) { return c.cell->sum || c.cell->total; });
    QRectF box = boxOf(columns_.front(), leading);
    // The label may run up to the first column with a figure. If that is the first column of all,
    // the width becomes negative and the label moves to a line of its own.
    box.setRight(firstFigure == columns_.end() ? area.right() : firstFigure->left);
    // A label without room beside the figures takes a line of its own.
    const bool standsAbove = box.width() < std::min(textWidth(line.label, points_), tightEms * em(points_));
    if (standsAbove)
        box.setRight(area.right());

    Block block;
    Page* page = draws ? &block.content : nullptr;
    const bool isPlain = line.band == Band::detail;
    const double labelBottom = leading + run_.drawText(page, {line.label}, box, {points_, line.band, {}, !isPlain});
    block.height = std::max(labelBottom, drawCells(page, line, standsAbove ? labelBottom : leading)) + leading;
    if (run_.layout.preprinted)
        return block;
    if (isPlain) {
        block.content.shapes = {rule(area.left(), area.right(), block.height, 0.1, faint)};
    } else if (line.band == Band::summary) {
        block.content.shapes = {filled({area.left(), 0, area.width(), block.height}, headingFill),
                                rule(area.left(), area.right(), 0),
                                rule(area.left(), area.right(), block.height, 0.35)};
    } else {
        block.content.shapes = {rule(area.left(), area.right(), 0)};
        // This space belongs to the height, so it is added when measuring too; only the shapes are
        // dropped afterwards.
        block.height += 1;
    }
    if (!draws)
        block.content = {};
    return block;
}

} // namespace qnvex::report
