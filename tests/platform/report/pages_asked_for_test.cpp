// Pages laid out as they are asked for: one alone is that page as all of them lay it out, the count is learnt on the
// way, rows given a part at a time are read only as far as the pages need them, and a printer and a file take the
// pages one at a time.

#include "platform/devices/printer.h"
#include "platform/report/pdf.h"
#include "support/files.h"
#include "support/outside_readers.h"
#include "support/printers.h"
#include "writer_fixture.h"

#include <QPrinter>

namespace qnvex::report {
namespace {

TEST_F(WriterTest, APageLaidOutAloneIsThatPageLaidOutInOrder) {
    const Layout layout = longList();
    const Pages inOrder = write(layout, rows, job);
    const int count = int(inOrder.pages.size());
    ASSERT_GT(count, 60);
    const auto expected = [&](int index, const QString& counted) {
        std::vector<std::string> texts = placed(inOrder.pages[index]);
        const QString whole = QString("第 %1 / %2 頁").arg(index + 1).arg(count);
        for (std::string& text : texts)
            text = QString::fromStdString(text)
                       .replace(whole, QString("第 %1 / %2 頁").arg(index + 1).arg(counted))
                       .toStdString();
        return texts;
    };

    // The rows held, and read a few at a time with only some of them held, as a long report reads them: no more than
    // the part before is held while the next is read, however the pages are asked for.
    const auto parted = std::make_shared<Parted>(rows, 7);
    for (const Rows& source : {Rows(rows), Rows(parted)}) {
        const std::unique_ptr<PageSource> pages = layOutPages(layout, source, job);
        EXPECT_EQ(pages->count(), std::nullopt);
        // Ahead, back, on from there, ahead of all that was laid out, and back again, before the count is known.
        for (const int index : {0, 30, 2, 3, 4, 41, 1, 40, 29}) {
            SCOPED_TRACE(index);
            const Page* page = pages->page(index);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(placed(*page), expected(index, "?"));
        }
        EXPECT_GT(pages->countSoFar(), 41);
        while (pages->layOutFurther(5)) {
        }
        EXPECT_EQ(pages->count(), count);
        EXPECT_EQ(pages->page(count), nullptr);
        std::vector<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        std::ranges::shuffle(order, std::mt19937(7));
        for (const int index : order) {
            SCOPED_TRACE(index);
            const Page* page = pages->page(index);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(placed(*page), expected(index, QString::number(count)));
        }
    }
    EXPECT_EQ(parted->mostHeld(), 1);
}

TEST_F(WriterTest, ThePagesCountedByTheHeightsOfTheirLinesAreThoseDrawn) {
    const Layout grouped = longList();
    const std::vector<std::pair<std::string, Layout>> layouts{
        {"groups on new pages", grouped},
        {"footers and notes", readLayout("footed", footed, {})},
        {"lines per page", readLayout("counted", footed + "lines: 9\n", {})},
        {"fixed heights", readLayout("fixed", "row_height: 6\ncolumns:\n  品名: item\n  數量: qty | sum\n", {})},
        // A group for nearly every row, so that many a page ends where a subtotal would begin the next alone and
        // takes its line along.
        {"subtotals everywhere", readLayout("subtotalled", R"(
groups:
  - by: qty
    header: "數量 {qty}"
    footer: 小計
columns:
  品名: item | width 30
  數量: qty | sum
  說明: item | below
)",
                                            {})},
        // Each customer one line on a page of its own: the new page that the group's beginning asks for falls to
        // the line of its end.
        {"a line a page", readLayout("summed", R"(
details: false
groups:
  - by: ctmno
    header: "客戶: {ctmno}"
    new_page: true
columns:
  數量: qty | sum
  金額: qty * price | amount, sum
)",
                                     {})},
    };
    for (const auto& [name, layout] : layouts) {
        SCOPED_TRACE(name);
        const Pages drawn = write(layout, rows, job);
        const int count = int(drawn.pages.size());
        ASSERT_GT(count, 10);
        // The first page shown, then the count, as the preview takes them.
        const std::unique_ptr<PageSource> pages = layOutPages(layout, Rows(std::make_shared<Parted>(rows, 300)), job);
        ASSERT_NE(pages->page(0), nullptr);
        // The page just past those measured so far, now and then while counting, framed with the count unknown.
        for (int round = 0; round < 40 && pages->layOutFurther(1); ++round) {
            const int next = pages->countSoFar();
            if (next >= count)
                continue;
            ASSERT_NE(pages->page(next), nullptr);
            std::vector<std::string> expected = placed(drawn.pages[next]);
            for (std::string& text : expected) {
                if (!pages->count())
                    text = QString::fromStdString(text).replace(QString("/ %1 頁").arg(count), "/ ? 頁").toStdString();
            }
            EXPECT_EQ(placed(*pages->page(next)), expected) << next;
        }
        while (pages->layOutFurther(5)) {
        }
        ASSERT_EQ(pages->count(), count);
        // Each page begins where it does when all are drawn, so that every one of them is laid out alone alike from
        // what was kept of its beginning.
        std::vector<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        std::ranges::shuffle(order, std::mt19937(11));
        for (const int index : order) {
            SCOPED_TRACE(index);
            ASSERT_NE(pages->page(index), nullptr);
            EXPECT_EQ(placed(*pages->page(index)), placed(drawn.pages[index]));
        }
    }
}

