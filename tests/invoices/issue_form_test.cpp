#include "core/settings/system.h"
#include "invoices/forms.h"
#include "platform/report/pdf.h"
#include "schema/tables/company.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"
#include "support/clerk.h"
#include "trade/trading_firm.h"

namespace qnvex::invoices {
namespace {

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

TEST_F(IssueForm, APreviewShowsTheWholeRunInOneWindowAndGivesNoNumber) {
    store.update(outp::table, {{outp::idno, "04595257"}}, outp::tradeno == slips[1]); // its A4 copy has no lottery part
    for (const int format : {1, 8}) {
        SCOPED_TRACE(format);
        store.update(company::table, {{company::recpform, format}}, {});
        outputs.clear();
        clerk.open("outptax").fill("recpseqno", "B1").click("prvbtn");
        ASSERT_EQ(outputs.size(), 1u);
        EXPECT_EQ(outputs[0].request.mode, OutputMode::preview);
        // Each slip's invoice, or each of its copies, follows the one before.
        EXPECT_GE(outputs[0].pages.pages.size(), format == 8 ? 9u : 3u);
        for (const QString& slip : slips)
            EXPECT_EQ(numberOf(slip), "");
        EXPECT_FALSE(store.any(from(id_recp::table)));
        EXPECT_EQ(stored(recpseq::nowcount3, recpseq::tradeno == "B1"), "");
        EXPECT_FALSE(outputs[0].texts().join(' ').contains("KT4071826"));
        if (const QString pictures = qEnvironmentVariable("QNVEX_PICTURES"); !pictures.isEmpty())
            report::writePdf(outputs[0].pages, pictures + QString("/outptax-preview-%1.pdf").arg(format));
        clerk.keys("{Esc}");
    }
    // Once printed, a preview shows the numbers given.
    clerk.open("outptax").fill("recpseqno", "B1").click("prtbtn");
    outputs.clear();
    clerk.click("prvbtn");
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_TRUE(outputs[0].texts().join(' ').contains("KT40718267"));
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

} // namespace
} // namespace qnvex::invoices
