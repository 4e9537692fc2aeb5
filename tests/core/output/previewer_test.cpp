/*
 * Works the previewer as a user would, through keys, buttons and the dialogs they open, and
 * compares the pages, files and messages that result. Its pages come ready made, from a layout
 * that proceeds as needed, or from small sources that record or withhold what the window asks for.
 * The fixture's `view` points into the current window, so a test that builds a new window has to
 * look it up again before using it. The later tests take the page range dialogs and the window
 * title on their own.
 */
#include "core/output/previewer.h"

#include "core/output/output.h"
#include "core/output/page_range.h"
#include "core/output/page_view.h"
#include "support/dialog_driver.h"
#include "support/files.h"
#include "support/outside_readers.h"
#include "support/test_firm.h"

#include <QPrinter>

namespace qnvex {
namespace {

// Each page has one text with its number in angle brackets, so that a check for <1> cannot match
// page 10.
report::Pages numberedPages(int count) {
    report::Pages pages{"清單", {210, 297}};
    for (int page = 1; page <= count; ++page)
        pages.pages.push_back({.texts = {{{20, 250, 100, 6}, QString("貨品<%1>").arg(page)}}});
    return pages;
}

/// Chooses the range, when there is one, and confirms.
void confirmScope(QDialog& dialog, const QString& scope) {
    // An empty scope leaves the dialog as it opened, which means all pages. Otherwise the option
    // is clicked first, because the text box starts disabled, and the range it proposes is cleared
    // before typing.
    if (!scope.isEmpty()) {
        dialog.findChild<QRadioButton*>("Option2")->click();
        auto* box = dialog.findChild<QLineEdit*>("Text1");
        box->clear();
        QTest::keyClicks(box, scope);
    }
    QTest::keyClick(&dialog, Qt::Key_Return);
}

class Preview : public testing::Test {
protected:
    void open(int pages) {
        window.emplace(firm.session, nullptr, numberedPages(pages), Previewer::Purpose::file);
        window->show();
        // Keys go to the focus widget, so the window has to be active before a test sends them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&*window));
        view = static_cast<PageView*>(window->findChild<QAbstractScrollArea*>());
    }

    void press(const char* button) { window->findChild<QAction*>(button)->trigger(); }
    void key(Qt::Key key, Qt::KeyboardModifier modifier = {}) { QTest::keyClick(window->focusWidget(), key, modifier); }

    void exportAs(const char* format, const QString& scope = {}, const QString& file = {}) {
        // The name goes in before the range, since confirming closes the dialog. Capturing by
        // reference holds because the dialog runs within `press`, while the arguments are alive.
        inNextDialog([&](QDialog& dialog) {
            if (!file.isEmpty())
                dialog.findChild<QLineEdit*>("cOutputFile")->setText(file);
            confirmScope(dialog, scope);
        });
        press(format);
    }

    QStringList files(const QString& pattern) const { return firm.session.folder.entryList({pattern}, QDir::Files); }

