#include "accounts/forms.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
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
#include "support/clerk.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

struct Payments : testing::Test {
    Payments() {
        settings.set(setting::amountDecimals, 0);
        firm.add(sup::table, {{sup::supno, "S1"}, {sup::supname, "大同五金行"}});
        firm.add(sprepay::table, {{sprepay::supno, "S1"}, {sprepay::curtype, "NTD"}, {sprepay::prepay, 300}});
        slip("I1", 600, "NTD");
        slip("I2", 800, "");
        slip("I3", 100, "USD");
        firm.add(inpback::table, {{inpback::tradeno, "B1"},
                                  {inpback::supno, "S1"},
                                  {inpback::tamount, 100},
                                  {inpback::unpay, 100},
                                  {inpback::paymark, 1}});
    }

    void slip(const char* number, int amount, const char* currency) {
        firm.add(inp::table, {{inp::tradeno, number},
                              {inp::supno, "S1"},
                              {inp::curtype, currency},
                              {inp::exrate, 1},
                              {inp::tradedate, Date(2025, 3, 1)},
                              {inp::amount, amount},
                              {inp::tamount, amount},
                              {inp::unpay, amount},
                              {inp::clsmark, "N"}});
    }

    std::vector<Decimal> unpaid() {
        std::vector<Decimal> slips;
        for (const Row& row : store.fetch(from(inp::table).orderBy({inp::tradeno})))
            slips.push_back(row[inp::unpay]);
        return slips;
    }
    Decimal advanceLeft() { return store.value(sprepay::prepay, from(sprepay::table)); }

    TestFirm firm;
    Settings& settings = firm.settings;
    Store& store = firm.store;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    trade::registerForms(forms);
                    accounts::registerForms(forms);
                }};
};

TEST_F(Payments, ASupplierIsBroughtInAndPaidAndADeleteRestoresEveryFigure) {
    clerk.open("cashout").keys("{Alt+A}").fill("supno", "S1").keys("{Enter}");
    EXPECT_EQ(clerk.text("prepay"), "300");
    clerk.keys("{Alt+B}");
    // In the home currency, slips without a currency are the firm's own; the dollar slip is not.
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("I1", "I2"));
    EXPECT_THAT(clerk.column("tradeno", "xbrowse3"), ElementsAre("B1"));
    EXPECT_EQ(clerk.cursor(), "cashpay");
    EXPECT_EQ(clerk.text("supunpay"), "1,500");
    clerk.fill("cashpay", "700").fill("dispay", "100").keys("{Alt+W}");
    EXPECT_EQ(clerk.text("totpay"), "1,100");
    EXPECT_THAT(clerk.column("tdis"), ElementsAre("100", "0"));
    EXPECT_THAT(clerk.column("tpay"), ElementsAre("600", "500"));
    clerk.run([&] { clerk.form().moveTo("xbrowse2"); }).keys("K1{Enter}300{Enter}");
    clerk.photograph("cashout").expect("存檔完成,是否繼續", Answer::no).keys("{F3}");

    const Row saved = *store.first(from(cashout::table));
    EXPECT_EQ(saved[cashout::tottpay], 1100);
    EXPECT_EQ(saved[cashout::tottdis], 100);
    EXPECT_THAT(unpaid(), ElementsAre(0, 300, 100));
    EXPECT_EQ(advanceLeft(), 0);
    // A payment ticks no return by itself.
    EXPECT_EQ(store.value(inpback::paymark, from(inpback::table)), 1);
    const Row cheque = *store.first(from(checkout::table));
    EXPECT_EQ(cheque[checkout::chksname], "大同五金行");
    EXPECT_EQ(cheque[checkout::outchk], 1);
    EXPECT_EQ(cheque[checkout::supno], "S1");

    clerk.keys("{Alt+P}");
    EXPECT_EQ(clerk.formName(), "pcasho");
    clerk.keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1u);
    const QString printed = firm.outputs.front().texts().join('|');
    for (const char* text : {"大同五金行", "I1", "I2", "K1", "預付", "沖帳總計"})
        EXPECT_TRUE(printed.contains(text)) << text;
    if (const QDir folder(qEnvironmentVariable("QNVEX_PICTURES")); qEnvironmentVariableIsSet("QNVEX_PICTURES")) {
        const auto& pages = firm.outputs.front().pages;
        report::toImage(pages.pages.front(), pages.paper, 96).save(folder.filePath("rpcasho.png"));
    }
    clerk.keys("{Esc}");

    // Passing through the supplier in an edit keeps the advance used, and the automatic write-off counts back what
    // this payment took, so the lines stay as they were.
    clerk.keys("{Alt+E}").run([&] { clerk.form().moveTo("supno"); }).keys("{Enter}");
    EXPECT_EQ(clerk.text("prepay"), "300");
    clerk.click("autopay");
    EXPECT_THAT(clerk.column("tpay"), ElementsAre("600", "500"));
    clerk.keys("{F3}");
    EXPECT_THAT(unpaid(), ElementsAre(0, 300, 100));
    EXPECT_EQ(advanceLeft(), 0);

    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    EXPECT_THAT(unpaid(), ElementsAre(600, 800, 100));
    EXPECT_EQ(advanceLeft(), 300);
    EXPECT_FALSE(store.any(from(cashout::table)));
    EXPECT_FALSE(store.any(from(checkout::table)));
}

