/*
 * Checks the form that pays suppliers, from bringing in unsettled slips and returns to storing,
 * printing and deleting a payment. The supplier's tables and columns are described once and handed
 * to WriteOffDesk, which supplies the clerk, the store and the scripted story. Tests enter money
 * as cash, cheque, advance, discount or ticked returns, spread it over the slips, save, and then
 * read the tables to see what is still unpaid. A message or question is announced with expect
 * before the key or click that raises it.
 */
#include "core/settings/operation.h"
#include "platform/report/export/export.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashout.h"
#include "schema/tables/checkout.h"
#include "schema/tables/hcashotra.h"
#include "schema/tables/hcashout.h"
#include "schema/tables/hinp.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/sprepay.h"
#include "schema/tables/sup.h"
#include "support/transacted.h"
#include "support/write_off_desk.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

// Names the tables and columns of the supplier side, so that the shared desk can work without
// knowing them. Designated initialisers have to follow the order in which the struct declares its
// members.
const SettlementSide payables{.form = "cashout",
                              .partners = sup::table,
                              .partner = "supno",
                              .partnerName = "supname",
                              .advances = sprepay::table,
                              .slips = inp::table,
                              .returns = inpback::table,
                              .writeOffs = cashout::table,
                              .owed = "supunpay"};

// Each test starts with one supplier, an advance of 300, three slips that differ in currency and
// one open return.
struct Payments : WriteOffDesk {
    Payments() : WriteOffDesk(payables, "S1", "大同五金行", 300) {
        slip("I1", 600, "NTD");
        slip("I2", 800, "");
        slip("I3", 100, "USD");
        returned("B1", 100);
    }

    void slip(const QString& number, int amount, const QString& currency) {
        // The base name is written out because this slip hides the one it calls.
        WriteOffDesk::slip(number, amount, {{"curtype", currency}, {"exrate", 1}});
    }
};

// The total is made of 300 advance + 700 cash + 100 discount = 1,100. It fills I1 with 600 and
// leaves 500 for I2, whose unpaid amount falls from 800 to 300. The return is brought in but not
// ticked, so its 100 is not part of the total, and the dollar slip keeps its 100 throughout.
TEST_F(Payments, ASupplierIsBroughtInAndPaidAndADeleteRestoresEveryFigure) {
    // In the home currency, slips without a currency are the firm's own; the dollar slip is not.
    const WriteOffStory story{.advance = "300",
                              .slips = {"I1", "I2"},
                              .returns = {"B1"},
                              .owed = "1,500",
                              .cash = "700",
                              .discount = "100",
                              .total = "1,100",
                              .discounts = {"100", "0"},
                              .paid = {"600", "500"},
                              .saved = 1100,
                              .unpaidBefore = {600, 800, 100},
                              .unpaidAfter = {0, 300, 100},
                              .advanceBefore = 300};
    // Of the 700, 300 goes by a cheque, which 期票 pays as it is typed.
    const auto payByCheque = [&] {
        // The cheque comes on top of the cash, so the total first rises by 300 to 1,400. Lowering
        // the cash to 400 brings it back to the 1,100 that the story expects.
        clerk.run([&] { clerk.form().moveTo("xbrowse2"); }).keys("K1{Enter}300{Enter}");
        EXPECT_EQ(clerk.text("checkpay"), "300");
        EXPECT_EQ(clerk.text("totpay"), "1,400");
        clerk.fill("cashpay", "400");
        EXPECT_EQ(clerk.text("totpay"), "1,100");
    };
    const auto printed = [&](const Row& saved) {
        EXPECT_EQ(saved[cashout::tottdis], 100);
        EXPECT_EQ(saved[cashout::checkpay], 300);
        EXPECT_EQ(saved[cashout::cashpay], 400);
        // A payment ticks no return by itself.
        EXPECT_EQ(store.value(inpback::paymark, from(inpback::table)), 1);
        // The cheque typed on the payment has become a record of its own, with the supplier's code
        // and name filled in.
        const Row cheque = *store.first(from(checkout::table));
        EXPECT_EQ(cheque[checkout::chksname], "大同五金行");
        EXPECT_EQ(cheque[checkout::outchk], 1);
        EXPECT_EQ(cheque[checkout::supno], "S1");

        clerk.keys("{Alt+P}");
        EXPECT_EQ(clerk.formName(), "pcasho");
        clerk.keys("{Alt+V}");
        // Stops this step if nothing was put out, since the next lines read the first output.
        ASSERT_EQ(firm.outputs.size(), 1u);
        const QString texts = firm.outputs.front().texts().join('|');
        for (const char* text : {"大同五金行", "I1", "I2", "K1", "預付", "沖帳總計"})
            EXPECT_TRUE(texts.contains(text)) << text;
        if (const QDir folder(qEnvironmentVariable("QNVEX_PICTURES")); qEnvironmentVariableIsSet("QNVEX_PICTURES")) {
            const auto& pages = firm.outputs.front().pages;
            report::toImage(pages.pages.front(), pages.paper, 96).save(folder.filePath("rpcasho.png"));
        }
        clerk.keys("{Esc}");
    };
    // The last step wants no cheque left, so deleting the payment has to take its cheque along.
    tell(story, payByCheque, printed, [&] { EXPECT_FALSE(store.any(from(checkout::table))); });
}