    TestFirm firm;
    // Declared after the firm and so destroyed before it, as the window works with the firm's
    // session.
    std::optional<Previewer> window;
    // Borrowed from the window, and stale as soon as another one is built.
    PageView* view = nullptr;
};

TEST_F(Preview, IsWorkedFromTheKeyboard) {
    open(1000);
    EXPECT_EQ(window->windowTitle(), "qnvex報表預覽器V1.0");
    key(Qt::Key_PageDown);
    key(Qt::Key_Plus);
    EXPECT_EQ(std::pair(view->currentPage(), view->zoom()), std::pair(2, 125));
    key(Qt::Key_End);
    EXPECT_EQ(window->findChild<QSpinBox*>("page")->value(), 1000);

    key(Qt::Key_F, Qt::ControlModifier);
    // The bracket ends the number, so the search stops at page 77 and F3 goes on to the next
    // match, 177.
    QTest::keyClicks(window->focusWidget(), "77>");
    key(Qt::Key_Return);
    EXPECT_EQ(view->currentPage(), 77);
    key(Qt::Key_F3);
    EXPECT_EQ(view->currentPage(), 177);
    // The focus is still in the search box with its text, so one more letter makes it 77>x, which
    // no page has.
    QTest::keyClicks(window->focusWidget(), "x");
    key(Qt::Key_Return);
    EXPECT_EQ(window->findChild<QLabel*>("status")->text(), "找不到: 77>x");

    // The letters of the export keys show on their buttons.
    EXPECT_EQ(window->findChild<QAction*>("XLSX")->text(), "Excel(E)");
    EXPECT_EQ(window->findChild<QAction*>("PDF")->text(), "PDF(D)");
    EXPECT_EQ(window->findChild<QAction*>("print")->text(), "列印");

    key(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Preview, PrintsTheRangeThatWasTypedAndNothingWhenClosed) {
    open(10);
    const QString paper = firm.session.folder.filePath("paper.pdf");
    firm.session.printer.device().setOutputFileName(paper);
    inNextDialog([](QDialog& dialog) { dialog.close(); });
    press("print");
    EXPECT_FALSE(QFile::exists(paper));

    // Scope typed, first page expected and sheets expected. A reversed 9-5 prints 5 to 9, an open
    // end 3- only page 3, an open start -4 pages 1 to 4, and 8-99 stops at the tenth page with
    // three sheets.
    for (const auto& [scope, first, count] : {std::tuple("", 1, 10),
                                              {"9-5", 5, 5},
                                              {"3-", 3, 1},
                                              {"3", 3, 1},
                                              {"-4", 1, 4},
                                              {"0-0", 1, 1},
                                              {"8-99", 8, 3}}) {
        inNextDialog([&](QDialog& dialog) { confirmScope(dialog, scope); });
        press("print");
        const QStringList sheets = pdfPages(paper);
        EXPECT_EQ(sheets.size(), count) << scope;
        EXPECT_TRUE(sheets.value(0).contains(QString("<%1>").arg(first))) << scope;
    }
}

TEST_F(Preview, PicturesFollowTheRange) {
    open(5);
    firm.prompter.expect("轉檔完成,共轉    2張,主檔名為:rep2.JPG....");
    // The page's own number goes before the ending, so pages 2 and 3 become rep2.JPG and rep3.JPG;
    // the files are not numbered from one.
    exportAs("JPG", "2-3", "rep.JPG");
    EXPECT_THAT(files("*.JPG"), testing::ElementsAre("rep2.JPG", "rep3.JPG"));
    // A page of 210 by 297 mm at 150 dots an inch: 210 / 25.4 * 150 is about 1240, and 297 / 25.4
    // * 150 about 1754.
    EXPECT_EQ(QImage(firm.session.folder.filePath("rep2.JPG")).size(), QSize(1240, 1754));
}

TEST_F(Preview, OpensItsOwnPageDocumentAndSurvivesOthers) {
    open(5);
    exportAs("XFF", "4-5");
    exportAs("TXT");
    EXPECT_EQ(window->findChild<QLabel*>("status")->text(),
              "檔案已存放在 " + QDir::toNativeSeparators(firm.session.folder.filePath("output.TXT")));
    firm.prompter.expect("不是行動報表檔");
    // The first file replaces the window's five pages with the two exported. The second is refused
    // with the message, and the two pages stay.
    for (const char* file : {"output.XFF", "output.TXT"}) {
        firm.prompter.expectFile(firm.session.folder.filePath(file));
        press("open");
        EXPECT_EQ(view->pageCount(), 2);
    }
}

TEST_F(Preview, ALongReportShowsItsFirstPageAtOnceAndCountsTheRestMeanwhile) {
    Report report{.layout = "long", .rows = WorkTable({textColumn("goodno", 10), numberColumn("qty")})};
    // Padding to five digits makes every code the same length, so G02999 is found in the last row
    // alone.
    for (int row = 0; row < 3000; ++row)
        report.rows.append().setValue("goodno", QString("G%1").arg(row, 5, 10, QChar('0'))).setValue("qty", row);
    putFile(firm.session.folder.filePath("rpt/long.yaml"), R"(
title: 貨品清單
columns:
  貨品: goodno
  數量: qty | quantity, sum
)");
    // A full layout gives the true count to compare with. More than 50 pages are needed so that
    // page 40 lies inside the report and well beyond its start.
    const int count = int(layOut(firm.session, report).pages.size());
    ASSERT_GT(count, 50);
    window.emplace(firm.session, nullptr, layOutPages(firm.session, report), Previewer::Purpose::file);
    view = static_cast<PageView*>(window->findChild<QAbstractScrollArea*>());
    const auto shown = [&] { return window->findChild<QSpinBox*>("page")->parentWidget()->findChildren<QLabel*>(); };
    const auto says = [&](const QString& text) {
        return std::ranges::any_of(shown(), [&](const QLabel* label) { return label->text() == text; });
    };
    // Nothing has been counted before the window is shown, so the total reads as a question mark.
    EXPECT_TRUE(says(" / ? 頁 "));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&*window));
    // A search reaches past what has been laid out so far, and so does a page number beyond it.
    key(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(window->focusWidget(), "G02999");
    key(Qt::Key_Return);
    EXPECT_EQ(view->currentPage(), count);
    EXPECT_TRUE(view->isCountKnown());
    EXPECT_TRUE(says(QString(" / %1 頁 ").arg(count)));

    // A new window with new pages, since the search has already brought the first one to its end.
    window.emplace(firm.session, nullptr, layOutPages(firm.session, report), Previewer::Purpose::file);
    view = static_cast<PageView*>(window->findChild<QAbstractScrollArea*>());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&*window));
    view->goTo(40);
    EXPECT_EQ(view->currentPage(), 40);
    // Waiting runs the event loop, in which the window counts the remaining pages by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isCountKnown(); }));
    EXPECT_EQ(view->pageCount(), count);
    EXPECT_TRUE(window->findChild<QLabel*>("status")->text().isEmpty());
    // Index 39 is page 40; its closing text must carry the total, which was still open when the
    // window was built.
    const std::vector<report::TextItem>& texts = view->pages().page(39)->texts;
    EXPECT_TRUE(std::ranges::any_of(
        texts, [&](const report::TextItem& item) { return item.text.endsWith(QString("第 40 / %1 頁").arg(count)); }));
}