// Two customers of 1,300 rows each, read seven at a time: a first page reads the rows that its columns are measured
// from, not the whole first group, unless its header counts the group's rows; every page, its subtotals and its total
// are those of the rows held.
TEST_F(WriterTest, AStreamsGroupsAreFoundOnlyAsFarAsThePagesNeedThem) {
    for (int row = 0; row < 2600; ++row)
        add(QString("C%1").arg(row / 1300), "品", row % 7, Decimal(row % 13) + 0.5_d);
    const auto listed = [](const QString& header) {
        return readLayout("grouped",
                          QString(R"(
title: 銷貨明細
groups:
  - by: ctmno
    header: "%1"
    footer: "{ctmno} 小計"
columns:
  客戶: ctmno | once
  數量: qty | quantity, sum
  金額: qty * price | amount, sum
total: "合計 {count()} 筆"
)")
                              .arg(header),
                          {});
    };
    const struct {
        QString header;
        int firstPageReadsFewer;
        int firstPageReadsAtLeast;
    } cases[] = {{"客戶: {ctmno}", 1100, 1000}, {"客戶: {ctmno} 共 {count()} 筆", 1400, 1300}};
    for (const auto& [header, fewer, atLeast] : cases) {
        SCOPED_TRACE(header.toStdString());
        const Layout layout = listed(header);
        const Pages held = write(layout, rows, job);
        const auto parted = std::make_shared<Parted>(rows, 7);
        const std::unique_ptr<PageSource> pages = layOutPages(layout, Rows(parted), job);
        ASSERT_NE(pages->page(0), nullptr);
        EXPECT_LT(parted->readTo(), fewer);
        EXPECT_GE(parted->readTo(), atLeast);
        const Pages streamed = pages->allPages();
        ASSERT_EQ(streamed.pages.size(), held.pages.size());
        for (size_t page = 0; page < held.pages.size(); ++page)
            EXPECT_EQ(placed(streamed.pages[page]), placed(held.pages[page])) << page;
        EXPECT_THAT(texts(streamed.pages.back()), IsSupersetOf({"C1 小計", "合計 2600 筆"}));
    }
}

