#include "platform/sheets/sheet.h"
#include "platform/values/error.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <functional>
#include <map>

// A workbook of this kind is a zip of XML parts: the workbook lists its sheets, relationship parts say which part each
// one is, the shared strings hold the texts of cells and the styles say which cells show a date.

namespace qnvex::sheets {
namespace {

class Archive {
public:
    explicit Archive(const QString& path) : path_(path) {
        int error = 0;
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!zip_)
            throw Error("無法讀取試算表: " + path);
    }
    ~Archive() { zip_discard(zip_); }
    Archive(const Archive&) = delete;

    bool has(const QString& part) const { return indexOf(part) >= 0; }

    QByteArray part(const QString& name) const {
        constexpr zip_uint64_t largest = 512 << 20;
        const zip_int64_t index = indexOf(name);
        zip_stat_t stat;
        if (index < 0 || zip_stat_index(zip_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
            stat.size > largest)
            throw damaged();
        zip_file_t* file = zip_fopen_index(zip_, index, 0);
        if (!file)
            throw damaged();
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        if (read != zip_int64_t(stat.size))
            throw damaged();
        return bytes;
    }

    Error damaged() const { return Error("試算表內容不正確: " + path_); }

private:
    zip_int64_t indexOf(const QString& part) const {
        return zip_name_locate(zip_, part.toUtf8().constData(), ZIP_FL_NOCASE);
    }

    QString path_;
    zip_t* zip_ = nullptr;
};

/// The XML of a part, walked element by element. A malformed part is the workbook's damage.
class Part : public QXmlStreamReader {
public:
    Part(const Archive& archive, const QString& name) : QXmlStreamReader(archive.part(name)), archive_(archive) {}

    /// The next start of an element, or false at the end.
    bool nextElement() {
        while (!atEnd())
            if (readNext() == StartElement)
                return true;
        if (hasError())
            throw archive_.damaged();
        return false;
    }
    bool at(QStringView element) const { return isStartElement() && name() == element; }
    QString attribute(const char* attribute) const {
        return attributes().value(QLatin1StringView(attribute)).toString();
    }
    /// An attribute in the namespace of relationships, as r:id.
    QString relationship() const {
        for (const QXmlStreamAttribute& attribute : attributes())
            if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                return attribute.value().toString();
        return {};
    }
    /// The texts of the runs of a string item or an inline string, without the phonetic guides above them.
    QString stringItem() {
        QString text;
        for (int depth = 1, guides = 0; depth > 0 && !atEnd();) {
            switch (readNext()) {
            case StartElement:
                ++depth;
                guides += name() == u"rPh";
                if (name() == u"t" && guides == 0)
                    text += readElementText(), --depth;
                break;
            case EndElement:
                --depth;
                guides -= name() == u"rPh";
                break;
            default:
                break;
            }
        }
        if (hasError())
            throw archive_.damaged();
        return text;
    }

private:
    const Archive& archive_;
};

QString folderOf(const QString& part) {
    return part.contains(u'/') ? part.section(u'/', 0, -2) + u'/' : QString();
}

/// The parts that the relationships of `part` name, by id and by type, the last word of the type's URI.
struct Relations {
    std::map<QString, QString> byId;
    std::map<QString, QString> byType;
};

Relations relationsOf(const Archive& archive, const QString& part) {
    Relations found;
    const QString list = folderOf(part) + "_rels/" + part.section(u'/', -1) + ".rels";
    if (!archive.has(list))
        return found;
    for (Part xml(archive, list); xml.nextElement();) {
        if (!xml.at(u"Relationship") || xml.attribute("TargetMode") == u"External")
            continue;
        const QString target = xml.attribute("Target");
        const QString path = QDir::cleanPath(target.startsWith(u'/') ? target.mid(1) : folderOf(part) + target);
        found.byId[xml.attribute("Id")] = path;
        found.byType.emplace(xml.attribute("Type").section(u'/', -1), path);
    }
    return found;
}

/// Whether a number format shows a date: one of the built-in formats of days, or a code with days or years in it.
bool showsDate(int id, QString code) {
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (id < 164)
        return false;
    static const QRegularExpression literal(R"("[^"]*"|\[[^\]]*\]|\\.|_.|\*.)");
    code.remove(literal);
    return code.contains(u'y', Qt::CaseInsensitive) || code.contains(u'd', Qt::CaseInsensitive);
}

/// For each cell format, in the order in which cells refer to them, whether it shows a date.
std::vector<bool> dateFormats(const Archive& archive, const QString& styles) {
    std::map<int, QString> codes;
    std::vector<bool> dates;
    bool inCellFormats = false;
    for (Part xml(archive, styles); xml.nextElement();) {
        if (xml.at(u"numFmt"))
            codes[xml.attribute("numFmtId").toInt()] = xml.attribute("formatCode");
        else if (xml.at(u"cellStyleXfs") || xml.at(u"cellXfs"))
            inCellFormats = xml.name() == u"cellXfs";
        else if (xml.at(u"xf") && inCellFormats) {
            const int id = xml.attribute("numFmtId").toInt();
            dates.push_back(showsDate(id, codes[id]));
        }
    }
    return dates;
}

std::vector<QString> sharedStrings(const Archive& archive, const QString& part) {
    std::vector<QString> strings;
    for (Part xml(archive, part); xml.nextElement();)
        if (xml.at(u"si"))
            strings.push_back(xml.stringItem());
    return strings;
}

/// "BC12" is column 54, counted from 0; -1 without letters.
int columnOf(QStringView reference) {
    int column = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    return column - 1;
}

struct Book {
    QString firstSheet;
    bool from1904 = false;
};

Book bookOf(const Archive& archive, const QString& workbook, const Relations& relations) {
    Book book;
    for (Part xml(archive, workbook); xml.nextElement();) {
        if (xml.at(u"workbookPr")) {
            const QString mode = xml.attribute("date1904");
            book.from1904 = mode == u"1" || mode == u"true";
        } else if (xml.at(u"sheet") && book.firstSheet.isEmpty()) {
            const auto sheet = relations.byId.find(xml.relationship());
            if (sheet == relations.byId.end())
                throw archive.damaged();
            book.firstSheet = sheet->second;
        }
    }
    if (book.firstSheet.isEmpty())
        throw Error("試算表沒有工作表: " + workbook);
    return book;
}

/// What the cells of a sheet refer to: the book's shared strings, which of its cell formats show a date, its epoch.
struct CellSources {
    const Archive& archive;
    QString path;
    std::vector<QString> strings;
    std::vector<bool> dates;
    bool from1904 = false;
};

/// The value of the cell that `xml` stands at, read to the cell's end; null when it holds none. A formula's error is no
/// value: it is refused, with the cell that `named` gives.
Value cellValue(Part& xml, const CellSources& sources, const std::function<QString()>& named) {
    const QString type = xml.attribute("t");
    const qsizetype style = xml.attribute("s").toInt();
    QString held;
    bool hasValue = false;
    Value value;
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement)
            --depth;
        else if (token != QXmlStreamReader::StartElement)
            continue;
        else if (xml.name() == u"v")
            held = xml.readElementText(), hasValue = true;
        else if (xml.name() == u"is")
            value = xml.stringItem();
        else
            ++depth;
    }
    if (!hasValue)
        return value;
    if (type == u"s") {
        const qsizetype index = held.toLongLong();
        if (index < 0 || index >= qsizetype(sources.strings.size()))
            throw sources.archive.damaged();
        return sources.strings[index];
    }
    if (type == u"e")
        throw errorIn(sources.path, named(), held);
    if (type == u"str")
        return held;
    if (type == u"d")
        return Date::fromIso(held.left(10));
    bool isNumber = false;
    const double number = held.toDouble(&isNumber);
    if (!isNumber)
        throw sources.archive.damaged();
    if (type != u"b" && style < qsizetype(sources.dates.size()) && sources.dates[style])
        return dayOfSerial(number, sources.from1904);
    return Decimal::fromDouble(number);
}

} // namespace

