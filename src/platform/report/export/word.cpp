// Each line of a page becomes a paragraph with a tab stop per text, so that the document can be edited.
// Rules and pictures are pinned to the page.

#include "platform/report/export/export.h"
#include "platform/report/export/files.h"
#include "platform/report/export/table.h"

#include <QTextStream>
#include <QVariant>

namespace qnvex::report {
namespace {

// A twip is 1/1440 inch and an inch is 25.4 mm, so a width of 210 mm gives 11906. Each value is
// rounded by itself.
int twips(double millimetres) {
    return qRound(millimetres * 1440 / 25.4);
}

QString escaped(const QString& text) {
    QString plain;
    for (QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            plain += u'\\';
        // Control characters become blanks, so a tab inside a text cannot jump to the stop of the
        // next text.
        if (c.unicode() < 128)
            plain += c < u' ' ? QChar(u' ') : c;
        else
            plain += "\\u" + QString::number(qint16(c.unicode())) + u'?';
    }
    return plain;
}

using Properties = std::vector<std::pair<const char*, QVariant>>;

// The box is measured from the page, not from the paragraph that holds it. Values go out
// unescaped, which lets a picture pass a whole group as its value.
void pin(QTextStream& out, const QRectF& box, const Properties& properties) {
    out << R"({\shp{\*\shpinst\shpbxpage\shpbypage\shpwr3\shpfblwtxt1\shpleft)" << twips(box.left()) << R"(\shptop)"
        << twips(box.top()) << R"(\shpright)" << twips(box.right()) << R"(\shpbottom)" << twips(box.bottom());
    for (const auto& [name, value] : properties)
        out << R"({\sp{\sn )" << name << R"(}{\sv )" << value.toString() << "}}";
    out << "}}\n";
}

// A line shape runs from the top left of its box to the bottom right. A run of (10, -5) has a
// negative product and takes the other diagonal, hence the flip.
Properties outlineOf(const ShapeItem& shape, const QRectF& bounds) {
    constexpr int freeform = 0, straightLine = 20;
    const QPolygonF& points = shape.points;
    if (points.size() == 2) {
        const QPointF run = points[1] - points[0];
        return {{"shapeType", straightLine}, {"fFlipV", int(run.x() * run.y() < 0)}};
    }
    // Corners are relative to the bounds and in twips, the unit that geoRight and geoBottom use
    // too, so the outline fills its box unscaled.
    QString corners = QString("8;%1").arg(points.size());
    for (const QPointF& point : points)
        corners += QString(";(%1,%2)").arg(twips(point.x() - bounds.x())).arg(twips(point.y() - bounds.y()));
    // Move to the first corner, draw to each other, close if asked, and end.
    const QString steps =
        ";16384" + QString(";1").repeated(points.size() - 1) + (shape.closed ? ";24577" : "") + ";32768";
    // A closed triangle gives "2;5;16384;1;1;24577;32768", where 5 counts the steps after it. The
    // minimum of 1 keeps a flat outline from having a coordinate space of no size.
    return {{"shapeType", freeform},
            {"geoRight", std::max(1, twips(bounds.width()))},
            {"geoBottom", std::max(1, twips(bounds.height()))},
            {"pVerticies", corners},
            {"pSegmentInfo", "2;" + QString::number(steps.count(u';')) + steps}};
}

void write(QTextStream& out, const ShapeItem& shape, const Page& page) {
    // Red sits in the lowest byte: pure red is 255 and pure blue is 16711680.
    const auto colour = [](const QColor& c) { return c.red() | c.green() << 8 | c.blue() << 16; };
    const QRectF bounds = shape.points.boundingRect();
    Properties properties = outlineOf(shape, bounds);
    properties.insert(properties.end(), {{"fLine", int(shape.lineWidth > 0)},
                                         {"lineWidth", qRound(shape.lineWidth * 36000)},
                                         {"lineColor", colour(shape.line)},
                                         {"fillColor", colour(shape.fill)},
                                         {"fFilled", int(shape.fill.alpha() > 0)}});
    // Some word processors draw shapes over the text whatever they are told, so shading must let it through.
    const auto isCovered = [&](const TextItem& item) { return bounds.contains(item.box.center()); };
    // A text counts as covered when the centre of its box lies within the bounds. The fill then
    // gets a quarter of full opacity.
    if (shape.fill.alpha() > 0 && std::ranges::any_of(page.texts, isCovered))
        properties.emplace_back("fillOpacity", 0x10000 / 4);
    pin(out, bounds, properties);
}

void write(QTextStream& out, const PictureItem& picture) {
    constexpr int pictureFrame = 75;
    const QByteArray bytes = R"({\pict\pngblip )" + encoded(picture.image, "PNG").toHex() + '}';
    pin(out, picture.box, {{"shapeType", pictureFrame}, {"pib", bytes}});
}

/// Writes the line below `y` and gives its bottom, both in twips.
int write(QTextStream& out, const TextLine& line, int y) {
    qsizetype depth = 0;
    double points = 0;
    QString stops;
    for (const TextItem* item : line) {
        depth = std::max(depth, item->text.count(u'\n') + 1);
        points = std::max(points, item->points);
        const QRectF& box = item->box;
        // Stops follow the order of the texts. The odd twip keeps neighbours apart: at a shared
        // edge of 1000, a right stop falls on 999 and a left one on 1001.
        stops += item->alignment & Qt::AlignRight     ? R"(\tqr\tx)" + QString::number(twips(box.right()) - 1)
                 : item->alignment & Qt::AlignHCenter ? R"(\tqc\tx)" + QString::number(twips(box.center().x()))
                                                      : R"(\tx)" + QString::number(twips(box.left()) + 1);
    }
    // A point is 20 twips, so 12 points give 276. The minus sign in \sl makes this height exact,
    // which the returned bottom relies on.
    const int height = qRound(points * 20 * 1.15);
    const QRectF& box = line.front()->box;
    // The first text places the whole line. With its top at 1000, 100 to spare and y at 900, the
    // space before is 150. A line that would begin above y follows directly instead.
    const int spare = line.front()->alignment & Qt::AlignVCenter ? twips(box.height()) - height * int(depth) : 0;
    const int before = std::max(0, twips(box.top()) + std::max(0, spare / 2) - y);
    out << R"(\pard\sb)" << before << R"(\sl-)" << height << stops;
    for (int i = 0; i < depth; ++i) {
        // Every text writes its tab on every line, even when it has no piece left there, or the
        // texts after it would land on the wrong stops.
        for (const TextItem* item : line) {
            out << R"(\tab{\fs)" << qRound(item->points * 2) << (item->bold ? R"(\b )" : " ")
                << escaped(item->text.section(u'\n', i, i)) << '}';
        }
        out << (i + 1 < depth ? R"(\line)" : "\\par\n");
    }
    return y + before + height * int(depth);
}

} // namespace

void writeWordDocument(const Pages& pages, const QString& path) {
    PagesInMemory source(pages);
    writeWordDocument(source, {}, path);
}

// Margins are zero so that tab stops and heights, both taken from the paper's edge, need no
// correction.
void writeWordDocument(PageSource& pages, PageRange range, const QString& path) {
    constexpr int anchorHeight = 20;
    const QSizeF paper = pages.paper();
    StreamedFile file(path);
    QTextStream out(&file);
    out << R"({\rtf1\ansi\ansicpg950\uc1\deff0{\fonttbl{\f0\froman\fcharset136 PMingLiU;}}\paperw)"
        << twips(paper.width()) << R"(\paperh)" << twips(paper.height()) << R"(\margl0\margr0\margt0\margb0)"
        << (paper.width() > paper.height() ? "\\landscape\n" : "\n");
    bool isFirst = true;
    eachPage(pages, range, [&](const Page& page, int) {
        // Each page opens with a thin paragraph that anchors its shapes and pictures and, except
        // on the first page, breaks the page. The next \pard clears the break again, and y starts
        // below this paragraph.
        out << R"(\pard\sl-)" << anchorHeight << (std::exchange(isFirst, false) ? "\n" : "\\pagebb\n");
        for (const ShapeItem& shape : page.shapes)
            write(out, shape, page);
        for (const PictureItem& picture : page.pictures)
            write(out, picture);
        out << "\\par\n";
        int y = anchorHeight;
        for (const TextLine& line : linesOf(page))
            y = write(out, line, y);
    });
    // The stream buffers its output, so it must be flushed before the file is committed.
    out << "}\n" << Qt::flush;
    file.commit();
}

} // namespace qnvex::report