TEST_F(Payments, ATypedAccountsMonthBringsInOnlyThatMonthsDocuments) {
    // February's slip and return, still open, and March's slip and return.
    store.update(inp::table, {{inp::monthsec, "011302"}}, inp::tradeno == "I1");
    store.update(inp::table, {{inp::monthsec, "011303"}}, inp::tradeno == "I2");
    store.update(inpback::table, {{inpback::monthsec, "011302"}}, {});
    firm.add(inpback::table, {{inpback::tradeno, "B2"},
                              {inpback::supno, "S1"},
                              {inpback::monthsec, "011303"},
                              {inpback::tamount, 50},
                              {inpback::unpay, 50},
                              {inpback::paymark, 1}});
    clerk.open("cashout").keys("{Alt+A}").fill("supno", "S1").fill("monthsec", "011303");
    // Entering the grid has taken the unsettled slips up to the month.
    clerk.expect("此沖帳單已有資料,是否刪除重新抓入", Answer::yes).keys("{Alt+B}");
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("I2"));
    EXPECT_THAT(clerk.column("tradeno", "xbrowse3"), ElementsAre("B2"));
    // Enter goes on from the cash to the cheques, as Tab does.
    clerk.fill("cashpay", "600");
    EXPECT_EQ(clerk.cursor(), "checkpay");
    clerk.fill("prepay", "0").keys("{Alt+W}");
    EXPECT_THAT(clerk.column("tpay"), ElementsAre("600"));
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_THAT(unpaid(), ElementsAre(600, 200, 100));
}

TEST_F(Payments, TheButtonsWorkOnlyWhileAPaymentIsEntered) {
    clerk.open("cashout").expect("查詢狀態無法執行本功能!").click("getunpay");
    clerk.expect("本功能須於新增或修改狀態下才能執行!").click("autopay");
}

TEST_F(Payments, FromAReceivingSlipANewPaymentIsFilledAndTheNextOpeningEditsIt) {
    const Arguments fromSlip{.options = {{"slip", "I1"}, {"partner", "S1"}, {"curtype", "NTD"}}};
    clerk.open("cashout", fromSlip);
    EXPECT_EQ(int(clerk.form().mode()), int(Mode::add));
    EXPECT_EQ(clerk.text("supno"), "S1");
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("I1", "I2"));
    clerk.fill("cashpay", "600").fill("prepay", "0").click("autopay");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    clerk.keys("{Esc}");

    clerk.open("cashout", fromSlip);
    EXPECT_EQ(int(clerk.form().mode()), int(Mode::edit));
    EXPECT_THAT(clerk.column("tpay"), ElementsAre("600"));
}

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
    EXPECT_EQ(clerk.text("supname"), "大同五金行");
    EXPECT_EQ(clerk.cell(0, "tradeno"), "J9");
    EXPECT_EQ(clerk.cell(0, "tamount"), "70");
    clerk.photograph("hcashout");
}

} // namespace
} // namespace qnvex
