#include "core/settings/system.h"
#include "invoices/forms.h"
#include "invoices/issue/run.h"
#include "platform/report/pdf.h"
#include "platform/values/error.h"
#include "schema/tables/company.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"
#include "support/clerk.h"
#include "support/transacted.h"
#include "trade/trading_firm.h"

#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace qnvex::invoices {
namespace {

/// What went out as one window: its reports' pages in order.
RecordedOutput wholeOf(const std::vector<RecordedOutput>& outputs) {
    RecordedOutput whole = outputs.at(0);
    for (size_t next = 1; next < outputs.size(); ++next) {
        EXPECT_EQ(outputs[next].document, whole.document) << "not one window";
        std::ranges::copy(outputs[next].pages.pages, std::back_inserter(whole.pages.pages));
    }
    return whole;
}

class IssueForm : public trade::TradingFirm {
protected:
    IssueForm() {
        add(company::table, {{company::titleno, "C1"},
                             {company::titlename, "許功蓋貿易"},
                             {company::chkrpno, 1},
                             {company::recpform, 1}});
        add(recpseq::table, {{recpseq::tradeno, "B1"},
                             {recpseq::titleno, "C1"},
                             {recpseq::brecpmoth, "11403"},
                             {recpseq::erecpmoth, "11404"},
                             {recpseq::rphead3, "KT"},
                             {recpseq::init3, "40718265"},
                             {recpseq::final3, "40718299"},
                             {recpseq::rphead2, "KD"},
                             {recpseq::init2, "00000001"},
                             {recpseq::final2, "00000050"}});
        for (int count = 0; count < 3; ++count)
            slips << enter(sale, 2, {{outp::taxmark, 1}, {opitem::saleprice, 600}}).header[outp::tradeno];
    }
    QString numberOf(const QString& slip) { return stored(outp::recpno, outp::tradeno == slip); }