TEST_F(Payments, AChequeOnItsPageIsWhatItPaysByChequeATickedReturnWhatItTakesAndABoxTypedOverThemIsTold) {
    // The advance is set to 0 below, which leaves cash, cheque and return to make up the total.
    clerk.open("cashout").keys("{Alt+A}").fill("supno", "S1").keys("{Enter}{Alt+B}");
    clerk.fill("prepay", "0").fill("cashpay", "300");
    clerk.run([&] { clerk.form().moveTo("xbrowse2"); }).keys("K9{Enter}1000{Enter}");
    EXPECT_EQ(clerk.text("checkpay"), "1,000");
    EXPECT_EQ(clerk.text("totpay"), "1,300");
    // Ticking the return adds its 100: 300 + 1000 + 100 = 1,400, exactly what I1 and I2 need
    // together.
    clerk.run([&] { clerk.form().moveTo("xbrowse3"); }).clickCell(0, "cashmark", Qt::LeftButton, "xbrowse3");
    EXPECT_EQ(clerk.cell(0, "cashmark", "xbrowse3"), "1");
    EXPECT_EQ(clerk.text("backpay"), "100");
    EXPECT_EQ(clerk.text("totpay"), "1,400");
    clerk.keys("{Alt+W}");
    EXPECT_THAT(clerk.column("tpay"), ElementsAre("600", "800"));

    // Typed over, either box is told before anything is stored.
    clerk.fill("checkpay", "900").fill("cashpay", "400");
    clerk.expect("期票為900,票據明細的票面金額合計為1000,兩者不符,請修改").keys("{F3}");
    // Here the discount takes the place of the return, again at 1,400, so that the ticked return
    // is what fails to match.
    clerk.fill("checkpay", "1000").fill("cashpay", "300").fill("backpay", "0").fill("dispay", "100");
    clerk.expect("退貨為0,勾選沖帳的退貨金額合計為100,兩者不符,請修改").keys("{F3}");
    EXPECT_FALSE(store.any(from(cashout::table)));

    clerk.fill("backpay", "100").fill("dispay", "0");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    const Row saved = *store.first(from(cashout::table));
    EXPECT_EQ(saved[cashout::checkpay], 1000);
    EXPECT_EQ(saved[cashout::backpay], 100);
    EXPECT_EQ(saved[cashout::totpay], 1400);
    EXPECT_THAT(unpaid(), ElementsAre(0, 0, 100));
    // Ticked this time, so saving marks the return as offset, unlike in the story above.
    EXPECT_EQ(store.value(inpback::paymark, from(inpback::table)), 2);
    EXPECT_EQ(store.value(checkout::amount, from(checkout::table).where(checkout::checkno == "K9")), 1000);
}