/// A report's own pages, noting which were asked for, and so framed.
class NotedPages : public report::PageSource {
public:
    explicit NotedPages(std::unique_ptr<report::PageSource> pages) : pages_(std::move(pages)) {}

    QString title() const override { return pages_->title(); }
    QSizeF paper() const override { return pages_->paper(); }
    const report::Page* page(int index) override {
        // Only requests for a page are noted. Counting through `layOutFurther` leaves no trace
        // here, which lets a test tell the two apart.
        asked.insert(index);
        return pages_->page(index);
    }
    std::optional<int> count() const override { return pages_->count(); }
    int countSoFar() const override { return pages_->countSoFar(); }
    bool layOutFurther(int milliseconds) override { return pages_->layOutFurther(milliseconds); }

    // Ordered, so its first element is the earliest page asked for, counted from zero.
    std::set<int> asked;

private:
    std::unique_ptr<report::PageSource> pages_;
};

TEST_F(Preview, TheLastPageOfALongReportNeedsOnlyTheCount) {
    Report report{.layout = "long", .rows = WorkTable({textColumn("goodno", 10), numberColumn("qty")})};
    for (int row = 0; row < 3000; ++row)
        report.rows.append().setValue("goodno", QString("G%1").arg(row, 5, 10, QChar('0'))).setValue("qty", row);
    putFile(firm.session.folder.filePath("rpt/long.yaml"), "title: 貨品清單\ncolumns:\n  貨品: goodno\n  數量: qty\n");
    const int count = int(layOut(firm.session, report).pages.size());
    ASSERT_GT(count, 50);
    auto noted = std::make_unique<NotedPages>(layOutPages(firm.session, report));
    // Taken before the move, which hands over the pointer and leaves the object where it is. The
    // reference holds as long as the window keeps its source.
    NotedPages& pages = *noted;
    window.emplace(firm.session, nullptr, std::move(noted), Previewer::Purpose::look);
    view = static_cast<PageView*>(window->findChild<QAbstractScrollArea*>());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&*window));
    // Opening has asked for the first pages, which would hide what the jump to the end asks for.
    pages.asked.clear();
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view->currentPage(), count);
    EXPECT_TRUE(view->isCountKnown());
    QTest::qWait(20);
    // Only what the window shows at the end was laid out as pages; the rest was counted.
    ASSERT_FALSE(pages.asked.empty());
    // Counted from zero, the last page is count - 1. With 60 pages, nothing before index 57, the
    // third from the end, may have been asked for.
    EXPECT_GE(*pages.asked.begin(), count - 3);
    // Asked for after the check above, since this request is noted as well.
    const auto& texts = pages.page(count - 1)->texts;
    EXPECT_TRUE(std::ranges::any_of(
        texts, [&](const report::TextItem& item) { return item.text.endsWith(QString("第 %1 / %1 頁").arg(count)); }));
    EXPECT_TRUE(std::ranges::any_of(texts, [](const report::TextItem& item) { return item.text == "G02999"; }));
}

