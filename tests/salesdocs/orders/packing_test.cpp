#include "core/session/activity_log.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/qitem.h"
#include "schema/tables/quot.h"
#include "schema/tables/salc.h"
#include "schema/tables/seqno.h"
#include "schema/tables/sitem.h"
#include "support/clerk.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

struct PackingOrders : testing::Test {
    PackingOrders() {
        settings.set(setting::amountDecimals, 2);
        settings.set(setting::activityLog, true);
        firm.session.user.code = "MARY";
        firm.add(ctm::table, {{ctm::ctmno, "C1"},
                              {ctm::ctmname, "永和水電工程行"},
                              {ctm::addresss, "新北市永和區中正路 1 號"},
                              {ctm::paytype, 2},
                              {ctm::payday, 5},
                              {ctm::discrate, 90}});
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "不鏽鋼水龍頭"},
                                {goods::unit, "個"},
                                {goods::punit1, "箱"},
                                {goods::pquan1, 12},
                                {goods::listprice, 100},
                                {goods::scost, 60},
                                {goods::quantity, 7.25_d}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "止水帶"}, {goods::listprice, 20.5_d}});
    }

    void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    Row order() { return *store.first(from(salc::table)); }
    std::vector<Decimal> onLines(const Column<Decimal>& column) {
        std::vector<Decimal> values;
        for (const Row& line : store.fetch(from(sitem::table).orderBy({sitem::line_no})))
            values.push_back(line[column]);
        return values;
    }

    /// The order stock and over-purchase stock of a goods item.
    std::vector<Decimal> heldBack(const char* code) {
        const Row item = *store.first(from(goods::table).where(goods::goodno == code));
        return {item[goods::scqty], item[goods::mpqty]};
    }

    TestFirm firm;
    Settings& settings = firm.settings;
    Store& store = firm.store;
    Clerk clerk{firm, [this](FormRegistry& forms) { registerForms(forms); }};
};

TEST_F(PackingOrders, PacksTimesContentsGiveTheQuantityAndTheOrderHoldsItsGoodsBackWhicheverFormChangesIt) {
    QString printed;
    clerk.forms().addFactory("psalc1", [&printed](FormContext context) {
        printed = context.arguments.key;
        return Prompt{"訂購單列印", label("")}.make(std::move(context));
    });
    clerk.open("salc1").keys("{Alt+A}").fill("ctmno", "C1");
    EXPECT_EQ(clerk.text("payment"), "月結  5天");
    EXPECT_EQ(clerk.text("addresss"), "新北市永和區中正路 1 號");
    clerk.keys("{F6}G1{Enter}3{Enter}{Enter}");
    EXPECT_EQ(clerk.cursor(), "tradeqty@0");
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "36.00");
    clerk.keys("{Enter}{Enter}").photograph("salc1");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "100.00");
    clerk.keys("{Enter}G2{Enter}{Enter}{Enter}4{Enter}{Enter}{Enter}");
    EXPECT_EQ(clerk.text("amount"), "3,682.00");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");

    const Row saved = order();
    EXPECT_EQ(saved[salc::salcno], "O00001");
    EXPECT_THAT((std::vector{saved[salc::amount], saved[salc::tax], saved[salc::tamount]}),
                ElementsAre(3682, 184, 3866));
    EXPECT_TRUE(saved[salc::erpuser].isEmpty() && saved[salc::dtgno].isEmpty());
    EXPECT_THAT(onLines(sitem::tradeqty), ElementsAre(36, 4));
    EXPECT_THAT(onLines(sitem::line_no), ElementsAre(1, 2));
    EXPECT_THAT(heldBack("G1"), ElementsAre(-36, -36));
    EXPECT_FALSE(store.any(from(syszrlog::table).where(syszrlog::tradeno == "O00001")));
    clerk.keys("{Alt+P}{Esc}");
    EXPECT_EQ(printed, "O00001");

    // The full form finds the order that the packing form saved, and moves the counters by what it changes.
    clerk.keys("{Alt+C}").open("salc").keys("{Alt+E}{F6}{Enter}{Enter}12{Enter}{F3}");
    EXPECT_THAT(heldBack("G1"), ElementsAre(-12, -12));
    clerk.keys("{Alt+C}").open("salc1").expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    EXPECT_THAT(heldBack("G1"), ElementsAre(0, 0));
    EXPECT_THAT(heldBack("G2"), ElementsAre(0, 0));
    EXPECT_FALSE(store.any(from(sitem::table)));
}

} // namespace
} // namespace qnvex
