/*
 * Sends small reports through the output entry points and checks what comes out, either as pages
 * diverted into the test firm's record or as real files read back from its folder. The fixture
 * supplies thirty rows in three customer groups, so expected pages and totals follow from simple
 * sums. Answers to dialogs and message boxes are queued before the call that opens them, and that
 * order must be kept. Resetting `divertOutput` is what sends a job on to the real previewer or
 * printer.
 */
#include "core/output/output.h"
#include "core/printer/printer_setup.h"

#include "core/output/file_export.h"
#include "core/settings/output.h"
#include "support/dialog_driver.h"
#include "support/files.h"
#include "support/outside_readers.h"
#include "support/test_firm.h"

#include <QLabel>
#include <QPrinter>

namespace qnvex {
namespace {

/// Three customers with a page each, and 1.25 to 30.25 a line.
class Output : public testing::Test {
protected:
    Output() {
        constexpr auto customer = textColumn("ctmno", 10);
        constexpr auto day = dateColumn("tradedate");
        constexpr auto money = numberColumn("money");
        report.rows = WorkTable({customer, day, money});
        // Integer division puts ten rows under each of C0, C1 and C2, already in group order. The
        // day is i + 1, so thirty rows stay within March.
        for (int i = 0; i < 30; ++i)
            report.rows.append()
                .set(customer, QString("C%1").arg(i / 10))
                .set(day, Date(2024, 3, i + 1))
                .set(money, i + 1.25_d);
        // The file name must match the report's `layout`. `new_page` starts a page for each
        // customer, on which the page counts of three rest.
        putFile(path("rpt/sales.yaml"), R"(
title: 銷貨明細
groups: [{by: ctmno, header: "客戶 {ctmno}", new_page: true}]
columns:
  日期: tradedate
  金額: money | decimals 2, sum
)");
    }

    QString path(const QString& name) const { return firm.folder.filePath(name); }
    void exportData() { xreport2(firm.session, nullptr, report, {OutputMode::exportData, {}, "ex_sales"}); }

    TestFirm firm;
    Report report{.layout = "sales", .criteria = {"客戶: 全部"}};
};

TEST_F(Output, AGroupedReportPreviewsAndExportsToEveryFormat) {
    xreport2(firm.session, nullptr, report, {OutputMode::preview});
    ASSERT_EQ(firm.outputs.size(), 1u);
    EXPECT_EQ(firm.outputs[0].pages.pages.size(), 3u);
    // The customers' sums are 45 + 12.5 = 57.50, 145 + 12.5 = 157.50 and 245 + 12.5 = 257.50,
    // together 472.50.
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"57.50", "157.50", "257.50", "472.50"}));

    firm.session.divertOutput = {};
    firm.prompter.expect("共轉    3張");
    inNextDialog([](QDialog& previewer) {
        for (const ExportFormat& format : exportFormats()) {
            // Set before the trigger, because the options dialog opens from within it.
            inNextDialog([](QDialog& options) {
                // No hint that belies the file, or offers something to buy.
                const QString hint = options.findChild<QLabel*>("hint")->text();
                EXPECT_FALSE(hint.contains("英文") || hint.contains("雜訊") || hint.contains("選購"))
                    << hint.toStdString();
                options.accept();
            });
            previewer.findChild<QAction*>(format.code)->trigger();
        }
    });
    xreport2(firm.session, nullptr, report, {OutputMode::file});
    EXPECT_EQ(firm.session.folder.entryList({"output*"}).size(), 9);
    for (const QString& page : pdfPages(path("output.PDF")))
        EXPECT_TRUE(page.contains("銷貨明細") && page.contains("日期") && page.contains("金額"));
    const QStringList rows = spreadsheetRows(path("output.XLSX"));
    EXPECT_THAT(rows, testing::IsSupersetOf({"2024-03-30|30.25", "'合計'|472.5"}));
    // The sheet has its captions once, where the PDF repeats them on each page.
    EXPECT_EQ(rows.count("'日期'|'金額'"), 1);
}

TEST_F(Output, PrintsARangeOrEverything) {
    firm.session.divertOutput = {};
    firm.session.printer.device().setOutputFileName(path("paper.pdf"));
    // Pages count from one, and a first page of zero asks for the whole report: {0, 2} prints
    // three sheets, while {2, 2} prints just the second, customer C1.
    xreport2(firm.session, nullptr, report, {OutputMode::printer, {0, 2}});
    EXPECT_EQ(pdfPages(path("paper.pdf")).size(), 3);
    xreport2(firm.session, nullptr, report, {OutputMode::printer, {2, 2}});
    const QStringList sheets = pdfPages(path("paper.pdf"));
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(sheets[0].contains("C1"));
}