/// One page, and a count that is never learnt: each round of counting is only tallied.
class EndlessCount : public report::PagesInMemory {
public:
    explicit EndlessCount(int& rounds) : PagesInMemory(numberedPages(1)), rounds_(rounds) {}

    std::optional<int> count() const override { return std::nullopt; }
    // Always reports more to do, so the rounds can end only because the window stops asking.
    bool layOutFurther(int) override {
        ++rounds_;
        return true;
    }

private:
    int& rounds_;
};

/// Closes the previewer as soon as it paints, as a key that was waiting for its first page would.
class CloseAtFirstPaint : public QObject {
    // Installed on the application, it sees the events of all kinds of objects, hence the casts.
    // The close is queued so that it runs after the paint and not inside it, `closing_` keeps it
    // to one, and returning false lets the paint go ahead.
    bool eventFilter(QObject* target, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(target);
        if (auto* previewer =
                widget && event->type() == QEvent::Paint ? qobject_cast<QDialog*>(widget->window()) : nullptr;
            previewer && !closing_) {
            closing_ = true;
            QMetaObject::invokeMethod(previewer, &QDialog::reject, Qt::QueuedConnection);
        }
        return false;
    }

    bool closing_ = false;
};

TEST_F(Preview, CountsOnlyWhileOpenAndAfterWhatCameWithTheFirstPage) {
    int rounds = 0;
    {
        CloseAtFirstPaint closer;
        qApp->installEventFilter(&closer);
        window.emplace(firm.session, nullptr, std::make_unique<EndlessCount>(rounds), Previewer::Purpose::look);
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
        // Leaves time for a round that must not come; without the wait, the zero below would prove
        // little.
        QTest::qWait(50);
        qApp->removeEventFilter(&closer);
    }
    EXPECT_EQ(rounds, 0);

    window.emplace(firm.session, nullptr, std::make_unique<EndlessCount>(rounds), Previewer::Purpose::look);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rounds > 0; }));
    // Closed while the count goes on: the event that closes it may come with the next round.
    window->reject();
    const int atClose = rounds;
    QTest::qWait(50);
    EXPECT_EQ(rounds, atClose);
}

TEST_F(Preview, ThePlainPreviewWritesNoFiles) {
    // The same lookup finds the button in a window opened for files, so its absence here comes
    // from `Purpose::look`.
    const Previewer plain(firm.session, nullptr, numberedPages(1), Previewer::Purpose::look);
    EXPECT_FALSE(plain.findChild<QAction*>("PDF"));
}

