// <pages version title width height> holds <page>s of <shape>, <picture> and <text>. A picture's bytes stand only where
// it first appears; later ones refer to it by number.

#include "platform/report/export/export.h"
#include "platform/report/export/files.h"
#include "platform/values/error.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace qnvex::report {
namespace {

constexpr auto version = "1";
// Compared with the file's size before parsing begins; 512 << 20 bytes is 512 MiB.
constexpr qint64 largestFile = 512 << 20;
constexpr qint64 mostPixels = 128 << 20; // of all pictures together
constexpr double farthest = 5000;        // millimetres

// QString::number keeps six significant digits, so 123.45678 is written as 123.457.
QString numbers(const QList<double>& values) {
    QStringList texts;
    for (double value : values)
        texts << QString::number(value);
    return texts.join(u' ');
}

QString numbers(const QRectF& box) {
    return numbers(QList{box.x(), box.y(), box.width(), box.height()});
}

/// XML cannot hold control characters.
QString printable(QString text) {
    // Each becomes a space, so the text keeps its length; a line feed stays, while tabs and
    // carriage returns do not.
    for (QChar& c : text) {
        if ((c < u' ' && c != u'\n') || c.unicode() >= 0xFFFE)
            c = u' ';
    }
    return text;
}

void write(QXmlStreamWriter& xml, const ShapeItem& shape) {
    QList<double> coordinates;
    for (const QPointF& point : shape.points)
        coordinates << point.x() << point.y();
    xml.writeEmptyElement("shape");
    xml.writeAttribute("points", numbers(coordinates));
    xml.writeAttribute("closed", QString::number(shape.closed));
    xml.writeAttribute("width", QString::number(shape.lineWidth));
    xml.writeAttribute("line", shape.line.name(QColor::HexArgb));
    // HexArgb keeps the opacity: half-transparent red is written as #80ff0000, and QColor reads
    // the same form back.
    xml.writeAttribute("fill", shape.fill.name(QColor::HexArgb));
}

// A picture's number is its place in `written`. Copies of one QImage share a cache key and so one
// number; equal pixels loaded separately have different keys and are written twice.
void write(QXmlStreamWriter& xml, const PictureItem& picture, QList<qint64>& written) {
    const bool isNew = !written.contains(picture.image.cacheKey());
    if (isNew)
        written << picture.image.cacheKey();
    xml.writeStartElement("picture");
    xml.writeAttribute("box", numbers(picture.box));
    // The key was appended above, so a new picture finds itself last: the third gets 2, the count
    // of those before it, by which the reader knows that bytes follow.
    xml.writeAttribute("image", QString::number(written.indexOf(picture.image.cacheKey())));
    if (isNew)
        xml.writeCharacters(QString::fromLatin1(encoded(picture.image, "PNG").toBase64()));
    xml.writeEndElement();
}

void write(QXmlStreamWriter& xml, const TextItem& item) {
    xml.writeStartElement("text");
    xml.writeAttribute("box", numbers(item.box));
    xml.writeAttribute("size", QString::number(item.points));
    xml.writeAttribute("bold", QString::number(item.bold));
    xml.writeAttribute("align", QString::number(item.alignment.toInt()));
    xml.writeAttribute("band", QString::number(int(item.band)));
    // The type of the value picks the attribute; a value of another type leaves none, and only its
    // text comes back.
    if (item.value.is<Decimal>()) {
        xml.writeAttribute("number", item.value.toDecimal().toString());
        xml.writeAttribute("decimals", QString::number(item.decimals));
    } else if (item.value.is<Date>()) {
        xml.writeAttribute("date", item.value.toDate().toIso());
    } else if (item.value.is<DateTime>()) {
        xml.writeAttribute("moment", item.value.toDateTime().toIso());
    }
    xml.writeCharacters(printable(item.text));
    xml.writeEndElement();
}

// Reads the document in one forward pass; a failed check throws Error, and no Pages are returned.
// Attributes belong to the element the stream stands on, so they are read before its text or the
// next element.
class Reader {
public:
    explicit Reader(QFile& file) : file_(file), xml_(&file) {}

    Pages read() {
        require(file_.size() <= largestFile);
        // A document type could declare entities that expand without end.
        while (!xml_.atEnd() && xml_.readNext() != QXmlStreamReader::StartElement)
            require(!xml_.isDTD());
        require(xml_.name() == u"pages" && text("version") == version);
        Pages pages{text("title"), {number("width", 1, farthest), number("height", 1, farthest)}};
        while (xml_.readNextStartElement()) {
            require(xml_.name() == u"page");
            pages.pages.push_back(page());
        }
        // readNextStartElement returns false at the closing tag and on an error alike, so hasError
        // tells a finished document from a truncated one.
        require(!xml_.hasError() && !pages.pages.empty());
        return pages;
    }

private:
    void require(bool sound) const {
        if (!sound)
            throw Error("不是行動報表檔,或檔案已損壞: " + file_.fileName());
    }

    // A missing attribute gives an empty text, which number() refuses but a flag takes as not set.
    QString text(const char* name) const { return xml_.attributes().value(QLatin1String(name)).toString(); }

