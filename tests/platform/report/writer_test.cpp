#include "platform/report/writer.h"

#include "platform/devices/printer.h"
#include "platform/report/chart.h"
#include "platform/report/export/export.h"
#include "platform/report/export/table.h"
#include "platform/report/pdf.h"
#include "platform/report/type.h"
#include "support/files.h"
#include "support/outside_readers.h"
#include "support/printers.h"

#include <QPrinter>

namespace qnvex::report {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;

constexpr auto customer = textColumn("ctmno", 10);
constexpr auto item = memoColumn("item");
constexpr auto quantity = numberColumn("qty");
constexpr auto price = numberColumn("price");

/// Rows given a few at a time, each part from the index where it begins. Each part's rows have a shape of their own,
/// so that it can be told how many parts are still held.
class Parted : public RowStream {
public:
    Parted(const WorkTable& rows, int partRows) : rows_(rows), partRows_(partRows) {}

    ShapePtr shape() const override { return rows_.shape(); }
    int count() override { return rows_.size(); }
    Part read(const Start& from) override {
        mostHeld_ = std::max(
            mostHeld_, int(std::ranges::count_if(handedOut_, [](const auto& shape) { return !shape.expired(); })));
        const int first = from.empty() ? 0 : from.front().front().toDecimal().toInt();
        const int end = std::min(first + partRows_, rows_.size());
        const ShapePtr own = Shape::of(rows_.shape()->columns());
        handedOut_.push_back(own);
        readTo_ = std::max(readTo_, end);
        Part part{WorkTable(own), {{Value(end)}}, end == rows_.size()};
        for (int index = first; index < end; ++index)
            part.rows.append() = Row(own, rows_[index].values(), rows_[index].id());
        return part;
    }

    /// The most parts that were still held when another was read.
    int mostHeld() const { return mostHeld_; }
    /// The end of the farthest part read.
    int readTo() const { return readTo_; }

private:
    const WorkTable& rows_;
    int partRows_;
    std::vector<std::weak_ptr<const Shape>> handedOut_;
    int mostHeld_ = 0;
    int readTo_ = 0;
};

class WriterTest : public testing::Test {
protected:
    void add(const QString& code, const QString& name, Decimal count, Decimal each) {
        rows.append().set(customer, code).set(item, name).set(quantity, count).set(price, each);
    }

    Pages print(const QString& text) {
        const auto bases = [this](const QString& name) { return files.at(name); };
        return write(readLayout("test", text, bases), rows, job);
    }

    std::string faultOf(const QString& text) {
        try {
            print(text);
        } catch (const LayoutError& error) {
            return error.what();
        }
        return "no fault";
    }

    static std::vector<std::string> texts(const Page& page, std::optional<Band> band = {}) {
        std::vector<std::string> found;
        for (const TextItem& text : page.texts) {
            if (!band || text.band == *band)
                found.push_back(text.text.toStdString());
        }
        return found;
    }

    /// Each text with where it stands, to compare pages.
    static std::vector<std::string> placed(const Page& page) {
        std::vector<std::string> found;
        for (const TextItem& text : page.texts) {
            const QRectF& box = text.box;
            found.push_back(QString("%1 %2 %3 %4 %5 %6")
                                .arg(text.text)
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())
                                .arg(text.points)
                                .toStdString());
        }
        found.push_back(std::to_string(page.shapes.size()));
        return found;
    }

    /// Long enough that only its first lines are measured: groups that begin pages, subtotals that take a line over,
    /// texts that `once` leaves out and that wrap onto further lines, and now and then one longer than a page.
    Layout longList() {
        for (int row = 0; row < 2600; ++row) {
            const QString name = row % 211 == 5 ? QString("長").repeated(6000) : QString("品").repeated(row % 40 + 1);
            add(QString("C%1").arg(row / 190), name, row % 7, Decimal(row % 13) + 0.5_d);
        }
        return readLayout("long", R"(
title: 銷貨明細
stamp: "第 {pageno} / {pagecount} 頁"
groups:
  - by: ctmno
    header: "客戶: {ctmno}"
    new_page: true
columns:
  客戶: ctmno | once
  品名: item
  數量: qty | quantity, sum, once
  金額: qty * price | amount, sum
)",
                          {});
    }

    /// Texts that wrap in their columns and under their lines, one that `once` leaves out but a new page shows, a sum
    /// of what `once` shows, subtotals and totals, and a figure in larger type.
    const QString footed = R"(