    QStringList slips;
    Clerk clerk{*this, registerForms};
};

TEST_F(IssueForm, IssuesOverTheRangeTypedAndPrintsEachInvoice) {
    clerk.open("outptax");
    EXPECT_EQ(clerk.text("tradeno"), slips[0]);
    clerk.fill("recpseqno", "B1").photograph("outptax").click("prtbtn");
    EXPECT_EQ(numberOf(slips[0]), "KT40718265");
    EXPECT_EQ(numberOf(slips[2]), "KT40718267");
    ASSERT_EQ(outputs.size(), 3u);
    const QString page = outputs[0].texts().join(' ');
    EXPECT_TRUE(page.contains("KT40718265")) << page.toStdString();
    EXPECT_EQ(outputs[0].report.variables.at("cChkrecpno"), "1");
    EXPECT_EQ(outputs[0].report.variables.at("cGtamo5"), "壹");
    if (const QString pictures = qEnvironmentVariable("QNVEX_PICTURES"); !pictures.isEmpty())
        report::writePdf(outputs[0].pages, pictures + "/outptax-invoice.pdf");
}

/// A slip range left blank takes every slip, as a blank range does on every criteria panel.
TEST_F(IssueForm, ABlankSlipRangeIssuesEverySlip) {
    clerk.open("outptax").fill("tradeno", "").fill("tradeno_to", "").fill("recpseqno", "B1").click("prtbtn");
    EXPECT_EQ(numberOf(slips[0]), "KT40718265");
    EXPECT_EQ(numberOf(slips[2]), "KT40718267");
}

TEST_F(IssueForm, APreviewShowsTheWholeRunInOneWindowAndGivesNoNumber) {
    transacted(store, [&] {
        store.update(outp::table, {{outp::idno, "04595257"}}, outp::tradeno == slips[1]);
    }); // its A4 copy has no lottery part
    for (const int format : {1, 8}) {
        SCOPED_TRACE(format);
        transacted(store, [&] { store.update(company::table, {{company::recpform, format}}, {}); });
        outputs.clear();
        clerk.open("outptax").fill("recpseqno", "B1").click("prvbtn");
        ASSERT_FALSE(outputs.empty());
        const RecordedOutput shown = wholeOf(outputs);
        EXPECT_EQ(shown.request.mode, OutputMode::preview);
        // Each slip's invoice, or each of its copies, follows the one before.
        EXPECT_GE(shown.pages.pages.size(), format == 8 ? 9u : 3u);
        for (const QString& slip : slips)
            EXPECT_EQ(numberOf(slip), "");
        EXPECT_FALSE(store.any(from(id_recp::table)));
        EXPECT_EQ(stored(recpseq::nowcount3, recpseq::tradeno == "B1"), "");
        EXPECT_FALSE(shown.texts().join(' ').contains("KT4071826"));
        if (const QString pictures = qEnvironmentVariable("QNVEX_PICTURES"); !pictures.isEmpty())
            report::writePdf(shown.pages, pictures + QString("/outptax-preview-%1.pdf").arg(format));
        clerk.keys("{Esc}");
    }
    // Once printed, a preview shows the numbers given.
    clerk.open("outptax").fill("recpseqno", "B1").click("prtbtn");
    outputs.clear();
    clerk.click("prvbtn");
    ASSERT_FALSE(outputs.empty());
    EXPECT_TRUE(wholeOf(outputs).texts().join(' ').contains("KT40718267"));
    EXPECT_EQ(store.count(from(id_recp::table)), 3);
}

/// A preview of more slips than a batch shows the first invoices before the others are made, and the last page holds
/// every invoice, as a diverted preview, which makes them all first, has them.
TEST_F(IssueForm, APreviewShowsTheFirstInvoicesAndMakesTheOthersAsItReachesThem) {
    while (slips.size() <= slipsPerCommit)
        slips << enter(sale, 2, {{outp::taxmark, 1}, {opitem::saleprice, 600}}).header[outp::tradeno];
    // A slip of a later batch dated before the last issue is told of, behind a preview once it is closed.
    transacted(store, [&] { store.update(recpseq::table, {{recpseq::rpdate3, day}}, {}); });
    const QString early =
        enter(sale, 2, {{outp::taxmark, 1}, {opitem::saleprice, 600}, {outp::tradedate, day.addDays(-1)}})
            .header[outp::tradeno];
    ASSERT_GT(early, slips[slipsPerCommit - 1]);
    const QString told = "銷貨單:" + early + "的銷貨日小於";
    clerk.expect(told).open("outptax").fill("recpseqno", "B1").click("prvbtn");
    const size_t pages = wholeOf(outputs).pages.pages.size();
    ASSERT_GT(pages, size_t(slipsPerCommit));

    session.divertOutput = {};
    int mostAtFirst = 0, last = 0;
    size_t toldWhileShown = 0;
    // The run lets the screen catch up before the previewer opens: the previewer is waited for.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* previewer = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!previewer || previewer->objectName() != "zrpreview")
            return;
        watch.stop();
        auto* page = previewer->findChild<QSpinBox*>("page");
        mostAtFirst = page->maximum();
        QTest::keyClick(previewer->focusWidget(), Qt::Key_End, Qt::ControlModifier);
        last = page->value();
        toldWhileShown = prompter.boxes.size();
        previewer->reject();
    });
    watch.start(10);
    const size_t toldBefore = prompter.boxes.size();
    clerk.expect(told).click("prvbtn");
    EXPECT_GT(mostAtFirst, int(pages)) << "the count was known before the preview opened";
    EXPECT_EQ(last, int(pages));
    EXPECT_EQ(toldWhileShown, toldBefore);
    EXPECT_EQ(prompter.boxes.size(), toldBefore + 1);
}