    double checked(QStringView digits, double least, double most) const {
        bool ok = false;
        const double value = digits.toDouble(&ok);
        require(ok && value >= least && value <= most);
        return value;
    }

    double number(const char* name, double least, double most) const { return checked(text(name), least, most); }

    // "0 0 10 5" gives (0, 0) and (10, 5); an odd count is refused, and no numbers at all give an
    // empty polygon.
    QPolygonF points(const char* name) const {
        const QStringList parts = text(name).split(u' ', Qt::SkipEmptyParts);
        require(parts.size() % 2 == 0);
        QPolygonF points;
        for (int i = 0; i < parts.size(); i += 2)
            points << QPointF(checked(parts[i], -farthest, farthest), checked(parts[i + 1], -farthest, farthest));
        return points;
    }

    QRectF box() const {
        const QPolygonF pair = points("box");
        require(pair.size() == 2);
        return {pair[0].x(), pair[0].y(), pair[1].x(), pair[1].y()};
    }

    Page page() {
        Page page;
        while (xml_.readNextStartElement()) {
            // Each of these reads to the end of its element, or the loop would go on inside it.
            // Other names go to shape(), which refuses them.
            if (xml_.name() == u"text")
                page.texts.push_back(textItem());
            else if (xml_.name() == u"picture")
                page.pictures.push_back(picture());
            else
                page.shapes.push_back(shape());
        }
        return page;
    }

    ShapeItem shape() {
        const ShapeItem shape{points("points"), text("closed") == "1", number("width", 0, 100), QColor(text("line")),
                              QColor(text("fill"))};
        require(xml_.name() == u"shape" && shape.line.isValid() && shape.fill.isValid());
        xml_.skipCurrentElement();
        return shape;
    }

    PictureItem picture() {
        const QRectF place = box();
        // A number below the count points back at a picture already read; one equal to it
        // announces a new picture, and a higher one is refused.
        const auto index = qsizetype(number("image", 0, images_.size()));
        QByteArray bytes = QByteArray::fromBase64(xml_.readElementText().toLatin1());
        if (index == images_.size()) {
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer, "png");
            reader.setAutoDetectImageFormat(false);
            // The size comes from the header, so the total is checked before read() sets aside
            // memory for the pixels. Two pictures of 8000 by 8000 make 128,000,000 and pass; a
            // third makes 192,000,000 and is refused.
            pixels_ += qint64(reader.size().width()) * reader.size().height();
            require(pixels_ <= mostPixels);
            images_ << reader.read();
            // No bytes give a null image, which still takes its number so that later references
            // hold; bytes that do not decode are refused.
            require(bytes.isEmpty() || !images_.last().isNull());
        }
        return {place, images_[index]};
    }

    TextItem textItem() {
        TextItem item{.box = box(),
                      .points = number("size", 1, 1000),
                      .bold = text("bold") == "1",
                      .alignment = Qt::Alignment::fromInt(int(number("align", 0, 0x1FF))),
                      .band = Band(int(number("band", 0, int(Band::pageFooter))))};
        // The first of number, date and moment that parses becomes the value, and decimals are
        // asked for only beside a number.
        if (const auto value = Decimal::parse(text("number"))) {
            item.value = *value;
            item.decimals = int(number("decimals", 0, 18));
        } else if (const Date day = Date::fromIso(text("date")); !day.isEmpty()) {
            item.value = day;
        } else if (const DateTime moment = DateTime::fromIso(text("moment")); !moment.isEmpty()) {
            item.value = moment;
        }
        item.text = xml_.readElementText();
        return item;
    }

    QFile& file_;
    QXmlStreamReader xml_;
    QList<QImage> images_;
    qint64 pixels_ = 0;
};

} // namespace

void writePageDocument(const Pages& pages, const QString& path) {
    PagesInMemory source(pages);
    writePageDocument(source, {}, path);
}

void writePageDocument(PageSource& pages, PageRange range, const QString& path) {
    StreamedFile file(path);
    QXmlStreamWriter xml(&file);
    xml.writeStartDocument();
    xml.writeStartElement("pages");
    xml.writeAttribute("version", version);
    xml.writeAttribute("title", printable(pages.title()));
    xml.writeAttribute("width", QString::number(pages.paper().width()));
    xml.writeAttribute("height", QString::number(pages.paper().height()));
    // Shared by all the pages written, so that a picture repeated on each page has its bytes only
    // once.
    QList<qint64> images;
    eachPage(pages, range, [&](const Page& page, int) {
        xml.writeStartElement("page");
        for (const ShapeItem& shape : page.shapes)
            write(xml, shape);
        for (const PictureItem& picture : page.pictures)
            write(xml, picture, images);
        for (const TextItem& item : page.texts)
            write(xml, item);
        xml.writeEndElement();
    });
    xml.writeEndDocument();
    file.commit();
}

Pages readPageDocument(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("無法開啟檔案: " + path);
    return Reader(file).read();
}

} // namespace qnvex::report
