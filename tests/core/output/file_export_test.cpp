#include "core/output/file_export.h"

#include "platform/report/export/export.h"
#include "support/files.h"
#include "support/outside_readers.h"

#include <QTemporaryDir>

namespace qnvex {
namespace {

using namespace report;

TextItem cell(int row, int column, const QString& text, Band band, const Value& value = {}) {
    const auto side = value.is<Decimal>() ? Qt::AlignRight : Qt::AlignLeft;
    return {{10.0 + 40 * column, 10.0 + 6 * row, 38, 6}, text, value, 2, 10, false, side | Qt::AlignVCenter, band};
}

/// A long report laid out as its pages are asked for, as a report's own pages are: the count is known only once the
/// last has been passed, and "?" stands for it until then. Each page handed out carries a picture of its own, so that
/// the pages that are still held elsewhere can be counted.
class CountedPages : public PageSource {
public:
    explicit CountedPages(int count) : count_(count) {}

    QString title() const override { return "長報表"; }
    QSizeF paper() const override { return {210, 148}; }
    const Page* page(int index) override {
        noteHeld();
        if (index < 0 || index >= count_) {
            isCounted_ |= index >= count_;
            return nullptr;
        }
        current_ = made(index);
        handedOut_.push_back(current_.pictures.front().image);
        return &current_;
    }
    std::optional<int> count() const override { return isCounted_ ? std::optional(count_) : std::nullopt; }
    int countSoFar() const override { return isCounted_ ? count_ : 1; }
    bool layOutFurther(int) override { return !std::exchange(isCounted_, true); }

    /// The most pages held at once beside the one last handed out.
    int mostHeld() {
        noteHeld();
        return mostHeld_;
    }

    /// Every page, framed with the count.
    Pages held() {
        const bool wasCounted = std::exchange(isCounted_, true);
        Pages pages{title(), paper()};
        for (int index = 0; index < count_; ++index)
            pages.pages.push_back(made(index));
        isCounted_ = wasCounted;
        return pages;
    }

private:
    Page made(int index) const {
        QImage mark(2, 2, QImage::Format_RGB32);
        mark.fill(Qt::blue);
        const QString counted = isCounted_ ? QString::number(count_) : "?";
        Page page{{{{QPointF(10, 22), QPointF(128, 22)}}}, {{{170, 10, 4, 4}, mark}}, {}};
        page.texts = {cell(0, 0, "長報表", Band::pageHeader),
                      cell(0, 2, QString("第 %1 頁 / 共 %2 頁").arg(index + 1).arg(counted), Band::pageHeader),
                      cell(1, 0, "品名", Band::columnHeadings), cell(1, 1, "數量", Band::columnHeadings)};
        for (int line = 0; line < 15; ++line) {
            const int number = index * 15 + line;
            page.texts.push_back(cell(2 + line, 0, QString("品").repeated(number % 9 + 1), Band::detail));
            page.texts.push_back(cell(2 + line, 1, QString::number(number), Band::detail, Decimal(number)));
        }
        if (index + 1 == count_)
            page.texts.push_back(cell(17, 1, "總計", Band::summary));
        return page;
    }

    void noteHeld() {
        // A picture that nobody else holds is the source's alone; the one on the current page is its own too.
        const auto held = std::ranges::count_if(handedOut_, [](const QImage& image) { return !image.isDetached(); });
        mostHeld_ = std::max(mostHeld_, int(held) - (handedOut_.empty() ? 0 : 1));
    }

    const int count_;
    bool isCounted_ = false;
    Page current_;
    std::vector<QImage> handedOut_;
    int mostHeld_ = 0;
};

const ExportFormat& formatOf(const char* code) {
    return *std::ranges::find_if(exportFormats(),
                                 [&](const ExportFormat& format) { return qstrcmp(format.code, code) == 0; });
}

TEST(FileExport, ALongReportGoesThroughItsPagesOneAtATime) {
    const QTemporaryDir folder;
    for (const char* code : {"XLSX", "TXT", "HTML", "DOC", "XFF", "PDF"}) {
        CountedPages pages(120);
        const QString path = folder.filePath(QString("長.") + code);
        formatOf(code).write(pages, {}, path);
        EXPECT_LE(pages.mostHeld(), 1) << code;
        EXPECT_GT(QFileInfo(path).size(), 0) << code;
    }
}

TEST(FileExport, PagesTakenOneAtATimeMakeTheFileThatThePagesHeldWholeMake) {
    const QTemporaryDir folder;
    const auto written = [&](const char* code, PageSource& pages, PageRange range) {
        const QString path = folder.filePath(QString("%1-%2.%3").arg(range.first).arg(range.last).arg(code));
        formatOf(code).write(pages, range, path);
        return QString(code) == "XLSX" ? spreadsheetRows(path).join("\n") : QString::fromUtf8(contentOf(path));
    };
    for (const PageRange range : {PageRange{}, PageRange{3, 5}, PageRange{6, 99}}) {
        for (const char* code : {"XLSX", "TXT", "HTML", "DOC"}) {
            CountedPages paged(7);
            PagesInMemory held(paged.held());
            EXPECT_EQ(written(code, paged, range), written(code, held, range)) << code << ' ' << range.first;
        }
    }
    // Once counted, the pages say so; the header that the last page repeats is left out, and the total stands last.
    CountedPages paged(7);
    const QStringList lines = written("TXT", paged, {6, 99}).split("\r\n");
    ASSERT_EQ(lines.size(), 2 + 2 * 15 + 1 + 1);
    EXPECT_EQ(QString(lines[0]).remove(QChar::ByteOrderMark), "長報表" + QString(14, u' ') + "第 6 頁 / 共 7 頁");
    EXPECT_EQ(lines[1], "品名" + QString(16, u' ') + "數量");
    EXPECT_EQ(lines[32], QString(20, u' ') + "總計");
}

} // namespace
} // namespace qnvex
