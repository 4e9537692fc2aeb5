/*
 * Takes goods sold on consignment from the supplier's rate sheet to the settlement, through the
 * forms and down to the stored rows. The fixture sets up one supplier with two goods;
 * sellConsigned adds the rates and saves a sale through the trade code, and the tests then work
 * the forms with the clerk's keystrokes. The settlements are checked twice, by the totals on the
 * screen and by the rows in the tables, and a second run must find nothing left to settle.
 */
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "purchasing/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/gcacc.h"
#include "schema/tables/gcacc1.h"
#include "schema/tables/gcacc2.h"
#include "schema/tables/gcacc3.h"
#include "schema/tables/gcitem.h"
#include "schema/tables/gcrate.h"
#include "schema/tables/goods.h"
#include "schema/tables/houtp.h"
#include "schema/tables/kind.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/transacted.h"
#include "trade/carry_forward/carry_forward.h"
#include "trade/forms.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

struct ConsignmentForms : testing::Test {
    ConsignmentForms() {
        firm.add(stock::table, {{stock::stno, "A"}});
        firm.add(sup::table, {{sup::supno, "V1"}, {sup::supname, "寄售廠商"}});
        firm.add(kind::table, {{kind::kindno, "K1"}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "茶葉"}, {goods::supno, "V1"}});
        // G2 has a category where G1 has none, so a rate sheet line for K1 can stand beside one
        // for G1.
        firm.add(goods::table,
                 {{goods::goodno, "G2"}, {goods::goodname, "茶具"}, {goods::supno, "V1"}, {goods::kindno, "K1"}});
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        purchasing::registerForms(forms);
    }

    // Gives a row as its cells joined by blanks, in the order the store returns them. An empty
    // cell leaves two blanks in a row, as in "V1 1 G1  15", where kindno is empty.
    QStringList stored(const TableDef& table, const std::vector<Name>& columns) {
        QStringList rows;
        for (const Row& row : firm.store.fetch(from(table))) {
            QStringList cells;
            for (const Name& column : columns)
                cells << row.value(column).toText();
            rows << cells.join(u' ');
        }
        return rows;
    }

    /// 2 of G1 at 500, whose rate is 10%, and 1 of G2 at 300, which has none, sold on the day.
    QString sellConsigned(Date day) {
        firm.add(gcrate::table, {{gcrate::supno, "V1"}});
        firm.add(gcitem::table,
                 {{gcitem::supno, "V1"}, {gcitem::pkno, 1}, {gcitem::goodno, "G1"}, {gcitem::pfrate, 10}});
        trade::Document slip{Row(outp::table).set(outp::ctmno, "C1").set(outp::tradedate, day).set(outp::stno, "A")};
        slip.lines = {
            Row(opitem::table).set(opitem::goodno, "G1").set(opitem::tradeqty, 2).set(opitem::saleprice, 500),
            Row(opitem::table).set(opitem::goodno, "G2").set(opitem::tradeqty, 1).set(opitem::saleprice, 300)};
        // The slip is saved without a number; the saved document's header has the one it was
        // given.
        return trade::save(firm.session, trade::kinds::salesSlip(), slip).header[outp::tradeno];
    }

    // Declared ahead of the clerk, which is built on it: members are initialised in the order of
    // their declaration.
    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(ConsignmentForms, ARateSheetTakesLinesByGoodsOrCategoryEachOnce) {
    clerk.open("gcrate").keys("{Alt+A}V1{Enter}");
    EXPECT_EQ(clerk.text("supname"), "寄售廠商");
    clerk.keys("{F6}").fill("goodno", "G1").fill("pfrate", "15");
    EXPECT_EQ(clerk.cell(0, "goodname"), "茶葉");
    clerk.keys("{Down}").fill("kindno", "K1").fill("pfrate", "8");
    // G1 already has a line at 15, so this third line is refused even though its rate differs.
    clerk.keys("{Down}").fill("goodno", "G1").fill("pfrate", "20");
    clerk.expect("貨品代號:G1 重複設定").keys("{F3}");
    // Taking the repeated line out is enough for the save to go through with the two lines before
    // it.
    clerk.keys("{Ctrl+Del}").photograph("gcrate");
    clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");
    EXPECT_THAT(stored(gcitem::table, {"supno", "pkno", "goodno", "kindno", "pfrate"}),
                ElementsAre("V1 1 G1  15", "V1 2  K1 8"));
    EXPECT_EQ(clerk.ask("seekgcrate", {}).column("supno"), QStringList{"V1"});
    clerk.keys("{Esc}");
}