TEST_F(Output, TheOlderEntryAsksForPagesAndWritesText) {
    firm.settings.set(setting::askPageRange, true);
    // The closed dialog yields no output, so the single record checked below comes from the
    // accepted one, whose range ends at the last of the three pages.
    inNextDialog([](QDialog& dialog) { dialog.close(); });
    xreport(firm.session, nullptr, report, OutputMode::printer);
    inNextDialog([](QDialog& dialog) { dialog.accept(); });
    xreport(firm.session, nullptr, report, OutputMode::printer);
    ASSERT_EQ(firm.outputs.size(), 1u);
    EXPECT_EQ(firm.outputs[0].request.range.last, 3);

    firm.prompter.expect(".txt  轉檔完成");
    xreport(firm.session, nullptr, report, OutputMode::file);
    const QString file = firm.prompter.boxes.back().text.remove("檔案名稱:").remove("  轉檔完成");
    EXPECT_TRUE(contentOf(file).contains("472.50"));
}

QStringList textsOf(const report::Page& page) {
    QStringList texts;
    for (const report::TextItem& item : page.texts)
        texts << item.text;
    return texts;
}

TEST_F(Output, ASeriesMakesEachReportOnlyOnceThePagesBeforeItAreLaidOut) {
    // Three reports of the three customers' pages each, the second and third made when asked for.
    int asked = 0;
    // The count goes up even on the call that answers nothing, so a series asked to its end leaves
    // it at three: two more reports and one refusal.
    const auto further = [&]() -> std::optional<Report> {
        if (++asked > 2)
            return std::nullopt;
        Report next = report;
        next.criteria = {QString("第%1份").arg(asked + 1)};
        return next;
    };
    const std::unique_ptr<report::PageSource> pages = seriesPages(firm.session, report, further);
    const report::Pages alone = layOut(firm.session, report);
    ASSERT_NE(pages->page(0), nullptr);
    EXPECT_EQ(textsOf(*pages->page(2)), textsOf(alone.pages[2]));
    // Pages 0 to 2 belong to the first report, so nothing further is made, and the total stays
    // open because more reports may follow.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(pages->count(), std::nullopt);

    // The second report's first page, as it alone has it.
    ASSERT_NE(pages->page(3), nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(textsOf(*pages->page(3)).contains("第2份"));
    EXPECT_EQ(textsOf(*pages->page(0)), textsOf(alone.pages[0]));

    while (pages->layOutFurther(1000)) {
    }
    EXPECT_EQ(pages->count(), 9);
    EXPECT_EQ(pages->page(9), nullptr);
    EXPECT_EQ(asked, 3);
    const report::Pages all = pages->allPages();
    ASSERT_EQ(all.pages.size(), 9u);
    EXPECT_EQ(textsOf(all.pages[8]), textsOf(*pages->page(8)));
    EXPECT_TRUE(textsOf(all.pages[8]).contains("第3份"));
    EXPECT_EQ(asked, 3);

    // Diverted, as to a test's record, or put out otherwise than to the previewer, every report is made first.
    asked = 0;
    xreport2(firm.session, nullptr, report, further, {OutputMode::preview});
    ASSERT_EQ(firm.outputs.size(), 3u);
    EXPECT_EQ(firm.outputs[2].document, firm.outputs[0].document);
    EXPECT_TRUE(firm.outputs[2].texts().contains("第3份"));
}

/// The rows a few at a time, noting how many of the parts handed out are still held elsewhere, whole or copied.
class CountedParts : public RowStream {
public:
    explicit CountedParts(const WorkTable& rows) : rows_(rows) {}

    ShapePtr shape() const override { return rows_.shape(); }
    int count() override { return rows_.size(); }
    // `from` is empty at the start and otherwise holds the index of the next row, which the
    // previous part gave as its end. Thirty rows come as seven parts of four and a last one of
    // two, marked as the end.
    Part read(const Start& from) override {
        // Counted before the new part exists, so only earlier parts can show up as held.
        noteHeld();
        const int first = from.empty() ? 0 : from.front().front().toDecimal().toInt();
        const int end = std::min(first + 4, rows_.size());
        Part part{WorkTable(rows_.shape()), {{Value(end)}}, end == rows_.size()};
        for (int index = first; index < end; ++index)
            part.rows.append() = rows_[index];
        // A note of the part's own, which every copy of its first row shares.
        part.rows[0].setValue("note", QString("part %1").arg(first));
        // Read back from the row, so that this copy shares its data with the string in the row, on
        // which the count in `noteHeld` rests.
        handedOut_.push_back(part.rows[0].value("note").toText());
        return part;
    }

    int mostHeld() {
        noteHeld();
        return mostHeld_;
    }

private:
    void noteHeld() {
        // QString shares its data between copies. A text that is not detached still has another
        // holder, so some copy of that part's first row is alive.
        const auto held = std::ranges::count_if(handedOut_, [](const QString& text) { return !text.isDetached(); });
        mostHeld_ = std::max(mostHeld_, int(held));
    }

    // A reference, so the table must outlive each read.
    const WorkTable& rows_;
    std::vector<QString> handedOut_;
    int mostHeld_ = 0;
};

TEST_F(Output, DataExportOfAStreamWritesItsRowsAPartAtATime) {
    // With a note that the layout does not show.
    WorkTable rows({textColumn("ctmno", 10), dateColumn("tradedate"), numberColumn("money"), textColumn("note", 20)});
    // The report keeps an empty table of the same shape, so the exported rows can only come from
    // the stream.
    for (const Row& row : std::exchange(report.rows, WorkTable(report.rows.shape())))
        rows.append(row);
    const auto stream = std::make_shared<CountedParts>(rows);
    report.stream = stream;
    firm.prompter.expect("匯出格式檔未製作", Answer::yes);
    exportData();
    ASSERT_TRUE(firm.prompter.openedFiles.value(0).endsWith(".csv"));
    const QStringList lines = QString::fromUtf8(contentOf(firm.prompter.openedFiles[0])).split("\r\n");
    // A caption line, the thirty rows, and the empty piece that `split` leaves after the final
    // line break.
    ASSERT_EQ(lines.size(), 1 + rows.size() + 1);
    EXPECT_EQ(lines[1], "\"C0\",2024-03-01,1.2500");
    EXPECT_EQ(lines[30], "\"C2\",2024-03-30,30.2500");
    EXPECT_LE(stream->mostHeld(), 1);
}

TEST_F(Output, DataExportOffersRawRowsAndThenAProgramOfItsOwn) {
    firm.prompter.expect("匯出格式檔未製作,檔名:prg/ex_sales.js  !以原始資料匯出EXCEL", Answer::yes);
    exportData();
    ASSERT_TRUE(firm.prompter.openedFiles.value(0).endsWith(".csv"));
    // Under the report's own captions, the group's among them.
    EXPECT_THAT(QString::fromUtf8(contentOf(firm.prompter.openedFiles[0])).split("\r\n").mid(0, 2),
                testing::ElementsAre("\uFEFF\"客戶\",\"日期\",\"金額\"", "\"C0\",2024-03-01,1.2500"));

    // A caption that a variable gives; what no caption heads is left out.
    putFile(path("rpt/totals.yaml"), "title: 合計\ncolumns:\n  \"{cMoney}\": money\n  _: ctmno\n");
    report.layout = "totals";
    report.variables["cMoney"] = "金額";
    firm.prompter.expect("匯出格式檔未製作", Answer::yes);
    exportData();
    EXPECT_TRUE(
        QString::fromUtf8(contentOf(firm.prompter.openedFiles.back())).startsWith("\uFEFF\"金額\"\r\n1.2500\r\n"));
    report.layout = "sales";

    firm.prompter.expect("匯出格式檔未製作", Answer::no);
    firm.prompter.expect("自動產生匯出格式檔:ex_sales.js", Answer::yes);
    firm.prompter.expect("已完成");
    // The first call answers the prompts and creates the program; the second finds it and exports
    // through it without asking. With the two CSV files above, that makes three files opened.
    exportData();
    exportData();
    ASSERT_EQ(firm.prompter.openedFiles.size(), 3);
    EXPECT_THAT(spreadsheetRows(firm.prompter.openedFiles[2]),
                testing::IsSupersetOf({"'客戶: 全部'", "'C2'|2024-03-30|30.25|' '", "'總計:共  30 筆'|||' '"}));
}

TEST_F(Output, AReportCanFollowThePaperThatWasSetUp) {
    inNextDialog([](QDialog& dialog) { dialog.accept(); });
    const auto facts = setprinter(firm.session, nullptr);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->size(), 29);

    firm.session.printer.setPaper({QPageSize(QPageSize::A5), QPageLayout::Portrait, {}});
    // With the setting off the printer's A5 is ignored and the layout stays at 210 by 297 mm. Once
    // it is on, a second call brings the report to A5, 148 by 210.
    set92pzno(firm.session, report);
    EXPECT_EQ(layOut(firm.session, report).paper, QSizeF(210, 297));
    firm.settings.set(setting::followPrinterPaper, true);
    set92pzno(firm.session, report);
    EXPECT_EQ(layOut(firm.session, report).paper, QSizeF(148, 210));
}

} // namespace
} // namespace qnvex