TEST_F(Payments, ATypedAccountsMonthBringsInOnlyThatMonthsDocuments) {
    // February's slip and return, still open, and March's slip and return.
    transacted(store, [&] {
        store.update(inp::table, {{inp::monthsec, "011302"}}, inp::tradeno == "I1");
        store.update(inp::table, {{inp::monthsec, "011303"}}, inp::tradeno == "I2");
        // The empty condition updates the whole table. B1 is the only return so far, which is why
        // B2 is added afterwards.
        store.update(inpback::table, {{inpback::monthsec, "011302"}}, {});
    });
    firm.add(inpback::table, {{inpback::tradeno, "B2"},
                              {inpback::supno, "S1"},
                              {inpback::monthsec, "011303"},
                              {inpback::tamount, 50},
                              {inpback::unpay, 50},
                              {inpback::paymark, 1}});
    clerk.open("cashout").keys("{Alt+A}").fill("supno", "S1").fill("monthsec", "011303");
    // Entering the grid has taken the unsettled slips up to the month.
    clerk.expect("此沖帳單已有資料,是否刪除重新抓入", Answer::yes).keys("{Alt+B}");
    // After the reload the month has to match exactly: I1 of February is gone, though it is still
    // unpaid.
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("I2"));
    EXPECT_THAT(clerk.column("tradeno", "xbrowse3"), ElementsAre("B2"));
    // Enter goes on from the cash to the cheques, as Tab does.
    clerk.fill("cashpay", "600");
    EXPECT_EQ(clerk.cursor(), "checkpay");
    clerk.fill("prepay", "0").keys("{Alt+W}");
    EXPECT_THAT(clerk.column("tpay"), ElementsAre("600"));
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // Cash of 600 on I2 leaves 200 of its 800, and February's I1 keeps its 600.
    EXPECT_THAT(unpaid(), ElementsAre(600, 200, 100));
}

// Both buttons refuse while the form is merely open, each with its own message.
TEST_F(Payments, TheButtonsWorkOnlyWhileAPaymentIsEntered) {
    clerk.open("cashout").expect("查詢狀態無法執行本功能!").click("getunpay");
    clerk.expect("本功能須於新增或修改狀態下才能執行!").click("autopay");
}

TEST_F(Payments, FromAReceivingSlipANewPaymentIsFilledAndTheNextOpeningEditsIt) {
    // Passes what the payment form needs to start from a slip: its number, supplier and currency.
    const Arguments fromSlip{.options = {{"slip", "I1"}, {"partner", "S1"}, {"curtype", "NTD"}}};
    clerk.open("cashout", fromSlip);
    EXPECT_EQ(int(clerk.form().mode()), int(Mode::add));
    EXPECT_EQ(clerk.text("supno"), "S1");
    // Opening from I1 brings in the supplier's other home currency slip too.
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("I1", "I2"));
    clerk.fill("cashpay", "600").fill("prepay", "0").click("autopay");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    clerk.keys("{Esc}");

    clerk.open("cashout", fromSlip);
    EXPECT_EQ(int(clerk.form().mode()), int(Mode::edit));
    // The payment found for I1 is opened for editing. It holds one line, so I2, which got none of
    // the 600, was not stored with it.
    EXPECT_THAT(clerk.column("tpay"), ElementsAre("600"));
}

// H1 is absent from the current payments, so the search has to go on to the carried forward ones
// and open their own form.
TEST_F(Payments, ANumberFoundOnlyAmongTheCarriedForwardOpensTheirViewer) {
    firm.add(hcashout::table, {{hcashout::cashino, "H1"},
                               {hcashout::supno, "S1"},
                               {hcashout::datadate, Date(2024, 1, 5)},
                               {hcashout::prepay, 20},
                               {hcashout::totpay, 70}});
    firm.add(hcashotra::table, {{hcashotra::cashino, "H1"}, {hcashotra::tradeno, "J9"}, {hcashotra::tpay, 70}});
    firm.add(hinp::table, {{hinp::tradeno, "J9"}, {hinp::tamount, 70}});
    clerk.open("cashout").keys("{Alt+R}").fill("cashino", "H1").keys("{F3}");
    EXPECT_EQ(clerk.formName(), "hcashout");
    // The stored header has just the supplier's code, so the name comes from the supplier's
    // record.
    EXPECT_EQ(clerk.text("supname"), "大同五金行");
    EXPECT_EQ(clerk.cell(0, "tradeno"), "J9");
    // The payment line holds no slip total; it is looked up in the carried forward slip J9.
    EXPECT_EQ(clerk.cell(0, "tamount"), "70");
    clerk.photograph("hcashout");
}

} // namespace
} // namespace qnvex
