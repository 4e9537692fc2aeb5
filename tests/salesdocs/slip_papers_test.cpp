/*
 * Saves one sales slip through the trade code and checks what its printed papers and its lists
 * show of it. The fixture builds the slip from lines that each bring out a special case, such as a
 * deduction, a second unit, a discount or a processing charge, and keeps the number it was saved
 * under. The tests then open the forms by that number, or search for it, and compare the recorded
 * texts and columns. Settings and rights changed by a test act on the next form opened.
 */
#include "core/settings/printing.h"
#include "core/settings/report_formats.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/houtp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/salc.h"
#include "schema/tables/sig.h"
#include "schema/tables/sitem.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Not;

struct SalesPapers : testing::Test {
    SalesPapers() {
        firm.add(stock::table, {{stock::stno, "A"}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"},
                              {ctm::ctmname, "永興機械股份有限公司"},
                              {ctm::tel1, "04-23591234"},
                              {ctm::attention, "陳先生"},
                              {ctm::idno, "12345675"}});
        firm.add(company::table, {{company::titleno, "T2"},
                                  {company::titlename, "南華貿易有限公司"},
                                  {company::addresss, "台北市大同區承德路一段17號"},
                                  {company::tel1, "02-25550000"}});
        firm.add(sig::table, {{sig::signo, "01"}, {sig::line_1, "貨品請當面點清"}, {sig::line_4, "第四行"}});
        firm.settings.set(setting::footerChosenPerDocument, true);
        // The order that a line ships on.
        firm.add(salc::table, {{salc::salcno, "O-1001"}, {salc::ctmno, "C1"}});
        firm.add(sitem::table, {{sitem::salcno, "O-1001"}, {sitem::goodno, "G1"}, {sitem::tradeqty, 24}});

        // Before tax the goods make 1,200 + 3,200 + 150 = 4,550. The deduction of 150 leaves
        // 4,400, and 5% tax of 220 brings the total to 4,620, the figure most tests look for.
        trade::Document draft{Row(outp::table)};
        draft.header.set(outp::tradedate, today).set(outp::ctmno, "C1").set(outp::taxmark, 1).set(outp::signo, "01");
        draft.header.set(outp::stno, "A");
        draft.header.set(outp::titleno, "T2")
            .set(outp::addresss, "台中市西屯區工業一路88號")
            .set(outp::udfkey1, "Lot-7");
        // Adds the goods along with the line, as a line needs a known code, and returns the line
        // so that its special fields can be chained on.
        const auto line = [&](const char* code, const char* name, int quantity, int price) -> Row& {
            firm.add(goods::table, {{goods::goodno, code}, {goods::goodname, name}, {goods::unit, "個"}});
            Row& added = draft.lines.emplace_back(opitem::table).set(opitem::goodno, code);
            return added.set(opitem::tradeqty, quantity).set(opitem::saleprice, price);
        };
        // The deduction is put first here, though the papers print it last.
        line("D1", "運費補貼", -1, 150).set(opitem::btype, 1).set(opitem::btradeqty, 1);
        // 24 pieces are 2 dozen. The paper shows the dozen at 600.00, which is 50 × 12, and not
        // the 590 stored beside it.
        line("G1", "不鏽鋼螺絲", 24, 50)
            .set(opitem::wtradeqty, 2)
            .set(opitem::wunit, "打")
            .set(opitem::wqtyscale, 12)
            .set(opitem::wsaleprice, 590)
            .set(opitem::salcno, "O-1001");
        // 320 is 80% of 400. The 15 is the processing price for each piece, matched by the line W1
        // of 10 at 15.
        line("G2", "鋁擠型", 10, 320).set(opitem::saleprice2, 400).set(opitem::discrate, 80).set(opitem::wkprice, 15);
        // Counted when the quantity was another.
        draft.lines.back().set(opitem::wtradeqty, 7).set(opitem::wunit, "箱").set(opitem::wqtyscale, 6);
        line("W1", "裁切", 10, 15).set(opitem::wkmark, 1);
        number = trade::save(firm.session, trade::kinds::salesSlip(), draft).header[outp::tradeno];
    }

    // Previews the paper, closes the preview and returns the texts of the output recorded last.
    // The default rights include the right to see prices.
    QStringList print(const char* form, const Rights& rights = {}) {
        clerk.open(form, {.key = number}, rights).keys("{Alt+V}{Esc}");
        const RecordedOutput& output = firm.outputs.back();
        // Pictures are written only when the variable names a folder. A minus sign in the name
        // keeps a paper without prices from overwriting the one with them.
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            output.savePng(folder + "/" + output.report.layout + (output.report.showPrices ? "" : "-") + ".png");
        return output.texts();
    }

