#include "platform/report/export/export.h"
#include "platform/report/export/files.h"
#include "platform/report/export/table.h"
#include "platform/values/big5.h"

#include <QStringEncoder>

namespace qnvex::report {
namespace {

constexpr int gap = 2;

/// Where each column begins, and the last one ends, so that no text of the body is cut or shifted.
std::vector<int> columnStarts(const PagedTable& table) {
    std::vector<int> starts(1);
    table.eachShape([&](const PagedTable::Row& row, const std::vector<int>& widest) {
        for (size_t index = 0; index < row.size(); ++index) {
            const auto& [item, first, last] = row[index];
            starts.resize(std::max<size_t>(starts.size(), last + 2));
            if (first == last && item->band != Band::pageHeader && item->band != Band::pageFooter)
                starts[first + 1] = std::max(starts[first + 1], widest[index] + gap);
        }
    });
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    return starts;
}

/// Each line of a text, with no list made of them: most texts are one line.
template <class Use>
void eachLineOf(QStringView text, Use&& use) {
    for (qsizetype from = 0;;) {
        const qsizetype end = text.indexOf(u'\n', from);
        use(text.sliced(from, (end < 0 ? text.size() : end) - from));
        if (end < 0)
            return;
        from = end + 1;
    }
}

int widest(const TextItem& item) {
    int width = 0;
    eachLineOf(item.text, [&](QStringView piece) { width = std::max(width, big5::width(piece)); });
    return width;
}

/// The lines of a row as they are written, each without its trailing blanks and ended by a carriage return and a line
/// feed. Each line's width is kept as it grows rather than measured again for each text.
class RowText {
public:
    explicit RowText(const std::vector<int>& starts) : starts_(starts) {}

    void write(const PagedTable::Row& row, QString& out) {
        used_ = 0;
        for (const auto& [item, first, last] : row) {
            size_t index = 0;
            eachLineOf(item->text, [&](QStringView piece) { place(index++, piece, *item, first, last); });
        }
        for (size_t i = 0; i < used_; ++i) {
            QStringView line = lines_[i].text;
            while (line.endsWith(u' '))
                line.chop(1);
            out += line;
            out += u"\r\n";
        }
    }

private:
    struct Line {
        QString text;
        int width;
    };

    void place(size_t index, QStringView piece, const TextItem& item, int first, int last) {
        for (; used_ <= index; ++used_) {
            if (lines_.size() == used_)
                lines_.emplace_back();
            lines_[used_].text.truncate(0);
            lines_[used_].width = 0;
        }
        auto& [line, width] = lines_[index];
        const int pieceWidth = big5::width(piece);
        const int spare = std::max(0, starts_[last + 1] - gap - starts_[first] - pieceWidth);
        const int indent = item.alignment & Qt::AlignRight ? spare : item.alignment & Qt::AlignHCenter ? spare / 2 : 0;
        const int blanks = std::max(starts_[first] + indent - width, line.isEmpty() ? 0 : 1);
        line.resize(line.size() + blanks, u' ');
        line.append(piece);
        width += blanks + pieceWidth;
    }

    const std::vector<int>& starts_;
    std::vector<Line> lines_;
    size_t used_ = 0;
};

} // namespace

void writeText(const Pages& pages, const QString& path) {
    PagesInMemory source(pages);
    writeText(source, {}, path);
}

void writeText(PageSource& pages, PageRange range, const QString& path) {
    PagedTable table(pages, range, widest);
    const std::vector<int> starts = columnStarts(table);
    StreamedFile file(path);
    // Written in pieces of about a megabyte, encoded as they are written.
    constexpr qsizetype piece = 1 << 20;
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::WriteBom);
    QString text;
    QByteArray bytes;
    const auto writeOut = [&] {
        bytes.resize(encoder.requiredSpace(text.size()));
        bytes.truncate(encoder.appendToBuffer(bytes.data(), text) - bytes.data());
        file.write(bytes);
        text.truncate(0);
    };
    RowText lines(starts);
    table.eachRow([&](const PagedTable::Row& row) {
        lines.write(row, text);
        if (text.size() >= piece)
            writeOut();
    });
    writeOut();
    file.commit();
}

} // namespace qnvex::report
