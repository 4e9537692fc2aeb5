/*
 * Writes a report as a single HTML file in one of two shapes. A whole report that flows as one
 * table goes through writeTable, which sends rows from PagedTable through Markup; anything else
 * becomes one section for each page, with every item placed in millimetres. Both write through a
 * StreamedFile, so markup leaves memory as it grows, and both have to empty their own buffers
 * before the commit.
 */
#include "platform/report/export/export.h"
#include "platform/report/export/files.h"
#include "platform/report/export/table.h"

#include <QStringEncoder>
#include <QTextStream>

namespace qnvex::report {
namespace {

// Lines are already broken and sizes settled when a text gets here, so white-space is pre and the
// browser must not wrap again.
constexpr auto styleSheet = R"(
body { margin: 0; background: #888; font-family: PMingLiU, "AR PL UMing TW", serif }
section { position: relative; margin: 5mm auto; background: white; overflow: hidden; break-after: page }
section > * { position: absolute; margin: 0 }
p { display: flex; white-space: pre; line-height: 1.2 }
@media print { body { background: none } section { margin: 0 } }
)";

/// Written straight to the stream, as a year's twelve million texts would otherwise make as many strings.
struct Placed {
    // Only a reference, so it has to be used within the expression that makes it.
    const QRectF& box;
};

QTextStream& operator<<(QTextStream& out, Placed placed) {
    const QRectF& box = placed.box;
    return out << "left:" << box.x() << "mm;top:" << box.y() << "mm;width:" << box.width()
               << "mm;height:" << box.height() << "mm";
}

// A colour without any opacity has to become the word none, as name() leaves alpha out and would
// paint it.
QString colour(const QColor& color) {
    return color.alpha() == 0 ? "none" : color.name();
}

void write(QTextStream& out, const ShapeItem& shape) {
    // Coordinates go out as they are, because the viewBox around them counts in millimetres of the
    // paper.
    out << (shape.closed ? "<polygon" : "<polyline") << " points='";
    for (const QPointF& point : shape.points)
        out << point.x() << ',' << point.y() << ' ';
    out << "' stroke='" << colour(shape.line) << "' stroke-width='" << shape.lineWidth << "' fill='"
        << colour(shape.fill) << "'/>\n";
}

void write(QTextStream& out, const TextItem& item) {
    const char* across = item.alignment & Qt::AlignRight     ? "right"
                         : item.alignment & Qt::AlignHCenter ? "center"
                                                             : "left";
    const char* down = item.alignment & Qt::AlignBottom    ? "end"
                       : item.alignment & Qt::AlignVCenter ? "center"
                                                           : "start";
    // As a flex box the paragraph moves its text as one piece, across by justify-content and down
    // by align-items; text-align then lines up the single lines within that piece.
    out << "<p style='" << Placed{item.box} << ";font-size:" << item.points << "pt;justify-content:" << across
        << ";text-align:" << across << ";align-items:" << down << (item.bold ? ";font-weight:bold" : "") << "'>"
        << item.text.toHtmlEscaped() << "</p>\n";
}

constexpr auto tableStyle = R"(
body { font-family: PMingLiU, "AR PL UMing TW", serif }
table { border-collapse: collapse }
td { white-space: pre; vertical-align: top; padding: 0.3mm 1mm }
tr.h td { border-top: 1px solid; border-bottom: 1px solid }
.r { text-align: right } .c { text-align: center } .b { font-weight: bold }
)";

/// Written as it stands where nothing in it needs escaping, as nearly every text of a report does not.
struct Escaped {
    const QString& text;
};

/// Markup gathered as UTF-8 and written to its file a piece at a time: a year's twelve million cells would each go
/// through a text stream several times.
class Markup {
public:
    explicit Markup(QIODevice& file) : file_(file) {}