std::vector<SheetRow> readXlsx(const QString& path) {
    const Archive archive(path);
    const Relations package = relationsOf(archive, "");
    const auto document = package.byType.find("officeDocument");
    const QString workbook = document == package.byType.end() ? "xl/workbook.xml" : document->second;
    if (!archive.has(workbook))
        throw archive.damaged();
    const Relations relations = relationsOf(archive, workbook);
    const Book book = bookOf(archive, workbook, relations);
    const auto partOf = [&](const char* type) {
        const auto found = relations.byType.find(type);
        return found == relations.byType.end() ? QString() : found->second;
    };
    const CellSources sources{
        .archive = archive,
        .path = path,
        .strings = partOf("sharedStrings").isEmpty() ? std::vector<QString>()
                                                     : sharedStrings(archive, partOf("sharedStrings")),
        .dates = partOf("styles").isEmpty() ? std::vector<bool>() : dateFormats(archive, partOf("styles")),
        .from1904 = book.from1904,
    };

    std::vector<SheetRow> rows;
    Part xml(archive, book.firstSheet);
    while (xml.nextElement()) {
        if (xml.at(u"row")) {
            const int number = xml.attribute("r").toInt();
            rows.push_back({number > 0 ? number : (rows.empty() ? 1 : rows.back().number + 1), {}});
            continue;
        }
        if (!xml.at(u"c") || rows.empty())
            continue;
        std::vector<Value>& cells = rows.back().cells;
        const int column =
            xml.attributes().hasAttribute(QLatin1StringView("r")) ? columnOf(xml.attribute("r")) : int(cells.size());
        const int row = rows.back().number;
        const Value value = cellValue(xml, sources, [&] { return cellName(column, row); });
        if (column < 0 || column > 16383)
            throw archive.damaged();
        if (value.isNull() || (value.is<QString>() && value.toText().isEmpty()))
            continue;
        if (int(cells.size()) <= column)
            cells.resize(column + 1);
        cells[column] = value;
    }
    std::erase_if(rows, [](const SheetRow& row) { return row.cells.empty(); });
    return rows;
}

} // namespace qnvex::sheets