TEST(PageRange, TheChooserAnswersAllPagesARangeOrNothing) {
    using enum PageScope::Kind;
    const auto option = [](int number) {
        return [number](QDialog& dialog) { dialog.findChildren<QRadioButton*>().at(number - 1)->click(); };
    };
    const auto key = [](Qt::Key pressed) { return [pressed](QDialog& dialog) { QTest::keyClick(&dialog, pressed); }; };
    const auto type = [](const QString& text) {
        // The step runs later, inside the dialog, so it keeps its own copy of the text.
        return [text](QDialog& dialog) {
            auto* box = dialog.findChild<QLineEdit*>("Text1");
            box->selectAll();
            QTest::keyClicks(box, text);
        };
    };
    const auto press = [](const char* button) {
        return [button](QDialog& dialog) { dialog.findChild<QPushButton*>(button)->click(); };
    };
    using Step = std::function<void(QDialog&)>;
    // Within the table `range` is the enumerator; in the loop body it is the expected text, which
    // hides it. The letter in 12-3x4 is refused by the box, leaving 12-34, and going back to the
    // first option drops the range.
    for (const auto& [steps, kind, range, what] :
         std::initializer_list<std::tuple<std::vector<Step>, PageScope::Kind, QString, const char*>>{
             {{key(Qt::Key_Return)}, all, "", "untouched"},
             {{option(2), press("Command1")}, range, "1-100", "the range at once"},
             {{option(2), type("12-3x4"), key(Qt::Key_Return)}, range, "12-34", "a typed range"},
             {{option(2), option(1), press("Command1")}, all, "", "the range and back"},
             {{option(2), press("Command2")}, none, "", "the cancel button"},
             {{key(Qt::Key_Escape)}, none, "", "Esc"},
             {{[](QDialog& dialog) { dialog.close(); }}, none, "", "the close box"},
         }) {
        TestFirm firm;
        inNextDialog([&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "列印頁數選擇視窗");
            EXPECT_FALSE(dialog.findChild<QLineEdit*>("Text1")->isEnabled());
            for (const Step& step : steps)
                step(dialog);
        });
        const PageScope scope = getppage(nullptr);
        EXPECT_EQ(std::pair(scope.kind, scope.range), std::pair(kind, range)) << what;
    }
}

TEST(PageRange, ThePanelTakesTheNumbersAsTypedAndThePreviewerMendsThem) {
    using enum PageScope::Kind;
    const auto pair = [](report::PageRange range) { return std::pair(range.first, range.last); };
    // An open end 5- is 0 as typed and mended to 5, an open start becomes 1, 9-5 is turned round,
    // and 0-0 becomes page 1. All pages and none both give {0, 0}, so a caller has to look at the
    // kind to tell them apart.
    for (const auto& [kind, range, typed, mended] :
         std::initializer_list<std::tuple<PageScope::Kind, const char*, std::pair<int, int>, std::pair<int, int>>>{
             {all, "", {0, 0}, {0, 0}},
             {range, "1-100", {1, 100}, {1, 100}},
             {range, "5-", {5, 0}, {5, 5}},
             {range, "-4", {0, 4}, {1, 4}},
             {range, "9-5", {9, 5}, {5, 9}},
             {range, "0-0", {0, 0}, {1, 1}},
             {none, "", {0, 0}, {0, 0}},
         }) {
        const PageScope scope{kind, range};
        EXPECT_EQ(pair(scope.asTyped()), typed) << range;
        EXPECT_EQ(pair(scope.pages()), mended) << range;
    }
}

TEST(PageRange, AReversedRangeIsTurnedRound) {
    TestFirm firm;
    inNextDialog([](QDialog& dialog) {
        const auto entries = dialog.findChildren<QSpinBox*>();
        // The end starts at the twelve pages passed in. Entering 9 to 3 is put right with a
        // message, and the answer is 3 to 9.
        EXPECT_EQ(entries[1]->value(), 12);
        entries[0]->setValue(9);
        entries[1]->setValue(3);
        dialog.accept();
    });
    firm.prompter.expect("頁數起迄輸入錯誤,電腦自動調整為從    3 至     9");
    const auto range = getpageno(firm.session, nullptr, 12);
    EXPECT_EQ(std::pair(range->first, range->last), std::pair(3, 9));
}

TEST(PreviewTitle, IsTheReportsOrElseTheFormsThatAskedForIt) {
    TestFirm firm;
    QWidget form;
    form.setWindowTitle("客戶貨品標籤列印處理");
    const auto titleOf = [&](const QString& title) {
        report::Pages pages{title, {101, 38}};
        pages.pages.push_back({});
        // The previewer lives only until its title is read, so the form on the stack is never left
        // with a child to delete.
        return Previewer(firm.session, &form, std::move(pages), Previewer::Purpose::look).windowTitle();
    };
    EXPECT_EQ(titleOf("清單"), "螢幕預視 清單");
    // Labels have no title of their own.
    EXPECT_EQ(titleOf(""), "螢幕預視 客戶貨品標籤列印處理");
}

} // namespace
} // namespace qnvex