groups:
  - by: ctmno
    header: "客戶: {ctmno}"
    footer: "小計 {ctmno}"
columns:
  客戶: ctmno | once
  首品: item | width 20, once ctmno
  品名: item | width 30
  單價: price | price
  客數: 1 | integer, sum, once ctmno
  數量: qty | quantity, sum, size 13
  金額: qty * price | amount, sum
  說明: item | below
totals:
  稅額: 5
  總計: 10
)";

    WorkTable rows{{customer, item, quantity, price}};
    Job job{.environment = {.variables = {{"_xtitle", "大同貿易"},
                                          {"_xaddress", "台北市"},
                                          {"_xtel", ""},
                                          {"_xfax", ""},
                                          {"today", Date(2024, 3, 5)},
                                          {"cQtydec", 1},
                                          {"cPridec", "2"},
                                          {"cAmodec", 0}}}};
    std::map<QString, QString> files{{"sales", R"(
title: 銷貨明細
sort: [ctmno, qty | descending]
fields:
  money: qty * price | amount
groups:
  - by: ctmno
    header: "客戶: {ctmno}"
columns:
  品名: item
  數量: qty | quantity, sum
  單價: price | price, total sum(money) / sum(qty)
  金額: money | sum
  累計: running(money, ctmno)
)"}};
    QTemporaryDir folder;
};

TEST_F(WriterTest, SortsGroupsAndAddsUpWhatIsPrinted) {
    add("B", "丙", 0, 7);
    add("A", "乙", 1, 0.5_d);
    add("A", "甲", 3, 1000.5_d);
    const Page page = print("based_on: sales").pages.at(0);
    EXPECT_THAT(texts(page, Band::groupHeader), ElementsAre("客戶: A", "客戶: B"));
    EXPECT_THAT(texts(page, Band::detail), ElementsAre("甲", "3.0", "1,000.50", "3,002", "3,002", "乙", "1.0", "0.50",
                                                       "1", "3,003", "丙", "0.0", "7.00", "0", "0"));
    EXPECT_THAT(texts(page, Band::groupFooter), ElementsAre("小計", "4.0", "750.75", "3,003", "小計", "0.0", "0"));
    EXPECT_THAT(texts(page, Band::summary), ElementsAre("合計", "4.0", "750.75", "3,003"));

    EXPECT_THAT(texts(print("based_on: sales\ndetails: false").pages.at(0), Band::detail),
                ElementsAre("客戶: A", "4.0", "750.75", "3,003", "客戶: B", "0.0", "0"));
}

TEST_F(WriterTest, VariantsConditionsAndHiddenPricesChooseTheColumns) {
    const QString variant =
        "based_on: sales\ncolumns:\n  累計:\n  \"{_xtitle}\": ctmno | before 數量\n  無: absent | when 1 = 2";
    EXPECT_THAT(texts(print(variant).pages.at(0), Band::columnHeadings),
                ElementsAre("品名", "大同貿易", "數量", "單價", "金額"));
    job.showPrices = false;
    const Page page = print("based_on: sales\nsubtitle: 共 {total(money)} 元").pages.at(0);
    EXPECT_THAT(texts(page, Band::columnHeadings), ElementsAre("品名", "數量"));
    EXPECT_THAT(texts(page), Not(Contains(HasSubstr("元"))));
}