/// Without a printer the run says so before it draws a number. A printer that fails once numbers are drawn leaves them
/// with their slips, the clerk is told which they are, and the next run prints them without drawing again.
TEST_F(IssueForm, APrintThatCannotComeOutGivesNoNumberOrSaysWhichItGave) {
    const auto recorded = session.divertOutput;
    session.divertOutput = {};
    clerk.open("outptax").fill("recpseqno", "B1").expect("找不到印表機").click("prtbtn");
    for (const QString& slip : slips)
        EXPECT_EQ(numberOf(slip), "");
    EXPECT_FALSE(store.any(from(id_recp::table)));

    int sent = 0;
    session.divertOutput = [&](Session& made, std::span<const Report> reports, const report::Pages& pages,
                               const OutputRequest& request) {
        if (++sent > 1)
            throw Error("無法列印,請檢查印表機 P1");
        recorded(made, reports, pages, request);
    };
    clerk.expect(slips[1] + ": KT40718266\n" + slips[2] + ": KT40718267").click("prtbtn");
    EXPECT_EQ(outputs.size(), 1u);
    EXPECT_EQ(numberOf(slips[2]), "KT40718267");

    session.divertOutput = recorded;
    outputs.clear();
    clerk.click("prtbtn");
    EXPECT_EQ(outputs.size(), 3u);
    EXPECT_EQ(numberOf(slips[2]), "KT40718267");
    EXPECT_EQ(store.count(from(id_recp::table)), 3);
}

TEST_F(IssueForm, FromASalesSlipItTakesThatSlipAndTheWorkstationsBook) {
    settings.set(setting::firstInvoiceBook, "B1");
    clerk.open("outptax", {.options = {{"slip", slips[1]}, {"machno", "M1"}}});
    EXPECT_EQ(clerk.text("recpseqno"), "B1");
    clerk.click("prtbtn");
    EXPECT_EQ(numberOf(slips[0]), "");
    EXPECT_EQ(numberOf(slips[1]), "KT40718265");
}

TEST_F(IssueForm, ABatchIsTickedAndIssuedAtOnce) {
    clerk.open("outptax").expect("發票設定序號未輸入,請先選擇").click("outpbtn");
    clerk.fill("recpseqno", "B1").click("outpbtn");
    EXPECT_EQ(clerk.formName(), "outptaxt");
    clerk.keys("{Down} ").photograph("outptaxt").click("issuebtn");
    EXPECT_EQ(clerk.formName(), "outptax");
    EXPECT_EQ(clerk.text("outpnorem"), "#" + slips[1]);
    EXPECT_EQ(numberOf(slips[0]), "");
    EXPECT_EQ(numberOf(slips[1]), "KT40718265");
    EXPECT_EQ(outputs.at(0).request.mode, OutputMode::printer);
}

/// A firm that has made no book yet is told where books are made.
TEST_F(IssueForm, WithoutAnyBookTheBatchIssueSaysWhereBooksAreMade) {
    transacted(store, [&] { store.remove(recpseq::table, recpseq::tradeno == "B1"); });
    clerk.open("orecpall")
        .expect("發票設定序號未輸入,請先選擇\n尚無發票設定資料,請先至 發票 → 發票設定管理系統 建立")
        .click("runbtn");
}

/// Slips numbered S1 to S3 dated the 20th, 10th and 15th: the batch issue numbers them as their dates go, where the run
/// by number would pass over the two that are dated before the first.
TEST_F(IssueForm, TheBatchIssueNumbersBySlipDateAndPrintsNothing) {
    for (const auto& [slip, day] : {std::pair{slips[0], 20}, {slips[1], 10}, {slips[2], 15}})
        transacted(store, [&] {
            store.update(outp::table, {{outp::tradedate, Date(2025, 3, day)}}, outp::tradeno == slip);
        });
    // A slip of May, which the book does not serve, is not counted nor numbered.
    const QString may = enter(sale, 1, {{outp::taxmark, 1}, {outp::tradedate, Date(2025, 5, 2)}}).header[outp::tradeno];
    clerk.open("orecpall").expect("發票設定序號未輸入,請先選擇").click("runbtn");
    clerk.fill("recpseqno", "B1").photograph("orecpall");
    clerk.expect("共 3 張銷貨單尚無發票號碼,是否依銷貨日期開立發票號碼?", Answer::yes)
        .expect("已開立 3 張發票號碼:KT40718265 ~ KT40718267")
        .click("runbtn");
    EXPECT_EQ(numberOf(slips[1]), "KT40718265");
    EXPECT_EQ(numberOf(slips[2]), "KT40718266");
    EXPECT_EQ(numberOf(slips[0]), "KT40718267");
    EXPECT_EQ(numberOf(may), "");
    EXPECT_TRUE(outputs.empty());
    EXPECT_EQ(store.count(from(id_recp::table)), 3);
    EXPECT_EQ(store.value(recpseq::rpdate3, from(recpseq::table)), Date(2025, 3, 20));
    // Nothing is left to number in the book's months.
    clerk.expect("銷貨單日期不在發票設定序號B1的始迄月份(11403~11404)內").click("runbtn");
}