TEST_F(ConsignmentForms, ASettlementBringsInWhatIsUnsettledShowsItAndSavesItOnce) {
    sellConsigned(firm.session.today());

    clerk.open("gcacc").keys("{Alt+A}");
    clerk.keys("{Alt+B}").photograph("gcacc");
    // 2 × 500 + 1 × 300 = 1,300. The 10% rate takes 100 from the 1,000 of G1 and nothing from G2,
    // which leaves 1,200.
    EXPECT_EQ(clerk.text("oamo"), "1,300");
    EXPECT_EQ(clerk.text("tamtgc"), "100");
    EXPECT_EQ(clerk.text("ttamo"), "1,200");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_THAT(stored(gcacc2::table, {"supno", "amount", "amtgc", "tamount"}), ElementsAre("V1 1300 100 1200"));
    // The entry balances: 1300 in the one column against 1200 + 100 in the other.
    EXPECT_THAT(stored(gcacc3::table, {"line_no", "pricea", "priceb"}), ElementsAre("1 1300 0", "2 0 1200", "3 0 100"));
    // Clears what was put out before, so that the count below is of this print alone.
    firm.outputs.clear();
    clerk.keys("{Alt+P}{Alt+V}");
    // An ASSERT, because the lines below index the first output.
    ASSERT_EQ(firm.outputs.size(), 1u);
    EXPECT_EQ(firm.outputs[0].report.layout, "rpgcacc");
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"寄售廠商", "1,200"}));
    // The picture is written just when the environment variable names a folder; the test does not
    // depend on it.
    if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
        firm.outputs[0].savePng(folder + "/rpgcacc.png");
    clerk.keys("{Esc}");
    // A second settlement finds nothing left.
    clerk.keys("{Alt+A}").expect("無此資料").keys("{Alt+B}");
}

// The slip, paid at the counter, goes to history before it is settled; a return of one of its G1 comes after.
TEST_F(ConsignmentForms, ASettlementTakesTheSalesCarriedForwardAndWhatNamesThem) {
    // The sale lies three days back so that the closing date can cover it and leave today open for
    // the return.
    const Date today = firm.session.today(), sold = today.addDays(-3);
    const QString number = sellConsigned(sold);
    transacted(firm.store, [&] {
        // Sets the paid amount from the slip's own total column and the unpaid one to zero.
        firm.store.update(outp::table, {{outp::moneypay, outp::tamount}, {outp::unpay, Decimal()}},
                          outp::tradeno == number);
    });
    firm.settings.set(setting::closingDate, sold);
    const trade::CarryForwardCriteria criteria{.until = sold, .kinds = {&outp::table}};
    // The preview is what gets carried forward. The rest of the test needs the slip in history, so
    // a count other than 1 ends it here.
    ASSERT_EQ(
        trade::carryForward(firm.session, criteria, trade::previewCarryForward(firm.session, criteria), "outptran")
            .documents,
        1);
    ASSERT_TRUE(firm.store.any(from(houtp::table).where(houtp::tradeno == number)));
    // The return names the slip by its number, although the slip is now found in history.
    trade::Document returned{Row(outback::table)
                                 .set(outback::ctmno, "C1")
                                 .set(outback::otradeno, number)
                                 .set(outback::tradedate, today)
                                 .set(outback::stno, "A")};
    returned.lines = {
        Row(obitem::table).set(obitem::goodno, "G1").set(obitem::tradeqty, 1).set(obitem::saleprice, 500)};
    const QString back = trade::save(firm.session, trade::kinds::salesReturn(), returned).header[outback::tradeno];

    // The period is started on the day of the sale, so that it takes in the slip as well as
    // today's return.
    clerk.open("gcacc").keys("{Alt+A}").fill("bdate", firm.session.format(sold)).keys("{Alt+B}");
    // The sale still counts in full at 1,300 and the return stands apart at 500. The rate then
    // applies to 1,000 - 500 of G1, which is 50, and 1,300 - 500 - 50 = 750 remains.
    EXPECT_EQ(clerk.text("oamo"), "1,300");
    EXPECT_EQ(clerk.text("bamo"), "500");
    EXPECT_EQ(clerk.text("tamtgc"), "50");
    EXPECT_EQ(clerk.text("ttamo"), "750");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // The sale's lines are marked F and the return's T with a negative amount. The three add up to
    // 800, the 1,300 less 500 above.
    EXPECT_THAT(stored(gcacc1::table, {"tradeno", "goodno", "tranmark", "gamount"}),
                ElementsAre(number + " G1 F 1000", number + " G2 F 300", back + " G1 T -500"));
    // With the same start date nothing comes in again, neither the slip in history nor the return.
    clerk.keys("{Alt+A}").fill("bdate", firm.session.format(sold)).expect("無此資料").keys("{Alt+B}");
}

} // namespace
} // namespace qnvex