// What is worked out from a cost gives the cost away by one division, whatever its heading: it goes with the cost.
TEST_F(WriterTest, WhatIsMadeOfACostIsHiddenWithIt) {
    add("C1", "螺絲", 4, 3);
    job.showCosts = false;
    const QString costed = "fields:\n  worth: qty * price\n  each: worth / qty\ncolumns:\n  品名: item\n"
                           "  數量: qty | sum\n  單位成本: price | cost\n";
    const std::vector<std::pair<QString, QString>> cases{
        {"a column made of it", "  總值: qty * price | sum\n"},
        {"a field made of it", "  總值: worth | sum\n"},
        {"a field made of such a field", "  平均: each\n"},
        {"a total made of it", "  總值: qty | total sum(qty * price)\n"},
        {"a text made of it", "subtitle: \"共 {total(worth)} 元\"\n"},
        {"what the report's code made of it", "made_of:\n  nWorth: price\ntotals:\n  總值: nWorth\n"},
    };
    job.environment.variables["nworth"] = 12;
    for (const auto& [what, shown] : cases) {
        const Page page = print(costed + shown).pages.at(0);
        EXPECT_THAT(texts(page, Band::columnHeadings), ElementsAre("品名", "數量")) << qPrintable(what);
        EXPECT_THAT(texts(page), AllOf(Not(Contains("12")), Not(Contains(HasSubstr("元"))))) << qPrintable(what);
    }
    job.showCosts = true;
    EXPECT_THAT(texts(print(costed + cases[0].second).pages.at(0)), Contains("12"));
}

TEST_F(WriterTest, EveryPageIsHeadedAndNothingIsLostOrCut) {
    for (int row = 0; row < 150; ++row)
        add(row < 70 ? "A" : "B", QString("長").repeated(row == 5 ? 9000 : row), 1, 1234567890.5_d);
    const Pages pages = print("based_on: sales");
    qsizetype characters = 0;
    int number = 0;
    for (const Page& page : pages.pages) {
        const QString stamp = QString("列印日期: 113.03.05　第 %1 / %2 頁").arg(++number).arg(pages.pages.size());
        EXPECT_THAT(texts(page), IsSupersetOf<std::string>({"大同貿易", "銷貨明細", "金額", stamp.toStdString()}));
        EXPECT_NE(page.texts.back().band, Band::groupHeader);
        for (const TextItem& text : page.texts) {
            EXPECT_TRUE(QRectF({}, pages.paper).contains(text.box));
            EXPECT_LE(textWidth(text.text, text.points), text.box.width() + 0.02);
            characters += text.text.count("長");
        }
    }
    EXPECT_EQ(characters, 149 * 150 / 2 - 5 + 9000);
    EXPECT_THAT(texts(pages.pages.back()), IsSupersetOf({"客戶: B (續)", "185,185,183,650"}));

    writePdf(pages, folder.filePath("a.pdf"), {2, 3});
    const std::string found = outputOf("pdftotext", {folder.filePath("a.pdf"), "-"}).toStdString();
    EXPECT_THAT(found, testing::AllOf(HasSubstr("列印日期"), HasSubstr("金額"), HasSubstr("銷貨明細")));
    EXPECT_EQ(std::ranges::count(found, '\f'), 2);
}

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

/// Each cell of the first sheet with its value, number format, type and alignment, the merged cells and the widths.
QString everythingIn(const QString& path) {
    return askSpreadsheet(path, R"('\n'.join([repr(sorted(str(m) for m in sheet.merged_cells.ranges)),
        repr({k: round(v.width, 3) for k, v in sheet.column_dimensions.items()})] + ['|'.join(
        f'{c.coordinate}={c.value!r}/{c.number_format}/{c.font.sz}/{c.font.b}/{c.alignment.horizontal}/{c.border.top.style}'
        for c in row if c.value is not None) for row in sheet.iter_rows()]))");
}

/// The texts of each row of a table of markup, the empty cells left out.
QStringList tableRowsOf(const QString& html) {
    static const QRegularExpression row("<tr[^>]*>(.*?)</tr>", QRegularExpression::DotMatchesEverythingOption),
        cell("<td[^>]*>(.*?)</td>", QRegularExpression::DotMatchesEverythingOption);
    QStringList rows;
    for (const auto& found : row.globalMatch(html)) {
        QStringList texts;
        for (const auto& each : cell.globalMatch(found.captured(1))) {
            if (!each.captured(1).isEmpty())
                texts << each.captured(1);
        }
        rows << texts.join(u'|');
    }
    return rows;
}

