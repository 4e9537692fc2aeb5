// Each line of a page becomes a paragraph with a tab stop per text, so that the document can be edited.
// Rules and pictures are pinned to the page.

#include "platform/report/export/export.h"
#include "platform/report/export/files.h"
#include "platform/report/export/grid.h"

#include <QTextStream>

namespace qnvex::report {
namespace {

int twips(double millimetres) {
    return qRound(millimetres * 1440 / 25.4);
}

QString escaped(const QString& text) {
    QString plain;
    for (QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            plain += u'\\';
        if (c.unicode() < 128)
            plain += c < u' ' ? QChar(u' ') : c;
        else
            plain += "\\u" + QString::number(qint16(c.unicode())) + u'?';
    }
    return plain;
}

void write(QTextStream& out, const ShapeItem& shape) {
    const QRectF bounds = shape.points.boundingRect();
    out << R"({\*\do\dobxpage\dobypage\dodhgt0)" << (shape.closed ? R"(\dppolygon)" : R"(\dppolyline)")
        << R"(\dppolycount)" << shape.points.size();
    for (const QPointF& point : shape.points)
        out << R"(\dpptx)" << twips(point.x() - bounds.x()) << R"(\dppty)" << twips(point.y() - bounds.y());
    out << R"(\dpx)" << twips(bounds.x()) << R"(\dpy)" << twips(bounds.y()) << R"(\dpxsize)" << twips(bounds.width())
        << R"(\dpysize)" << twips(bounds.height()) << (shape.lineWidth > 0 ? R"(\dplinesolid)" : R"(\dplinehollow)")
        << R"(\dplinew)" << twips(shape.lineWidth) << R"(\dplinecor)" << shape.line.red() << R"(\dplinecog)"
        << shape.line.green() << R"(\dplinecob)" << shape.line.blue() << R"(\dpfillbgcr)" << shape.fill.red()
        << R"(\dpfillbgcg)" << shape.fill.green() << R"(\dpfillbgcb)" << shape.fill.blue() << R"(\dpfillpat)"
        << int(shape.fill.alpha() > 0) << "}\n";
}

void write(QTextStream& out, const PictureItem& picture) {
    const QRectF& box = picture.box;
    out << R"({\shp{\*\shpinst\shpbxpage\shpbypage\shpwr3\shpfblwtxt1\shpleft)" << twips(box.left()) << R"(\shptop)"
        << twips(box.top()) << R"(\shpright)" << twips(box.right()) << R"(\shpbottom)" << twips(box.bottom())
        << R"({\sp{\sn shapeType}{\sv 75}}{\sp{\sn pib}{\sv{\pict\pngblip )" << encoded(picture.image, "PNG").toHex()
        << "}}}}}\n";
}

/// Writes the line below `y` and gives its bottom, both in twips.
int write(QTextStream& out, const Line& line, int y) {
    qsizetype depth = 0;
    double points = 0;
    QString stops;
    for (const TextItem* item : line) {
        depth = std::max(depth, item->text.count(u'\n') + 1);
        points = std::max(points, item->points);
        const QRectF& box = item->box;
        stops += item->alignment & Qt::AlignRight     ? R"(\tqr\tx)" + QString::number(twips(box.right()) - 1)
                 : item->alignment & Qt::AlignHCenter ? R"(\tqc\tx)" + QString::number(twips(box.center().x()))
                                                      : R"(\tx)" + QString::number(twips(box.left()) + 1);
    }
    const int height = qRound(points * 20 * 1.15);
    const QRectF& box = line.front()->box;
    const int spare = line.front()->alignment & Qt::AlignVCenter ? twips(box.height()) - height * int(depth) : 0;
    const int before = std::max(0, twips(box.top()) + std::max(0, spare / 2) - y);
    out << R"(\pard\sb)" << before << R"(\sl-)" << height << stops;
    for (int i = 0; i < depth; ++i) {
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
    constexpr int anchorHeight = 20;
    QByteArray document;
    QTextStream out(&document);
    out << R"({\rtf1\ansi\ansicpg950\uc1\deff0{\fonttbl{\f0\froman\fcharset136 PMingLiU;}}\paperw)"
        << twips(pages.paper.width()) << R"(\paperh)" << twips(pages.paper.height())
        << R"(\margl0\margr0\margt0\margb0)" << (pages.paper.width() > pages.paper.height() ? "\\landscape\n" : "\n");
    for (const Page& page : pages.pages) {
        out << R"(\pard\sl-)" << anchorHeight << (&page == &pages.pages.front() ? "\n" : "\\pagebb\n");
        for (const ShapeItem& shape : page.shapes)
            write(out, shape);
        for (const PictureItem& picture : page.pictures)
            write(out, picture);
        out << "\\par\n";
        int y = anchorHeight;
        for (const Line& line : linesOf(page))
            y = write(out, line, y);
    }
    out << "}\n" << Qt::flush;
    saveFile(path, document);
}

} // namespace qnvex::report
