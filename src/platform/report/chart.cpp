/*
 * Draws charts as plain shapes and texts on a page. drawChart picks an entry of the type table and
 * hands the work to drawPie, or to a Plot for whatever has axes. A Plot measures its labels and
 * numbers once in its constructor to divide up the box, and from then on the method at turns a
 * slot and a value into a point on the paper. The drawing order matters throughout, as shapes
 * added later are meant to cover earlier ones: scale before figures, sides before fronts.
 */
#include "platform/report/chart.h"

#include "platform/report/block.h"
#include "platform/report/type.h"

#include <numbers>

namespace qnvex::report {
namespace {

enum class Figure { area, bars, columns, pie, line, segments };

struct ChartType {
    const char* name;
    Figure figure;
    bool isSolid = false;
};

// A chart's type is the position in this table counted from 1, so type 3 is 長條圖. Moving an entry
// changes what existing numbers mean; a new one belongs at the end.
constexpr ChartType chartTypes[] = {
    {"剖面圖", Figure::area},     {"立體剖面圖", Figure::area, true},
    {"長條圖", Figure::bars},     {"立體長條圖", Figure::bars, true},
    {"柱狀圖", Figure::columns},  {"立體柱狀圖", Figure::columns, true},
    {"圓型圖", Figure::pie},      {"立體圓型圖", Figure::pie, true},
    {"折線圖", Figure::line},     {"立體折線圖", Figure::line, true},
    {"線段圖", Figure::segments},
};

constexpr double points = 8;
constexpr double textLine = lineHeight(points);
constexpr QRgb palette[] = {0x4E79A7, 0xF28E2B, 0x59A14F, 0xE15759, 0x76B7B2, 0xEDC948,
                            0xB07AA1, 0xFF9DA7, 0x9C755F, 0x86BCE6, 0x8CD17D, 0xBAB0AC};

// Colours come round again after the last, so a thirteenth series looks like the first.
QColor colourOf(size_t index) {
    return palette[index % std::size(palette)];
}

void addText(Page& page, const QString& text, const QRectF& box, Qt::Alignment alignment, bool bold = false) {
    drawText(page, {text}, box, {points, Band::summary, alignment, bold});
}

void addFace(Page& page, const QList<QPointF>& corners, QColor colour) {
    page.shapes.push_back({corners, true, 0.05, colour, colour});
}

// The width covers the coloured square as well, so the text gets 4 mm less.
void addKey(Page& page, QPointF corner, const QString& text, double width, QColor colour) {
    page.shapes.push_back(filled({corner + QPointF(0, 0.5), QSizeF(2.8, 2.8)}, colour));
    addText(page, text, {corner + QPointF(4, 0), QSizeF(width - 4, textLine)}, Qt::AlignLeft);
}

struct Slice {
    QString label;
    Decimal value;
};

/// Only what is above zero has a share. The smallest slices are joined when there are more than colours.
std::vector<Slice> slicesOf(const Chart& chart) {
    std::vector<Slice> slices;
    for (int index = 0; index < chart.labels.size(); ++index) {
        if (const Decimal value = chart.series.front().values[index]; value > 0)
            slices.push_back({chart.labels[index], value});
    }
    // Up to twelve slices keep the order of the labels. With 14, the two smallest become one and
    // that one then takes in the next smallest, which leaves the 11 largest and 其他 with the sum of
    // three.
    if (slices.size() > std::size(palette))
        std::ranges::stable_sort(slices, std::greater(), &Slice::value);
    for (; slices.size() > std::size(palette); slices.pop_back())
        slices.end()[-2] = {"其他", slices.end()[-2].value + slices.back().value};
    return slices;
}

void drawPie(Page& page, const Chart& chart, const QRectF& box, bool isSolid) {
    const std::vector<Slice> slices = slicesOf(chart);
    Decimal total;
    for (const Slice& slice : slices)
        total += slice.value;
    const double tilt = isSolid ? 0.58 : 1;
    // The tilt flattens a solid pie, so its radius may be larger for the same height: a box of 100
    // by 60 gives 25.2 flat and 27 solid.
    const double radius = std::min(box.width() * 0.27, box.height() * 0.42 / tilt);
    const QPointF centre(box.left() + box.width() * 0.33, box.center().y());
    const QPointF thickness(0, radius * 0.14);
    // Each entry of the key takes 6 mm, so going up 3 mm for each slice centres the list on the
    // pie.
    QPointF key(box.left() + box.width() * 0.66, centre.y() - double(slices.size()) * 3);
    addText(page, chart.series.front().caption, {key - QPointF(0, 6), QSizeF(60, 0)}, Qt::AlignLeft, true);

    // The upper faces wait here until every rim is on the page, so that no rim covers a
    // neighbouring slice.
    Page top;
    double start = 0;
    for (size_t index = 0; index < slices.size(); ++index, key.ry() += 6) {
        const Decimal share = slices[index].value / total;
        const double sweep = share.toDouble() * 2 * std::numbers::pi;
        // About 30 steps to the radian keep the edge round: a quarter of the pie gets 48. The
        // added one gives even the thinnest slice a step.
        const int steps = int(sweep * 30) + 1;
        QList<QPointF> wedge{centre};
        QList<QPointF> rim;
        for (int step = 0; step <= steps; ++step) {
            const double angle = start + sweep * step / steps;
            // Angle zero points straight up and angles grow clockwise, since y runs down the page.
            wedge << centre + QPointF(std::sin(angle), -std::cos(angle) * tilt) * radius;
            // Only the front half shows its thickness. Every point goes in front of the list and
            // its lowered copy behind, so points a and b give b, a, lowered a, lowered b: an
            // outline that does not cross itself.
            if (isSolid && wedge.back().y() >= centre.y() - 1)
                rim = QList{wedge.back()} + rim + QList{wedge.back() + thickness};
        }
        start += sweep;
        if (!rim.isEmpty())
            addFace(page, rim, colourOf(index).darker(135));
        top.shapes.push_back({wedge, true, 0.3, Qt::white, colourOf(index)});
        const double keyWidth = box.right() - key.x();
        addKey(page, key, slices[index].label, keyWidth * 0.5, colourOf(index));
        addText(page, slices[index].value.toGrouped(0), {key.x() + keyWidth * 0.5, key.y(), keyWidth * 0.28, textLine},
                Qt::AlignRight);
        // Every share is rounded by itself, so the printed ones need not add up to 100: three
        // equal slices print 33.3% each.
        addText(page, (share * 100).toFixed(1) + '%', {key.x() + keyWidth * 0.78, key.y(), keyWidth * 0.2, textLine},
                Qt::AlignRight);
    }
    stamp(page, std::move(top), {});
}

/// Round numbers that span the values and zero.
std::vector<Decimal> ticksOf(const Chart& chart) {
    Decimal lowest, highest;
    for (const Chart::Series& series : chart.series) {
        for (const Decimal& value : series.values) {
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
    }
    // Steps grow 1, 2, 5, 10, 20, 50 until eight of them span the values. For -30 to 250 the step
    // is 50, and the ticks run from -50 to 250.
    Decimal step = 1;
    for (int round = 0; step * 8 < highest - lowest; ++round)
        step *= round % 3 == 1 ? 2.5_d : Decimal(2);
    std::vector<Decimal> ticks{(lowest / step).floor() * step};
    // At least two ticks are needed even when all values are zero, since the method at divides by
    // the distance between the first and the last.
    while (ticks.back() < highest || ticks.size() < 2)
        ticks.push_back(ticks.back() + step);
    return ticks;
}

/// Every chart with axes. Positions along the labels count slots; bars are columns lying on their side.
class Plot {
public:
    Plot(Page& page, const Chart& chart, const ChartType& type, const QRectF& box)
        : page_(page), chart_(chart), figure_(type.figure), box_(box), ticks_(ticksOf(chart)),
          count_(std::max(int(chart.labels.size()), 1)) {
        for (const QString& label : chart.labels)
            widestLabel_ = std::max(widestLabel_, textWidth(label, points));
        // The ends of the scale have the longest numbers, so the ticks between them need no
        // measuring.
        numberWidth_ =
            std::max(textWidth(ticks_.front().toGrouped(0), points), textWidth(ticks_.back().toGrouped(0), points)) + 1;
        // Lying bars have labels on the left, held to a quarter of the box, and numbers below;
        // standing figures have numbers on the left and three lines for labels below. The space on
        // top is for the key.
        area_ = isLying()
                    ? box.adjusted(std::min(widestLabel_, box.width() / 4) + 3, 10, -numberWidth_ - 4, -textLine - 2)
                    : box.adjusted(numberWidth_ + 3, 14, -6, -3 * textLine - 2);
        slot_ = (isLying() ? area_.height() : area_.width()) / count_;
        // A slot of 10 mm gives a depth of 2.2 mm, and from about 18 mm on it stays at 4. The back
        // lies to the right and above, hence the negative y.
        const double depth = type.isSolid ? std::min(slot_ * 0.22, 4.0) : 0;
        depth_ = {depth, -depth * 0.7};
    }

    void draw() {
        drawScale();
        drawLabels();
        QPointF key(area_.left(), box_.top());
        for (size_t index = 0; index < chart_.series.size(); ++index) {
            const double width = textWidth(chart_.series[index].caption, points) + 10;
            addKey(page_, key, chart_.series[index].caption, width, colourOf(index));
            key.rx() += width;
        }
        if (isLying() || figure_ == Figure::columns)
            return drawBars();
        // Without labels count_ is still 1, and drawCurve would read a value that is not there.
        for (size_t index = 0; index < chart_.series.size() && !chart_.labels.isEmpty(); ++index)
            drawCurve(chart_.series[index].values, colourOf(index));
    }

private:
    bool isLying() const { return figure_ == Figure::bars; }

    // With ticks from 0 to 100 on an area 80 mm high, the value 25 lies 20 mm above the foot. The
    // share is worked out in decimals and only then made a double.
    QPointF at(double position, const Decimal& value) const {
        const double share = ((value - ticks_.front()) / (ticks_.back() - ticks_.front())).toDouble();
        return isLying() ? area_.topLeft() + QPointF(share * area_.width(), position * slot_)
                         : area_.bottomLeft() + QPointF(position * slot_, -share * area_.height());
    }

    void drawScale() {
        for (const Decimal& tick : ticks_) {
            // Slots count downwards in a lying chart, so its lines start at the last slot to have
            // their numbers at the foot.
            const QPointF start = at(isLying() ? count_ : 0, tick);
            const QPointF end = at(isLying() ? 0 : count_, tick);
            page_.shapes.push_back({QList{start, start + depth_, end + depth_}, false, 0.1, QColor(0xC8C8C8)});
            if (tick.isZero())
                page_.shapes.push_back({QList{start, end}});
            const QPointF corner =
                isLying() ? QPointF(-numberWidth_ / 2, 1) : QPointF(-numberWidth_ - 1.5, -textLine / 2);
            addText(page_, tick.toGrouped(0), {start + corner, QSizeF(numberWidth_, textLine)},
                    isLying() ? Qt::AlignHCenter : Qt::AlignRight);
        }
    }

    /// Where labels would run into each other, only every so many is printed; a standing one keeps to one line.
    void drawLabels() {
        // With slots of 5 mm and a widest label of 12 mm, 13 / 5 is rounded up to 3, so the first,
        // fourth and seventh labels print. Rounding up also keeps the step at one or more, without
        // which the loop would not advance.
        const int every = int(std::ceil((isLying() ? textLine * 0.8 : std::max(9.0, widestLabel_ + 1)) / slot_));
        for (int index = 0; index < chart_.labels.size(); index += every) {
            const QPointF middle = at(index + 0.5, ticks_.front());
            const double width = slot_ * every - 1;
            if (isLying())
                addText(page_, chart_.labels[index],
                        {box_.left(), middle.y() - textLine / 2, middle.x() - box_.left() - 2, textLine},
                        Qt::AlignRight);
            else
                addText(page_, chart_.labels[index], {middle.x() - width / 2, middle.y() + 1.5, width, 3 * textLine},
                        Qt::AlignHCenter);
        }
    }

    // The room is what the number may take along the labels: its height beside a lying bar, its
    // width above a standing figure. A room of zero leaves the number out.
    void drawValue(const Decimal& value, QPointF tip, double room) {
        const QString text = value.toGrouped(0);
        const QSizeF size(textWidth(text, points), textLine);
        if ((isLying() ? size.height() : size.width()) > room)
            return;
        const QPointF offset = isLying() ? QPointF(1, -textLine / 2) : QPointF(-size.width() / 2, -textLine - 0.8);
        const QPointF lift(depth_.x() * (isLying() ? 1 : 0.5), depth_.y() * (isLying() ? 0.5 : 1));
        addText(page_, text, {tip + offset + lift, size}, Qt::AlignLeft);
    }

    // A flat chart has no depth, so callers may add sides without asking which kind they draw.
    void addSide(QPointF from, QPointF to, QColor colour) {
        if (!depth_.isNull())
            addFace(page_, {from, to, to + depth_, from + depth_}, colour);
    }

    void drawBars() {
        // Counted in slots: a group of bars takes 62% of its slot but at most 22 mm. Two series in
        // slots of 20 mm get 0.31 each and start at 0.19.
        const double width = std::min(0.62, 22 / slot_) / double(chart_.series.size());
        for (int label = 0; label < chart_.labels.size(); ++label) {
            double start = label + 0.5 - width * double(chart_.series.size()) / 2;
            for (size_t index = 0; index < chart_.series.size(); ++index, start += width) {
                const Decimal& value = chart_.series[index].values[label];
                // A negative value or a lying bar gives corners in another order; normalized puts
                // them right, so that the sides below find the true top and right edges.
                const QRectF bar = QRectF(at(start, 0), at(start + width, value)).normalized();
                addSide(bar.topLeft(), bar.topRight(), colourOf(index).lighter(125));
                addSide(bar.topRight(), bar.bottomRight(), colourOf(index).darker(135));
                page_.shapes.push_back(filled(bar, colourOf(index)));
                // The number of a negative bar stands at the zero line, clear of the bar itself.
                drawValue(value, at(start + width / 2, std::max(value, Decimal())),
                          chart_.series.size() > 1 ? width * slot_ : slot_);
            }
        }
    }

    void drawCurve(const std::vector<Decimal>& values, QColor colour) {
        QList<QPointF> tips;
        for (int index = 0; index < count_; ++index) {
            tips << at(index + 0.5, values[index]);
            // In a valley the line itself runs through the room above the point.
            const Decimal around = figure_ == Figure::segments
                                       ? Decimal()
                                       : (values[std::max(index - 1, 0)] + values[std::min(index + 1, count_ - 1)]) / 2;
            // For 10, 4, 8 the neighbours of 4 average 9, so its number goes below. The drop
            // undoes the lift for depth in drawValue and starts the text 1.2 mm under the point.
            const QPointF drop = values[index] < around ? QPointF(0, textLine + 2 - depth_.y()) : QPointF();
            drawValue(values[index], tips.back() + drop, chart_.series.size() > 1 ? 0 : slot_);
            if (index > 0)
                addSide(tips[index - 1], tips[index], colour.lighter(125));
            if (figure_ == Figure::segments)
                page_.shapes.push_back({QList{at(index + 0.5, 0), tips.back()}, false, 0.6, colour});
        }
        if (figure_ == Figure::area) {
            addSide(tips.back(), at(count_ - 0.5, 0), colour.lighter(145));
            QColor wash = colour;
            wash.setAlpha(110);
            // The outline runs along the tips and back along zero, and the see-through fill lets
            // the areas beneath show.
            page_.shapes.push_back({tips + QList{at(count_ - 0.5, 0), at(0.5, 0)}, true, 0.3, colour, wash});
            return;
        }
        if (figure_ == Figure::line)
            page_.shapes.push_back({tips, false, 0.6, colour});
        for (const QPointF& tip : tips)
            page_.shapes.push_back(filled({tip - QPointF(0.9, 0.9), QSizeF(1.8, 1.8)}, colour));
    }

    Page& page_;
    const Chart& chart_;
    Figure figure_;
    QRectF box_;
    std::vector<Decimal> ticks_;
    int count_;
    double widestLabel_ = 0;
    double numberWidth_;
    QRectF area_;
    double slot_;
    QPointF depth_; // from the front of a solid figure to its back
};

} // namespace

QStringList chartTypeNames() {
    QStringList names;
    for (const ChartType& type : chartTypes)
        names << type.name;
    return names;
}

void drawChart(Page& page, const Chart& chart, const QRectF& box) {
    // The type has to lie between 1 and the length of the table, as it is used as an index as it
    // is.
    const ChartType& type = chartTypes[chart.type - 1];
    if (chart.series.empty())
        return;
    if (type.figure == Figure::pie)
        drawPie(page, chart, box, type.isSolid);
    else
        Plot(page, chart, type, box).draw();
}

} // namespace qnvex::report