// A whole list goes into a spreadsheet, a text and a table of markup from its lines, without its pages: as the same
// list laid out on one page long enough to hold it all was written from that page, with what each page repeats once.
// So whatever its kind: groups, subtotals and totals, notes below the lines, texts that wrap, a document's header and
// footer, paper turned for a wide list, a count of lines or a group that asks for a new page, and a column that the
// first lines leave empty.
TEST_F(WriterTest, AWholeListIsWrittenFromItsLinesAsFromOnePageThatHoldsItAll) {
    const Layout grouped = longList();
    const QString closed = footed + R"(
page_footer: "製表: {_xtitle} 第 {pageno} 頁"
total: 合計
footer:
  備註: "{ctmno}"
signatures: [主管, 經辦]
)";
    QString wide = "columns:\n  品名: item";
    for (int column = 0; column < 14; ++column)
        wide += QString("\n  c%1: price * %1 | amount, sum").arg(column);
    const std::vector<std::pair<std::string, Layout>> layouts{
        {"groups on new pages", grouped},
        {"footers, notes and totals", readLayout("closed", closed, {})},
        {"lines per page", readLayout("counted", closed + "lines: 9\n", {})},
        {"fixed heights", readLayout("fixed", "row_height: 6\ncolumns:\n  品名: item\n  數量: qty | sum\n", {})},
        {"groups within groups without details", readLayout("summed", R"(
details: false
groups:
  - by: ctmno
    header: "客戶: {ctmno}"
    footer: 小計
  - by: item
    header: "{item}"
columns:
  數量: qty | sum
  金額: qty * price | amount, sum
)",
                                                            {})},
        {"a document", readLayout("document", R"(
header:
  客戶: ctmno
  日期: today
columns:
  品名: item
  數量: qty | quantity
totals:
  總計: sum(qty * price) | amount
)",
                                  {})},
        {"a wide list", readLayout("wide", wide, {})},
        // A column without a heading whose first text comes long after the first page.
        {"a column that fills late",
         readLayout("late", "columns:\n  品名: item\n  _late: if(ctmno = 'C13', ctmno, '')\n  數量: qty | sum\n", {})},
    };
    for (const auto& [name, layout] : layouts) {
        SCOPED_TRACE(name);
        // The one long page: of the paper's width as the list turns it, and nothing that asks for a new page.
        Layout onePage = layout;
        onePage.paper = {write(layout, rows, job).paper.width(), 100'000};
        onePage.mayTurnPaper = false;
        onePage.lines.clear();
        for (GroupLayout& group : onePage.groups)
            group.newPage = false;
        const Pages whole = write(onePage, rows, job);
        ASSERT_EQ(whole.pages.size(), 1u);

        const std::unique_ptr<PageSource> flowing = layOutPages(layout, Rows(std::make_shared<Parted>(rows, 300)), job);
        ASSERT_TRUE(flowing->flows());
        ASSERT_GT(write(layout, rows, job).pages.size(), 1u);
        const QString expected = folder.filePath("expected"), found = folder.filePath("found");
        writeSpreadsheet(whole, expected);
        writeSpreadsheet(*flowing, {}, found);
        EXPECT_EQ(everythingIn(found), everythingIn(expected));
        writeText(whole, expected);
        writeText(*flowing, {}, found);
        EXPECT_EQ(contentOf(found), contentOf(expected));

        // The same texts in the same columns as the spreadsheet, a line each.
        writeHtml(*flowing, {}, found);
        QStringList lines;
        PagesInMemory source(whole);
        PagedTable(source, {}).eachRow([&](const PagedTable::Row& row) {
            QStringList texts;
            for (const PagedTable::Cell& cell : row)
                texts << cell.item->text.toHtmlEscaped();
            lines << texts.join(u'|');
        });
        EXPECT_EQ(tableRowsOf(QString::fromUtf8(contentOf(found))), lines);
    }
}

