/*
 * Sets texts to fit their boxes, and joins, moves and splits the strips that a report is built
 * from. drawText and TextHeights both rely on set for wrapping and size of type, so that a height
 * counted beforehand agrees with the one drawn. Items are placed from the top of their own block,
 * and stamp shifts them when the block joins another or lands on a page. splitOff needs texts
 * already broken into lines, as drawText leaves them.
 */
#include "platform/report/block.h"

#include "platform/report/type.h"

namespace qnvex::report {

void Block::append(Block other) {
    // The offset is the height before the sum below, so the other block starts where this one
    // ended.
    stamp(content, std::move(other.content), {0, height});
    height += other.height;
}

Block Block::splitOff(double room) {
    Block head{{.pictures = std::exchange(content.pictures, {})}, room};
    std::vector<TextItem> rest;
    double restHeight = 0;
    for (TextItem& item : content.texts) {
        const int fitting = std::max(int((room - item.box.top()) / lineHeight(item.points)), 0);
        TextItem tail = item;
        tail.text = item.text.section(u'\n', fitting);
        tail.box.setRect(item.box.left(), std::max(item.box.top() - room, 0.0), item.box.width(),
                         textHeight(tail.text, tail.points));
        if (fitting > 0) {
            item.text = item.text.section(u'\n', 0, fitting - 1);
            item.box.setHeight(textHeight(item.text, item.points));
            head.content.texts.push_back(item);
        }
        if (!tail.text.isEmpty()) {
            restHeight = std::max(restHeight, tail.box.bottom());
            rest.push_back(tail);
        }
    }
    head.content.shapes = std::exchange(content.shapes, {});
    std::erase_if(head.content.shapes, [&](const ShapeItem& shape) { return shape.points.first().y() > room; });
    *this = {{.texts = std::move(rest)}, restHeight};
    return head;
}

void stamp(Page& page, Page content, QPointF offset) {
    // A strip or a page begun afresh takes what was made whole.
    if (offset.isNull() && page.texts.empty() && page.shapes.empty() && page.pictures.empty()) {
        page = std::move(content);
        return;
    }
    for (ShapeItem& shape : content.shapes)
        page.shapes.emplace_back(std::move(shape)).points.translate(offset);
    for (PictureItem& picture : content.pictures)
        page.pictures.emplace_back(std::move(picture)).box.translate(offset);
    for (TextItem& text : content.texts)
        page.texts.emplace_back(std::move(text)).box.translate(offset);
}

namespace {

struct Set {
    QString text; // broken into lines
    double points;
};

/// The text as it is set in the box: wrapped, and in smaller type where it would not fit.
Set set(const Shown& shown, const QRectF& box, double points) {
    constexpr double smallest = 2;
    const bool mayWrap = shown.value.isNull();
    QString text;
    // Each smaller size is wrapped anew, as its lines hold more. The loop ends at the first size
    // of 2 points or less, even if the text still does not fit.
    for (;; points -= 0.2) {
        text = mayWrap ? wrapped(shown.text, box.width(), points) : shown.text;
        const bool isTooWide = !mayWrap && textWidth(text, points) > box.width() + 0.01;
        const bool isTooTall = box.height() > 0 && textHeight(text, points) > box.height() + 0.01;
        if (points <= smallest || (!isTooWide && !isTooTall))
            break;
    }
    return {std::move(text), points};
}

} // namespace

double drawText(Page& page, const Shown& shown, QRectF box, const Style& style) {
    if (shown.text.isEmpty())
        return 0;
    const auto [text, points] = set(shown, box, style.points);
    const Qt::Alignment natural = shown.value.is<Decimal>() ? Qt::AlignRight : Qt::AlignLeft;
    // The item keeps the height of its lines in place of the height of the box it was given.
    box.setHeight(textHeight(text, points));
    page.texts.push_back({box, text, shown.value, shown.decimals, points, style.bold,
                          (style.alignment ? style.alignment : natural) | Qt::AlignTop, style.band});
    return box.height();
}

double TextHeights::of(const Shown& shown, const QRectF& box, double points) {
    if (shown.text.isEmpty())
        return 0;
    // Most texts fit their boxes as they stand, which is as quickly found as looked up.
    const double height = textHeight(shown.text, points);
    // The tolerances match those in set, so this short way gives the height that the long one
    // would.
    if (textWidth(shown.text, points) <= box.width() + 0.01 && (box.height() <= 0 || height <= box.height() + 0.01))
        return height;
    // Kept for a report's worth of different texts, and begun afresh beyond that: by what they take, since a remark
    // may run to thousands of characters where a name has tens.
    constexpr qsizetype mostBytes = 4 << 20;
    // Only what set depends on is in the key; the box's position is left out, so the same text
    // further down finds its entry.
    Key key{shown.text, box.width(), box.height(), points, shown.value.isNull()};
    if (const auto found = known_.constFind(key); found != known_.cend())
        return *found;
    const qsizetype bytes = key.text.size() * qsizetype(sizeof(QChar)) + qsizetype(sizeof(Key) + sizeof(double)) + 32;
    // The table is emptied before the new entry would take it past the limit, and that entry then
    // becomes the first of the next round.
    if (bytes_ + bytes > mostBytes) {
        known_.clear();
        bytes_ = 0;
    }
    bytes_ += bytes;
    const Set setting = set(shown, box, points);
    return known_.insert(std::move(key), textHeight(setting.text, setting.points)).value();
}

ShapeItem rule(double left, double right, double y, double width, QColor colour) {
    return {.points = QList<QPointF>{{left, y}, {right, y}}, .lineWidth = width, .line = colour};
}

// The outline starts at the top left corner, so splitOff, which looks at a shape's first point,
// judges an area by its top edge.
ShapeItem filled(const QRectF& area, QColor colour) {
    return {.points = area, .closed = true, .lineWidth = 0, .fill = colour};
}

} // namespace qnvex::report
