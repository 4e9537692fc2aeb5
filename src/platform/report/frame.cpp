/*
 * Lays out what stands above and below the lines of a page: titles, criteria, captioned fields,
 * totals, remarks and places to sign. The block builders work from the top down, with
 * `block.height` serving both as the position of the next piece and as the room taken so far, so
 * the order of the calls is the order on the paper. `fields` arranges the captioned cells of the
 * header, the totals and the remarks in columns. Only placed items keep to their own boxes,
 * outside this flow.
 */
#include "platform/report/frame.h"

#include "platform/report/type.h"

namespace qnvex::report {
namespace {

constexpr double gap = 3;

void addText(Block& block, const QString& text, const Sheet& sheet, const Style& style) {
    block.height += drawText(block.content, {text}, {sheet.area.left(), block.height, sheet.area.width(), 0}, style);
}

/// Captioned fields that run from left to right through the given columns, their values lined up.
Block fields(Run& run, const Cells& cells, const Place& place, std::vector<double> edges, const Style& style) {
    struct Slot {
        const Cell* cell;
        QString caption;
        int first;
        int end;
    };
    const int across = int(edges.size()) - 1;
    std::vector<Slot> placed;
    std::vector<double> captionWidths(across);
    for (const Cell* cell : run.applying(cells, place)) {
        const int span = std::clamp(cell->span, 1, across);
        // A field that no longer fits beside the last one starts a new row at column 0. In three
        // columns, spans of 1, 1 and 2 take columns 0 to 1, 1 to 2, and then 0 to 2 of the next
        // row, because 2 + 2 exceeds 3.
        const int first = placed.empty() || placed.back().end + span > across ? 0 : placed.back().end;
        const QString caption = run.caption(*cell, place);
        placed.push_back({cell, caption.isEmpty() ? caption : caption + ": ", first, first + span});
        // Widths are gathered by starting column before anything is drawn, since an early row has
        // to know of a longer caption further down for its values to line up.
        captionWidths[first] = std::max(captionWidths[first], textWidth(placed.back().caption, style.points) + 0.5);
    }

    Block block;
    double top = 0;
    for (const Slot& slot : placed) {
        top = slot.first == 0 ? block.height : top;
        const double left = edges[slot.first];
        const double right = edges[slot.end] - (slot.end < across ? gap : 0);
        // A long caption gets at most half of the field, so the value keeps the other half.
        // `closing` relies on this share when it sizes the totals.
        const double indent = slot.caption.isEmpty() ? 0 : std::min(captionWidths[slot.first], (right - left) / 2);
        Style captionStyle{style.points, style.band, Qt::AlignLeft, slot.cell->bold};
        const double captionHeight =
            drawText(block.content, {slot.caption.trimmed()}, {left, top, indent, 0}, captionStyle);
        const QRectF box(left + indent, top, right - left - indent, slot.cell->box.height());
        const double height =
            std::max(captionHeight, run.draw(block.content, *slot.cell, run.show(*slot.cell, place), box, style));
        // A field that comes out without height adds nothing, not even the 0.6 between rows, so a
        // row of nothing else closes up.
        block.height = std::max(block.height, height > 0 ? top + height + 0.6 : 0);
    }
    return block;
}

/// The criteria at the left and the stamp at the right; the stamp drops to a line of its own on narrow paper.
void addCriteriaAndStamp(Block& block, Run& run, const Sheet& sheet, const Place& place) {
    const Style style{std::min(run.layout.points, 8.5), Band::pageHeader};
    const Style toTheRight{style.points, style.band, Qt::AlignRight};
    Place widest = place;
    // The stamp is measured with four-digit page numbers, so that the room for the criteria, and
    // with it their division into lines, is the same on page 1 as on page 1000.
    widest.page = widest.pageCount = 8888;
    const double stampWidth = std::min(textWidth(run.text(run.layout.stamp, widest), style.points), sheet.area.width());
    const double room = sheet.area.width() - stampWidth - gap;
    // On a width of 90, a stamp of 60 leaves 27, less than a third, so the criteria take the full
    // width and the stamp goes below them.
    const bool isNarrow = room < sheet.area.width() / 3;

    QStringList lines;
    for (const QString& criterion : run.job.criteria) {
        if (!lines.isEmpty() && textWidth(QString(lines.back() + "　　" + criterion), style.points) <= room)
            lines.back() += "　　" + criterion;
        else
            lines << criterion;
    }
    // Emptying the list here keeps the criteria from being drawn again beside the stamp.
    if (isNarrow)
        addText(block, std::exchange(lines, {}).join(u'\n'), sheet, style);
    const double top = block.height;
    block.height += drawText(block.content, {lines.join(u'\n')}, {sheet.area.left(), top, room, 0}, style);
    const QString stamp = run.text(run.layout.stamp, place);
    if (stamp.isEmpty())
        return;
    const double stampHeight = textHeight(stamp, style.points);
    block.height = std::max(block.height, top + stampHeight);
    // The stamp is set against the bottom of the block, so it ends level with the criteria when
    // they are the taller.
    const QRectF box(sheet.area.right() - stampWidth, block.height - stampHeight, stampWidth, stampHeight);
    drawText(block.content, {stamp}, box, toTheRight);
}

Block signatures(Run& run, const Sheet& sheet, const Place& place) {
    const std::vector<const Cell*> signers = run.applying(run.layout.signatures, place);
    if (signers.empty())
        return {};
    constexpr double roomToSign = 6;
    const double points = run.layout.points;
    const double width = sheet.area.width() / double(signers.size());
    Block block{.height = roomToSign + lineHeight(points)};
    double left = sheet.area.left();
    for (const Cell* signer : signers) {
        const QString text = run.show(*signer, place).text;
        const QString caption = text.contains(u':') ? text : text + ':';
        const double captionWidth = std::min(textWidth(caption, points), width);
        drawText(block.content, {caption}, {left, roomToSign, captionWidth, lineHeight(points)},
                 {points, Band::summary});
        // The line to sign on stops short of the next signer: on a width of 180 with three
        // signers, each has 60 and the first line ends at 57. A caption that fills its share
        // leaves no line.
        if (captionWidth + 1 < width - gap)
            block.content.shapes.push_back(rule(left + captionWidth + 1, left + width - gap, block.height, 0.1));
        left += width;
    }
    return block;
}

} // namespace

Block pageHeader(Run& run, const Sheet& sheet, const Place& place) {
    const Layout& layout = run.layout;
    Block block;
    if (layout.preprinted)
        return block;
    const auto centred = [&](const Cells& cells, double points, bool bold) {
        if (!cells.empty() && cells.front().points > 0)
            points = cells.front().points;
        addText(block, run.text(cells, place), sheet, {points, Band::pageHeader, Qt::AlignHCenter, bold});
    };
    centred(layout.company, layout.points + 5, true);
    if (layout.isDocument())
        centred(layout.contact, layout.points - 1, false);
    block.height += 0.5;
    centred(layout.title, layout.points + 3.5, true);
    centred(layout.subtitle, layout.points, false);
    block.height += layout.isDocument() ? 0 : 1.5;
    addCriteriaAndStamp(block, run, sheet, place);
    block.height += 0.8;

    const QRectF& area = sheet.area;
    const auto at = [&](double share) { return area.left() + area.width() * share; };
    // Narrow paper gets one column of fields, other paper three of unequal width: on 190 they are
    // 72.2, 60.8 and 57 wide.
    const std::vector edges =
        area.width() < 110 ? std::vector{at(0), at(1)} : std::vector{at(0), at(0.38), at(0.7), at(1)};
    block.append(fields(run, layout.header, place, edges, {layout.points, Band::pageHeader, Qt::AlignLeft}));
    block.height += layout.isDocument() ? 0.6 : 0;
    return block;
}

Block pageFooter(Run& run, const Sheet& sheet, const Place& place) {
    const QString text = run.text(run.layout.pageFooter, place);
    if (text.isEmpty())
        return {};
    Block block{.height = 1};
    addText(block, text, sheet, {run.layout.points - 1, Band::pageFooter, run.layout.pageFooter.front().alignment});
    return block;
}

Block closing(Run& run, const Sheet& sheet, const Place& place) {
    const Layout& layout = run.layout;
    const QRectF& area = sheet.area;
    double totalsWidth = 0;
    for (const Cell* total : run.applying(layout.totals, place)) {
        // As `fields` gives a caption no more than half the width, twice the wider of caption and
        // value is asked for. A caption of 20 and a value of 30 need 2 * max(23, 30) = 60; small
        // totals still get 48.
        const double half = std::max(textWidth(run.caption(*total, place), layout.points) + gap,
                                     textWidth(run.show(*total, place).text, layout.points));
        totalsWidth = std::max({totalsWidth, 2 * half, 48.0});
    }
    const bool isNarrow = totalsWidth > area.width() / 2;
    // Without totals the split is the right edge, which leaves the remarks the full width but for
    // the gap.
    const double split = isNarrow ? area.left() : area.right() - totalsWidth;
    const double padding = paddingEms * em(layout.points);
    Block body = fields(run, layout.totals, place, {split, area.right() - padding},
                        {layout.points, Band::summary, Qt::AlignRight});
    Block remarks = fields(run, layout.footer, place, {area.left(), isNarrow ? area.right() : split - gap},
                           {layout.points, Band::summary, Qt::AlignLeft});
    // Side by side, the body's height is set back to 0 so that the remarks are appended beside the
    // totals and not below them, and the taller of the two counts afterwards. Totals of 20 and
    // remarks of 12 make 20 in this way, but 32 on narrow paper, where the height is kept.
    const double totalsHeight = isNarrow ? 0 : std::exchange(body.height, 0);
    body.append(std::move(remarks));
    body.height = std::max(body.height, totalsHeight);

    Block block{.height = body.height > 0 ? 1.5 : 0};
    block.append(std::move(body));
    block.append(signatures(run, sheet, place));
    return block;
}

Page placedItems(Run& run, const Place& place) {
    Page page;
    for (const Cell* item : run.applying(run.layout.items, place))
        run.draw(page, *item, run.show(*item, place), item->box, {run.layout.points, Band::detail});
    return page;
}

} // namespace qnvex::report