// A look-up whose store fails, as when the server is lost while the report pages, tells the store's words: the layout's
// file and line are for faults of the layout.
TEST_F(WriterTest, AStoreThatFailsIsNotBlamedOnTheLayout) {
    static constexpr Column<QString> code{{"ctm", "ctmno", Kind::text, 10}};
    static constexpr Column<QString> name{{"ctm", "ctmname", Kind::text, 20}};
    static constexpr ColumnDef columns[] = {code, name};
    static constexpr TableDef customers{"main_db", "ctm", columns, {}};
    add("C1", "品", 1, 1);
    const Layout layout = readLayout("names", "columns:\n  客戶: ctmno\n  名稱: ctm.ctmname", {});
    job.environment.findTable = [](const QString& table) { return table == "ctm" ? &customers : nullptr; };
    job.environment.findRow = [](const TableDef&, const Environment::Keys&,
                                 const std::vector<ColumnDef>&) -> std::optional<Row> {
        throw StoreError(StoreError::Reason::unreachable, "與伺服器的連線中斷了");
    };
    EXPECT_THAT([&] { write(layout, rows, job); },
                testing::ThrowsMessage<StoreError>(testing::StrEq("與伺服器的連線中斷了")));
}

TEST_F(WriterTest, WhatTheRowsNameIsLookedUpForAllTheRowsReadTogether) {
    static constexpr Column<QString> code{{"ctm", "ctmno", Kind::text, 10}};
    static constexpr Column<QString> name{{"ctm", "ctmname", Kind::text, 20}};
    static constexpr ColumnDef columns[] = {code, name};
    static constexpr TableDef customers{"main_db", "ctm", columns, {}};
    // Forty customers over and over; every one but C3 is on file.
    for (int row = 0; row < 2600; ++row)
        add(QString("C%1").arg(row % 40), "品", 1, 1);
    const Layout layout = readLayout("names", "columns:\n  客戶: ctmno\n  名稱: ctm.ctmname\n  數量: qty | sum", {});
    const auto rowOf = [](const QString& key) -> std::optional<Row> {
        if (key == "C3")
            return std::nullopt;
        Row row(Shape::of({code, name}));
        row.set(name, "名" + key);
        return row;
    };
    int single = 0, together = 0;
    std::set<QString> asked;
    job.environment.findTable = [](const QString& table) { return table == "ctm" ? &customers : nullptr; };
    job.environment.findRow = [&](const TableDef&, const Environment::Keys& keys, const std::vector<ColumnDef>&) {
        ++single;
        return rowOf(keys.at(0).second.toText());
    };
    const Pages oneByOne = write(layout, rows, job);
    EXPECT_EQ(single, 40);
    EXPECT_THAT(texts(oneByOne.pages.at(0)), IsSupersetOf({"名C0", "名C39"}));

    job.environment.findRows = [&](const TableDef& table, const ColumnDef& key, const std::vector<Value>& values,
                                   const std::vector<ColumnDef>& read) {
        EXPECT_EQ(&table, &customers);
        EXPECT_EQ(key.name, code.name);
        EXPECT_TRUE(read.size() == 1 && read.front().name == name.name);
        ++together;
        std::vector<std::optional<Row>> found;
        for (const Value& value : values) {
            EXPECT_TRUE(asked.insert(value.toText()).second) << value.toText().toStdString();
            found.push_back(rowOf(value.toText()));
        }
        return found;
    };
    // Held, or read a part at a time: the first rows name every customer, and each is asked for once.
    for (const Rows& source : {Rows(rows), Rows(std::make_shared<Parted>(rows, 900))}) {
        single = together = 0;
        asked.clear();
        const Pages pages = layOutPages(layout, source, job)->allPages();
        ASSERT_EQ(pages.pages.size(), oneByOne.pages.size());
        for (size_t page = 0; page < pages.pages.size(); ++page)
            EXPECT_EQ(texts(pages.pages[page]), texts(oneByOne.pages[page])) << page;
        EXPECT_EQ(single, 0);
        EXPECT_EQ(together, 1);
        EXPECT_EQ(asked.size(), 40u);
    }
}