// The clerk reads the question while another workstation numbers the same slips.
TEST_F(IssueForm, TheBatchIssueThatAnotherWorkstationWasFirstWithSaysSo) {
    ScriptedPrompter otherPrompter;
    Session other{QDir(folder.path()), settings, store, otherPrompter};
    prompter.meanwhile("是否依銷貨日期開立發票號碼", [&] {
        issueInvoices(other, {.mode = IssueMode::numberOnly, .book = "B1", .lastSlip = "~", .runId = "R2"}, {});
    });
    clerk.open("orecpall").fill("recpseqno", "B1");
    clerk.expect("共 3 張銷貨單尚無發票號碼,是否依銷貨日期開立發票號碼?", Answer::yes)
        .expect("共 3 張銷貨單已由其他工作站開立發票號碼,沒有尚待開立的銷貨單")
        .click("runbtn");
    EXPECT_EQ(numberOf(slips[0]), "KT40718265");
    EXPECT_EQ(store.count(from(id_recp::table)), 3);
}

TEST_F(IssueForm, TheBatchIssueNumbersTheSlipsTickedInTheBatch) {
    clerk.open("orecpall").fill("recpseqno", "B1").click("pickbtn");
    EXPECT_EQ(clerk.formName(), "outptaxt");
    clerk.expect("共 1 張銷貨單尚無發票號碼,是否依銷貨日期開立發票號碼?", Answer::yes)
        .expect("已開立 1 張發票號碼:KT40718265 ~ KT40718265")
        .keys("{Down} ")
        .click("issuebtn");
    EXPECT_EQ(clerk.text("outpnorem"), "#" + slips[1]);
    EXPECT_EQ(numberOf(slips[0]), "");
    EXPECT_EQ(numberOf(slips[1]), "KT40718265");
    EXPECT_EQ(numberOf(slips[2]), "");
}

TEST_F(IssueForm, TheBatchPrintPrintsTheSlipsThatHaveNumbersAndDrawsNone) {
    transacted(store, [&] {
        store.update(outp::table, {{outp::recpno, "KT40718270"}}, outp::tradeno == slips[1]);
        store.insert(id_recp::table,
                     Row(id_recp::table).set(id_recp::recpno, "KT40718270").set(id_recp::tradeno, slips[1]));
    });
    const Row before = store.firstOrBlank(from(recpseq::table));
    clerk.open("poutrecp1");
    EXPECT_EQ(clerk.form().windowTitle(), "整批發票列印處理");
    EXPECT_FALSE(clerk.sees("exclude") || clerk.sees("outpbtn"));
    clerk.fill("recpseqno", "B1").photograph("poutrecp1");
    for (const char* button : {"prvbtn", "prtbtn"}) {
        SCOPED_TRACE(button);
        outputs.clear();
        clerk.click(button);
        ASSERT_EQ(outputs.size(), 1u);
        EXPECT_TRUE(outputs[0].texts().join(' ').contains("KT40718270"));
        EXPECT_EQ(numberOf(slips[0]), "");
        EXPECT_EQ(numberOf(slips[2]), "");
        EXPECT_EQ(store.count(from(id_recp::table)), 1);
        const Row after = store.firstOrBlank(from(recpseq::table));
        EXPECT_EQ(after[recpseq::nowcount3], before[recpseq::nowcount3]);
        EXPECT_EQ(after[recpseq::rpdate3], before[recpseq::rpdate3]);
    }
}

} // namespace
} // namespace qnvex::invoices