TEST_F(WriterTest, APrinterAndAFileTakeThePagesOneAtATimeInOrder) {
    /// Notes what is asked of it.
    class Watched : public PageSource {
    public:
        explicit Watched(std::unique_ptr<PageSource> pages) : pages_(std::move(pages)) {}
        QString title() const override { return pages_->title(); }
        QSizeF paper() const override { return pages_->paper(); }
        std::optional<int> count() const override { return pages_->count(); }
        int countSoFar() const override { return pages_->countSoFar(); }
        bool layOutFurther(int milliseconds) override { return pages_->layOutFurther(milliseconds); }
        const Page* page(int index) override {
            asked.push_back(index);
            return pages_->page(index);
        }
        std::vector<int> asked;

    private:
        std::unique_ptr<PageSource> pages_;
    };
    const Layout layout = longList();
    const std::vector<int> all = [&] {
        std::vector<int> each(write(layout, rows, job).pages.size());
        std::iota(each.begin(), each.end(), 0);
        return each;
    }();

    Watched pages(layOutPages(layout, rows, job));
    writePdf(pages, folder.filePath("all.pdf"));
    // Whether the range holds a page is asked first; the count is learnt by asking past the last.
    EXPECT_EQ(std::vector(pages.asked.begin() + 1, pages.asked.end() - 1), all);
    const std::string text = outputOf("pdftotext", {folder.filePath("all.pdf"), "-"}).toStdString();
    EXPECT_EQ(std::ranges::count(text, '\f'), std::ssize(all));
    EXPECT_THAT(text, HasSubstr(QString("第 %1 / %1 頁").arg(all.size()).toStdString()));

    Watched some(layOutPages(layout, rows, job));
    Printer printer;
    printer.device().setOutputFileName(folder.filePath("printed.pdf"));
    printer.print(some, {50, 52});
    EXPECT_THAT(some.asked, ElementsAre(49, 49, 50, 51));
    const std::string printed = outputOf("pdftotext", {folder.filePath("printed.pdf"), "-"}).toStdString();
    EXPECT_EQ(std::ranges::count(printed, '\f'), 3);
    EXPECT_THAT(printed, HasSubstr(QString("第 50 / %1 頁").arg(all.size()).toStdString()));
    EXPECT_THROW(printer.print(some, {900, 901}), Error);
}

/// A long run of slips shows its first page having read only the first of them, and goes on to its last page, each slip
/// with its own pages, as the same rows held give them.
TEST_F(WriterTest, DocumentsAreLaidOutAsTheirPagesAreAskedFor) {
    for (int slip = 0; slip < 1000; ++slip) {
        const QString code = QString("C%1").arg(slip, 4, 10, QChar('0'));
        add(code, "甲", 1, 10);
        add(code, "乙", slip % 50 == 0 ? 20 : 2, 10);
    }
    const Layout layout = readLayout("slips",
                                     "{per: ctmno, lines: 1, header: {客戶: ctmno}, columns: {品名: item, 數量: qty},"
                                     " totals: {總計: sum(qty * price)}}",
                                     {});
    const Pages held = write(layout, rows, job);
    ASSERT_EQ(held.pages.size(), 2000u);
    const auto parted = std::make_shared<Parted>(rows, 50);
    const std::unique_ptr<PageSource> pages = layOutPages(layout, Rows(parted), job);
    ASSERT_NE(pages->page(0), nullptr);
    EXPECT_LT(parted->readTo(), rows.size() / 2);
    EXPECT_FALSE(pages->count());
    ASSERT_NE(pages->page(1999), nullptr);
    EXPECT_THAT(texts(*pages->page(1999)), IsSupersetOf({"C0999", "30", "列印日期: 113.03.05　第 2 / 2 頁"}));
    EXPECT_EQ(pages->count(), 2000);
    EXPECT_EQ(pages->page(2000), nullptr);
    const Pages streamed = pages->allPages();
    ASSERT_EQ(streamed.pages.size(), held.pages.size());
    for (size_t page = 0; page < held.pages.size(); page += 7)
        EXPECT_EQ(placed(streamed.pages[page]), placed(held.pages[page])) << page;
    EXPECT_EQ(placed(*pages->page(100)), placed(held.pages[100]));
}

} // namespace
} // namespace qnvex::report