TEST_F(WriterTest, LookUpsThatNameAGoodShareOfATableReadTheRestOfItInOneGo) {
    static constexpr Column<QString> code{{"ctm", "ctmno", Kind::text, 10}};
    static constexpr Column<QString> name{{"ctm", "ctmname", Kind::text, 20}};
    static constexpr ColumnDef columns[] = {code, name};
    static constexpr TableDef customers{"main_db", "ctm", columns, {}};
    // Two thousand customers, each on a row of its own and again further on; every one but C1500 is on file.
    for (int row = 0; row < 3000; ++row)
        add(QString("C%1").arg(row % 2000), "品", 1, 1);
    const Layout layout = readLayout("names", "columns:\n  客戶: ctmno\n  名稱: ctm.ctmname\n  數量: qty | sum", {});
    const auto rowOf = [](const QString& key) {
        Row row(Shape::of({code, name}));
        row.set(code, key);
        row.set(name, "名" + key);
        return row;
    };
    job.environment.findTable = [](const QString& table) { return table == "ctm" ? &customers : nullptr; };
    job.environment.findRow = [](const TableDef&, const Environment::Keys&, const std::vector<ColumnDef>&) {
        ADD_FAILURE() << "a customer asked for alone";
        return std::optional<Row>();
    };
    std::set<QString> asked;
    job.environment.findRows = [&](const TableDef&, const ColumnDef&, const std::vector<Value>& values,
                                   const std::vector<ColumnDef>&) {
        std::vector<std::optional<Row>> found;
        for (const Value& value : values) {
            EXPECT_TRUE(asked.insert(value.toText()).second) << value.toText().toStdString();
            found.push_back(value.toText() == "C1500" ? std::nullopt : std::optional(rowOf(value.toText())));
        }
        return found;
    };
    const Pages oneByOne = write(layout, rows, job);
    ASSERT_EQ(asked.size(), 2000u);

    int counted = 0, wholes = 0;
    qint64 tableRows = 0;
    job.environment.countRows = [&](const TableDef&) { return ++counted, tableRows; };
    job.environment.everyRow = [&](const TableDef& table, const ColumnDef& key, const std::vector<ColumnDef>& read,
                                   const std::function<void(const QString&, const Row&)>& take) {
        EXPECT_EQ(&table, &customers);
        EXPECT_EQ(key.name, code.name);
        EXPECT_TRUE(read.size() == 1 && read.front().name == name.name);
        ++wholes;
        // In stored order: the first row of a code is the one found.
        take("C1999", rowOf("C1999"));
        take("C1999", Row(Shape::of({code, name})));
        for (int customer = 0; customer < 20'000; ++customer)
            if (customer != 1500)
                take(QString("C%1").arg(customer), rowOf(QString("C%1").arg(customer)));
    };
    // A table of 20,000 is read whole once some 1,250 of its codes were asked for; one of a million never is.
    for (const auto& [rowsOnFile, whole] : {std::pair(qint64(20'000), 1), {qint64(1'000'000), 0}}) {
        tableRows = rowsOnFile;
        counted = wholes = 0;
        asked.clear();
        const Pages pages = layOutPages(layout, Rows(std::make_shared<Parted>(rows, 900)), job)->allPages();
        ASSERT_EQ(pages.pages.size(), oneByOne.pages.size());
        for (size_t page = 0; page < pages.pages.size(); ++page)
            EXPECT_EQ(texts(pages.pages[page]), texts(oneByOne.pages[page])) << page;
        EXPECT_EQ(counted, 1) << rowsOnFile;
        EXPECT_EQ(wholes, whole) << rowsOnFile;
        if (whole) {
            // What the table lacks is still asked for.
            EXPECT_TRUE(asked.contains("C1500"));
            EXPECT_LT(asked.size(), 1500u);
        } else {
            EXPECT_EQ(asked.size(), 2000u);
        }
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

TEST_F(WriterTest, ASubtotalOrTotalNeverBeginsAPageAlone) {
    for (const QString layout : {"based_on: sales", "based_on: sales\ntotals:\n  稅額: 5\n  總計: 10\n  說明: 1"})
        for (int count = 1; count <= 90; ++count) {
            SCOPED_TRACE(layout.toStdString() + " " + std::to_string(count));
            rows = WorkTable({customer, item, quantity, price});
            for (int row = 0; row < count; ++row)
                add(row < count / 2 ? "A" : "B", "甲", 1, 1);
            int lines = 0;
            for (const Page& page : print(layout).pages) {
                const auto detail = texts(page, Band::detail);
                lines += std::ranges::count(detail, "甲");
                EXPECT_THAT(detail, Contains("甲"));
            }
            EXPECT_EQ(lines, count);
        }
}

TEST_F(WriterTest, EachPageSaysAgainWhoseLinesItContinuesButCountsNothingTwice) {
    for (int row = 0; row < 150; ++row)
        add("A", "甲", 1, 1);
    const Pages pages = print("columns:\n  客戶: ctmno | once\n  品名: item\n  數量: qty | quantity, once");
    ASSERT_GT(pages.pages.size(), 2);
    for (const Page& page : pages.pages) {
        const auto detail = texts(page, Band::detail);
        EXPECT_EQ(detail.front(), "A");
        EXPECT_EQ(std::ranges::count(detail, "A"), 1);
        EXPECT_EQ(std::ranges::count(detail, "1.0"), &page == &pages.pages.front());
    }
}

TEST_F(WriterTest, AWideListTurnsThePaper) {
    add("A", "甲", 1, 1234567890);
    QString text = "columns:";
    for (int column = 0; column < 14; ++column)
        text += QString("\n  c%1: price | price").arg(column);
    EXPECT_EQ(print(text).paper, QSizeF(297, 210));
    EXPECT_EQ(print(text + "\npaper: A4 portrait").paper, QSizeF(210, 297));
}

TEST_F(WriterTest, EachDocumentHasItsOwnPagesAndTotals) {
    add("A", "甲", 1, 10);
    add("A", "乙", 2, 10);
    add("A", "***以下空白***", 0, 0);
    add("B", "丙", 4, 10);
    const Pages pages = print("{per: ctmno, lines: 2, header: {客戶: ctmno}, columns: {品名: item, 數量: qty},"
                              " totals: {總計: sum(qty * price)}, signatures: [主管]}");
    ASSERT_EQ(pages.pages.size(), 3u);
    EXPECT_THAT(texts(pages.pages[0], Band::summary), ElementsAre());
    EXPECT_THAT(texts(pages.pages[1], Band::detail), ElementsAre("***以下空白***"));
    EXPECT_THAT(texts(pages.pages[1], Band::summary), ElementsAre("總計:", "30", "主管:"));
    EXPECT_THAT(texts(pages.pages[2]), IsSupersetOf({"B", "40", "列印日期: 113.03.05　第 1 / 1 頁"}));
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

TEST_F(WriterTest, LabelsFillSheetsAndTheirBarcodesScan) {
    for (int row = 0; row < 15; ++row)
        add(QString("G-%1").arg(row), "471234567890", 1, 1);
    const Pages pages = print(R"(
margins: 18 5 0
labels: 100 x 38
items:
  2 2 45 14: "{ctmno} | barcode"
  50 2 45 14: "{item} | barcode ean13"
  2 20 60 14: "C{ctmno} | barcode code39"
  70 18 19 19: "Q{ctmno} | barcode qr"
)");
    ASSERT_EQ(pages.pages.size(), 2u);
    writePdf(pages, folder.filePath("a.pdf"), {2, 2});
    outputOf("pdftoppm",
             {"-r", "200", "-H", "500", "-gray", "-singlefile", folder.filePath("a.pdf"), folder.filePath("a")});
    const QString scanned = outputOf("zbarimg", {"-q", "--raw", "--nodbus", folder.filePath("a.pgm")});
    EXPECT_THAT(scanned.split(u'\n', Qt::SkipEmptyParts),
                testing::UnorderedElementsAre("G-14", "4712345678900", "CG-14", "QG-14"));
}

TEST_F(WriterTest, EveryChartTypeShowsWholeValuesAndSurvivesNoRows) {
    const QString text = "chart: {type: 0, label: ctmno, values: {銷貨額: price}}";
    EXPECT_EQ(std::ssize(print(text).pages), chartTypeNames().size());
    add("A", "", 1, 317.6_d);
    add("B", "", 1, -2.4_d);
    for (const Page& page : print(text).pages)
        EXPECT_THAT(texts(page), IsSupersetOf({"銷貨額", "A", "318"}));
}

TEST_F(WriterTest, CrowdedChartLabelsAreThinnedRatherThanBroken) {
    for (int code = 1; code <= 114; ++code)
        add(QString("G%1").arg(code, 5, 10, QChar('0')), "", 1, code);
    for (const Page& page : print("chart: {type: 0, label: ctmno, values: {銷貨額: price}}").pages) {
        EXPECT_THAT(texts(page), Not(Contains(HasSubstr("\n"))));
        EXPECT_THAT(texts(page), Contains(HasSubstr("G00")));
    }
}

TEST_F(WriterTest, FaultsNameFileAndLineEvenWithoutRows) {
    files["broken"] = "title: x\ncolumns:\n  a: qty +";
    files["test"] = "based_on: test";
    const std::pair<const char*, const char*> cases[] = {
        {"columns:\n  a: qty\n  b: qtty", "test.yaml 第 3 行: 沒有「qtty」這個欄位或變數"},
        {"based_on: broken", "broken.yaml 第 3 行: 運算式「qty +」不完整"},
        {"title: x\ncolums:", "第 2 行: 沒有「colums」這個設定"},
        {"columns:\n  a: qty | amount sum", "第 2 行: 選項「sum」之前少了逗號"},
        {"columns:\n  a: round()", "第 2 行: 函數「round」的參數個數不對"},
        {"title: x\nsubtitle: {qty}", "第 2 行: 以 { 開頭"},
        {"title: x\nsubtitle: a: b", "第 2 行: 格式有誤"},
        {"fields:\n  a: b\n  b: a", "引用了自己"},
        {"based_on: test", "繞回了自己"},
        {"columns:\n  a: qty\n  b: pageno", "test.yaml 第 3 行: 「pageno」只能用在每頁都印的"},
        {"groups:\n  - by: ctmno\n    header: \"{pagecount}\"\ncolumns:\n  a: qty", "第 3 行: 「pagecount」只能用在"},
        {"fields:\n  p: pageno\nsubtitle: \"{p} / {pagecount}\"\ncolumns:\n  a: qty", "no fault"},
    };
    for (const auto& [text, fault] : cases)
        EXPECT_THAT(faultOf(text), HasSubstr(fault));
}

TEST(Expression, WorksOutExactValues) {
    const Environment environment{.variables = {{"Day", Date(2024, 2, 28)}, {"數量", 3}}};
    const std::pair<const char*, Value> cases[] = {
        {"0.1 + 0.2 = 0.3", true},
        {"2 + 數量 * -4 - 1", -11},
        {"round(-2.5) + int(7 / 2) + mod(25, 12)", 1},
        {"1 / 0 * 2 + 1", {}},
        {"not 1 = 2 and ('a' > 'b' or .T.)", true},
        {"if(0, 'a', '', 'b', 'c')", "c"},
        {"DAY + 2", Date(2024, 3, 1)},
        {"date(2024, 3, 31) - day", 32},
        {"'至 ' + day", "至 113.02.28"},
        {"join('a', '', 1.50) + left('中文字', 5) + padl(7, 3, '0')", "a 1.5中文007"},
        {"either('', choose(2, 'x', 'y'))", "y"},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(evaluate(QString(text), environment), value) << text;
    for (const char* text : {"", "1 2", "(1", "'a", "a.b", "nothing(1)"})
        EXPECT_THROW(evaluate(QString(text), environment), Error) << text;
}

TEST(Expression, AChoiceWorksOutOnlyWhatItChooses) {
    int asked = 0;
    Environment environment;
    environment.functions["asked"] = {1, 1, [&](Arguments a) { return ++asked, a[0]; }};
    const std::tuple<const char*, Value, int> cases[] = {
        {"either('a', asked('b'))", "a", 0},   {"either('', 0, asked('b'), asked('c'))", "b", 1},
        {"either('', asked(''))", "", 1},      {"if(1, 'a', asked('b'))", "a", 0},
        {"iif(0, asked('a'), 'b')", "b", 0},   {"if(0, asked(1), asked(2), asked(3), asked(4))", 3, 2},
        {"if(0, 'a', asked(''), 'b')", {}, 1},
    };
    for (const auto& [text, value, times] : cases) {
        asked = 0;
        EXPECT_EQ(evaluate(QString(text), environment), value) << text;
        EXPECT_EQ(asked, times) << text;
    }
}

} // namespace
} // namespace qnvex::report
