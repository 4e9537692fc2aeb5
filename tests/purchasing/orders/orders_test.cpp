#include "core/settings/numbering_purchasing.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "purchasing/forms.h"
#include "purchasing/orders/rules.h"
#include "schema/tables/case.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "trade/document/save.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

struct Purchasing : testing::Test {
    Purchasing() {
        firm.add(sup::table, {{sup::supno, "S1"}, {sup::supname, "大同五金行"}, {sup::paytype, 2}, {sup::payday, 30}});
        firm.add(stock::table, {{stock::stno, "W1"}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "不鏽鋼螺絲"}, {goods::cost, 100}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "止水帶"}, {goods::cost, 20}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "永和水電"}, {ctm::attention, "王先生"}});
        firm.add(
            salc::table,
            {{salc::salcno, "O1"}, {salc::ctmno, "C1"}, {salc::curtype, "NTD"}, {salc::exrate, 1}, {salc::pomaxno, 2}});
        for (const auto& [code, ordered, bought] : {std::tuple("G1", 10, 4), {"G2", 5, 0}})
            firm.add(sitem::table, {{sitem::salcno, "O1"},
                                    {sitem::ctmno, "C1"},
                                    {sitem::goodno, code},
                                    {sitem::tradeqty, ordered},
                                    {sitem::poqty, bought},
                                    {sitem::shipdate, Date(2026, 3, 1)}});
        firm.add(case_::table, {{case_::caseno, "K1"}});
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        purchasing::registerForms(forms);
    }

    Clerk& saveNew() { return clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}"); }
    std::vector<Decimal> onLines(const Column<Decimal>& column) {
        std::vector<Decimal> values;
        for (const Row& line : store.fetch(from(pitem::table).orderBy({pitem::goodno})))
            values.push_back(line[column]);
        return values;
    }
    std::vector<Decimal> bought() {
        std::vector<Decimal> values;
        for (const Row& line : store.fetch(from(sitem::table).orderBy({sitem::goodno})))
            values.push_back(line[sitem::poqty]);
        return values;
    }
    /// On order beyond what is held back, and in transit.
    std::vector<Decimal> onOrder(const char* code) {
        const Row item = *store.first(from(goods::table).where(goods::goodno == code));
        return {item[goods::mpqty], item[goods::uniqty]};
    }
    Decimal charged() { return store.value(case_::buduse2, from(case_::table)); }

    TestFirm firm;
    Settings& settings = firm.settings;
    Store& store = firm.store;
    Clerk clerk{firm, registerForms};
};

TEST_F(Purchasing, ACustomerOrdersOpenLinesAreBoughtReceivedInPartAndTakenBack) {
    clerk.open("po").keys("{Alt+A}").click("代訂單").photograph("customer orders").keys("{Enter}");
    EXPECT_EQ(clerk.text("salcno"), "O1");
    EXPECT_EQ(clerk.cursor(), "supno");
    clerk.keys("S1{Enter}").fill("caseno", "K1").photograph();
    EXPECT_EQ(clerk.text("payment"), "月結 30 天內期票");
    saveNew();

    const Row order = *store.first(from(po::table));
    EXPECT_EQ(order[po::pono], "P00001");
    EXPECT_EQ(order[po::curtype], "NTD");
    EXPECT_EQ(order[po::ctmno], "C1");
    EXPECT_EQ(order[po::atten], "王先生");
    EXPECT_THAT(onLines(pitem::saleprice), ElementsAre(100, 20));
    EXPECT_THAT(onLines(pitem::tradeqty), ElementsAre(6, 5));
    EXPECT_EQ(store.first(from(pitem::table))->value("pshipdate").toDate(), Date(2026, 3, 1));
    EXPECT_THAT(bought(), ElementsAre(10, 5));
    EXPECT_THAT(onOrder("G1"), ElementsAre(6, 6));
    EXPECT_EQ(order[po::tamount], 735);
    EXPECT_EQ(charged(), 735);

    // Four of G1 arrive on a receiving slip, which offers only what is still open.
    clerk.open("input").keys("{Alt+A}{Enter}S1{Enter}{Enter}W1{Enter}").click("代採購").keys("{Space}{F3}");
    clerk.keys("{F6}{Enter}{Enter}4{Enter}");
    saveNew().keys("{Alt+C}");
    EXPECT_THAT(onLines(pitem::shipqty), ElementsAre(4, 0));
    EXPECT_THAT(onOrder("G1"), ElementsAre(6, 2));

    // The line of G1 typed afresh keeps what was received of it.
    EXPECT_EQ(clerk.formName(), "po");
    clerk.keys("{Alt+E}{F6}{Ctrl+Del}{Down}G1{Enter}1150301{Enter}8{Enter}").photograph("retyped").keys("{F3}");
    EXPECT_THAT(onLines(pitem::tradeqty), ElementsAre(8, 5));
    EXPECT_THAT(onLines(pitem::shipqty), ElementsAre(4, 0));
    EXPECT_THAT(bought(), ElementsAre(4, 5));
    EXPECT_THAT(onOrder("G1"), ElementsAre(8, 4));

    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    EXPECT_THAT(bought(), ElementsAre(4, 0));
    EXPECT_THAT(onOrder("G2"), ElementsAre(0, 0));
    EXPECT_EQ(charged(), 0);
    EXPECT_FALSE(store.any(from(po::table)) || store.any(from(pitem::table)));
}

/// The customer order's currency comes first, so that the goods' cost is priced in it.
TEST_F(Purchasing, ACustomerOrderInAForeignCurrencyIsPricedInIt) {
    store.update(salc::table, {{salc::curtype, "USD"}, {salc::exrate, 25}}, salc::salcno == "O1");
    clerk.open("po").keys("{Alt+A}").click("代訂單").keys("{Enter}S1{Enter}");
    saveNew();
    EXPECT_EQ(store.first(from(po::table))->value("curtype").toText(), "USD");
    EXPECT_THAT(onLines(pitem::saleprice), ElementsAre(4, 0.8_d));
}

} // namespace
} // namespace qnvex