    TestFirm firm;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    salesdocs::registerForms(forms);
                }};
    // Taken from the session, so it has to be declared after the firm.
    const Date today = firm.session.today();
    QString number;
};

TEST_F(SalesPapers, ShowTheirCompanyDeductionsTotalsAndFooter) {
    EXPECT_THAT(print("poutput"),
                IsSupersetOf({"南華貿易有限公司", "打", "600.00", "320.00", "【扣款】運費補貼", "4,550", "-150",
                              "4,400", "220", "4,620", "肆仟陸佰貳拾圓整", "貨品請當面點清"}));
    // Saved as the first line, the deduction is the fourth row of the report, behind the goods.
    EXPECT_EQ(firm.outputs.back().report.rows[3][opitem::goodno], "D1");

    firm.settings.set(setting::eightFooterLines, true);
    firm.settings.set(setting::processingFees, true);
    const QStringList texts = print("poutput");
    // The fourth footer line now follows the first in one text. The processing charge is folded
    // into its goods: 10 × (320 + 15) = 3,350, so 裁切 no longer has a row of its own.
    EXPECT_THAT(texts, IsSupersetOf({"貨品請當面點清第四行", "加工單價", "3,350"}));
    EXPECT_THAT(texts, Not(Contains("裁切")));
}

TEST_F(SalesPapers, PrintInEveryFormatWithAndWithoutPrices) {
    // A return of 620 against this slip; format 14 takes it off, 4,620 - 620 = 4,000.
    firm.add(outback::table, {{outback::otradeno, number}, {outback::ctmno, "C1"}, {outback::tamount, 620}});
    for (int format = 0; format < 17; ++format) {
        SCOPED_TRACE(format);
        firm.settings.set(setting::salesSlipFormat, format);
        const QStringList texts = print("poutput");
        EXPECT_EQ(texts.contains("4,620"), format != 5);
        EXPECT_EQ(texts.contains("4,000"), format == 14);
        EXPECT_EQ(firm.outputs.back().pages.pages.size(), 1);
        // Joined with a bar, so that the pattern below cannot match across two neighbouring texts.
        const QString priceless = print("poutput", Rights().without(Right::prices)).join(u'|');
        EXPECT_TRUE(priceless.contains("鋁擠型"));
        // Looks for amounts such as 4,400, the unit prices 320, 400 and 600 with decimals, the
        // discount and the total in words. The goods' name, checked above, proves that the paper
        // did print.
        EXPECT_FALSE(priceless.contains(QRegularExpression(R"(\d,\d00|(320|400|600)\.|80%|圓整)")))
            << priceless.toStdString();
    }
    for (const char* form : {"poutput1", "poutput2", "poutpcolor", "poutpute", "poutpute2"})
        EXPECT_THAT(print(form), Contains("4,620")) << form;
}

TEST_F(SalesPapers, AreFoundWithinTheUsersDataGroupsAndByCustomFields) {
    firm.add(houtp::table, {{houtp::tradeno, "!1"}, {houtp::tradedate, today}, {houtp::ctmno, "C1"}});
    firm.add(outp::table, {{outp::tradeno, "X1"}, {outp::tradedate, today}, {outp::dtgno, "OTHERS"}});
    // The user is restricted and is given no group, so X1 of the group OTHERS stays hidden, while
    // slips that name no group are still found.
    firm.session.user.groups.restricted = true;

    clerk.ask("outpsfmt").photograph().keys("{F3}").photograph();
    // The slip kept in houtp is listed together with the current one.
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("!1", number));
    // A part of the field is enough: t-7 finds Lot-7.
    clerk.keys("{Esc}").ask("outpsfmt").form().set(outp::udfkey1, "t-7");
    clerk.keys("{F3}{Enter}");
    EXPECT_EQ(clerk.answer()->key, number);

    for (const char* list : {"seekoutp", "lookoutpbrs"}) {
        clerk.open(list).photograph();
        // A single amount means that these two lists leave out the houtp slip as well as X1.
        EXPECT_THAT(clerk.column("tamount"), ElementsAre("4,620"));
        clerk.keys("{Esc}");
    }
}

TEST_F(SalesPapers, ListHidesAmountsAndItsScriptWithoutTheRight) {
    // With the button switched on by the setting, its absence below can only come from the missing
    // right.
    firm.settings.set(setting::showMenuAdjust, true);
    clerk.open("outpsfmt", {}, Rights().without(Right::prices)).keys("{F3}");
    EXPECT_FALSE(clerk.sees("tamount"));
    EXPECT_FALSE(clerk.sees("adjustbtn"));
    // With full rights the button is there. Clicking it reports that something does not exist, and
    // only the end of that message is compared.
    clerk.keys("{Esc}").open("outpsfmt").keys("{F3}").expect("),不存在").click("adjustbtn").keys("{Esc}");
}

} // namespace
} // namespace qnvex