    // Text given this way, or as a QStringView, goes out as it stands and must be markup already;
    // what a report holds goes through Escaped.
    Markup& operator<<(const char* text) {
        bytes_ += text;
        return *this;
    }
    Markup& operator<<(char character) {
        bytes_ += character;
        return *this;
    }
    Markup& operator<<(int number) {
        bytes_ += QByteArray::number(number);
        return *this;
    }
    Markup& operator<<(QStringView text) {
        const qsizetype at = bytes_.size();
        // The buffer first grows to the most that the encoder could need and is then cut to what
        // it wrote, which spares a string in between.
        bytes_.resize(at + encoder_.requiredSpace(text.size()));
        bytes_.resize(encoder_.appendToBuffer(bytes_.data() + at, text) - bytes_.data());
        return *this;
    }
    Markup& operator<<(Escaped escaped) {
        const QString& text = escaped.text;
        const bool isPlain = std::ranges::none_of(
            text, [](QChar c) { return c == u'<' || c == u'>' || c == u'&' || c == u'"' || c == u'\''; });
        return isPlain ? *this << QStringView(text) : *this << QStringView(text.toHtmlEscaped());
    }
    /// Writes what was gathered once there is enough of it, or at the end.
    void flush(qsizetype atLeast = 0) {
        // With the default of zero this writes whatever is there. Nothing is written on
        // destruction, so the last call is up to the user of the class.
        if (bytes_.size() >= atLeast) {
            file_.write(bytes_);
            bytes_.clear();
        }
    }

private:
    QIODevice& file_;
    QByteArray bytes_;
    QStringEncoder encoder_{QStringEncoder::Utf8};
};

/// A size of type as the markup gives it, worked out once for the sizes that come again, row after row.
class TypeSizes {
public:
    const QString& of(double points) {
        // The empty text marks the first call. The reference returned holds until a call with
        // another size rewrites the string.
        if (points != points_ || text_.isEmpty()) {
            points_ = points;
            text_.clear();
            QTextStream(&text_) << " style='font-size:" << points << "pt'";
        }
        return text_;
    }

private:
    double points_ = 0;
    QString text_;
};

/// The report as one table, its columns those that the spreadsheet has: a text covers the columns that it stands over.
void writeTable(PageSource& pages, const QString& path) {
    std::optional<StreamedFile> file;
    std::optional<Markup> out;
    const auto begin = [&](const std::vector<double>& widths) {
        // The old markup goes first, as it refers to the file that emplace replaces. A second call
        // thus drops all that the first attempt wrote and starts from the head again.
        out.reset();
        file.emplace(path);
        out.emplace(*file);
        QString head;
        QTextStream stream(&head);
        stream << "<!DOCTYPE html>\n<html lang='zh-Hant'><head><meta charset='utf-8'><title>"
               << pages.title().toHtmlEscaped() << "</title>\n<style>" << tableStyle
               << "</style></head><body>\n<table>\n";
        for (const double width : widths)
            stream << "<col style='width:" << width << "mm'>";
        stream << '\n' << Qt::flush;
        *out << QStringView(head);
    };
    // Rows and cells each remember their own size; with a single memory, a row with one odd cell
    // would have the text worked out twice.
    TypeSizes rowSizes, cellSizes;
    const auto put = [&](const PagedTable::Row& row) {
        // The first cell sets the size for the row, and only cells that differ state their own. A
        // row therefore needs at least one cell.
        const double points = row.front().item->points;
        *out << "<tr" << (row.front().item->band == Band::columnHeadings ? " class='h'" : "")
             << QStringView(rowSizes.of(points)) << '>';
        int next = 0;
        for (const auto& [item, first, last] : row) {
            // Columns that no text stands over become one empty cell. An item over columns 2 to 4
            // in a fresh row gets a gap with colspan 2 before it, then colspan 3, and next becomes
            // 5.
            if (first > next)
                *out << "<td colspan='" << first - next << "'></td>";
            *out << "<td";
            if (last > first)
                *out << " colspan='" << last - first + 1 << "'";
            const char* across = item->alignment & Qt::AlignRight ? "r" : item->alignment & Qt::AlignHCenter ? "c" : "";
            if (*across || item->bold)
                *out << " class='" << across << (*across && item->bold ? " " : "") << (item->bold ? "b" : "") << "'";
            if (item->points != points)
                *out << QStringView(cellSizes.of(item->points));
            *out << '>' << Escaped{item->text} << "</td>";
            next = last + 1;
        }
        *out << "</tr>\n";
        // Goes to the file once 65,536 bytes have gathered, not row by row.
        out->flush(1 << 16);
    };
    // A file left uncommitted leaves the one at its path alone.
    if (!PagedTable::inOnePass(pages, begin, put)) {
        // When one pass does not do, the table is built first for its column widths, and its rows
        // then follow under a new head.
        PagedTable table(pages, {});
        begin(table.widths());
        table.eachRow(put);
    }
    *out << "</table></body></html>\n";
    // The rest of the markup has to reach the file before the commit closes it.
    out->flush();
    file->commit();
}

} // namespace

void writeHtml(const Pages& pages, const QString& path) {
    // Pages held in memory go the same way as those made one at a time, with the default range.
    PagesInMemory source(pages);
    writeHtml(source, {}, path);
}

void writeHtml(PageSource& pages, PageRange range, const QString& path) {
    if (flowsWhole(pages, range))
        return writeTable(pages, path);
    const double width = pages.paper().width(), height = pages.paper().height();
    StreamedFile file(path);
    QTextStream out(&file);
    out << "<!DOCTYPE html>\n<html lang='zh-Hant'><head><meta charset='utf-8'><title>" << pages.title().toHtmlEscaped()
        << "</title>\n<style>" << styleSheet << "@page { margin: 0; size: " << width << "mm " << height << "mm }\n"
        << "section, svg { width: " << width << "mm; height: " << height << "mm }\n</style></head><body>\n";
    // Shapes come first, then pictures, then texts: placed elements cover those before them, so a
    // text stays readable on a filled area.
    eachPage(pages, range, [&](const Page& page, int) {
        out << "<section><svg viewBox='0 0 " << width << ' ' << height << "'>\n";
        for (const ShapeItem& shape : page.shapes)
            write(out, shape);
        out << "</svg>\n";
        for (const PictureItem& picture : page.pictures) {
            // The picture is held in the page itself as base64, so the file needs no other beside
            // it.
            out << "<img alt='' style='" << Placed{picture.box} << "' src='data:image/png;base64,"
                << encoded(picture.image, "PNG").toBase64() << "'>\n";
        }
        for (const TextItem& item : page.texts)
            write(out, item);
        out << "</section>\n";
    });
    // The text stream has a buffer of its own, and without the flush its last part would miss the
    // commit.
    out << "</body></html>\n" << Qt::flush;
    file.commit();
}

} // namespace qnvex::report
