// The front desk's masters as their readers see them: what a clerk saves in the promotions and the withdrawn goods
// prices or refuses a line alike on the touch screens, at the till and on the sales slip.

#include "core/session/refusal.h"
#include "core/settings/system.h"
#include "core/settings/touch_ordering.h"
#include "masterdata/forms.h"
#include "salesdocs/cashier/cashier_form.h"
#include "salesdocs/forms.h"
#include "salesdocs/touch_ordering/item_tile.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/endsales.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/prom1.h"
#include "schema/tables/prom2.h"
#include "schema/tables/promotion1.h"
#include "schema/tables/promotion2.h"
#include "schema/tables/qkmmg.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "touch_ordering/scripted_windows.h"
#include "trade/document/refusals.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs {
namespace {

using testing::ElementsAre;

/// G1, tea at 100, sold from W1 at the till and on slips, and on menu M as its goods 1.
struct FrontDesk : testing::Test {
    FrontDesk() {
        for (const auto& [code, price] : {std::pair("G1", 100), {"G2", 50}, {"Z", 0}})
            firm.add(goods::table, {{goods::goodno, code},
                                    {goods::goodname, code == QString("G1") ? "紅茶" : ""},
                                    {goods::listprice, price},
                                    {goods::quantity, 10}});
        for (const char* customer : {"9999", "C1"})
            firm.add(ctm::table, {{ctm::ctmno, customer}});
        firm.add(stock::table, {{stock::stno, "W1"}});
        firm.add(dgoods::table, {{dgoods::stno, "W1"}, {dgoods::goodno, "G1"}, {dgoods::quantity, 10}});
        firm.add(qkmmg::table, {{qkmmg::tsmno, "M"},
                                {qkmmg::kpkno, 1},
                                {qkmmg::pkno, 1},
                                {qkmmg::goodno, "G1"},
                                {qkmmg::goodname2, "古早味紅茶"},
                                {qkmmg::listprice, 100}});
        settings.set(setting::cashierWarehouse, "W1");
        settings.set(setting::cashierDiscountGoods, "Z");
        settings.set(setting::touchTimedPromotions, true);
        settings.set(setting::orderingTimedPromotions, true);
        settings.set(setting::amountDecimals, 0);
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    /// Promotion P1 of December, all day: the header's terms and one line of G1 at `line`.
    Clerk& typePromotion(const QString& line) {
        clerk.open("prom1").keys("{Alt+A}P1{Enter}年終特賣");
        clerk.fill("begdate", "2026/12/01").fill("enddate", "2026/12/31").fill("endhour", "23").fill("endmin", "59");
        // Through the ten day flags into the lines.
        return clerk.keys(QString("{Enter}").repeated(10)).keys(line).photograph();
    }
    void saveRecord() { clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}"); }

    /// What each reader makes of one G1 at `now`: the item tile, the ordering button by its menu keys, the till and
    /// the sales slip, each its price or, where it refuses the goods, the text that it says.
    std::vector<QString> sold(const DateTime& now, const QString& refused = {}) {
        std::vector<QString> prices;
        const auto priced = [&](const std::function<Decimal()>& sell) {
            try {
                prices.push_back(sell().toFixed(0));
            } catch (const Refusal& refusal) {
                prices.push_back(refusal.message());
            }
        };
        touch::ScriptedWindows windows;
        const auto seen = [&](const QString& price) {
            const QString whole = price.section('.', 0, 0);
            return whole.isEmpty() || Decimal::leading(whole).isZero() ? refused : whole;
        };
        // The tile tells of goods sold on other days, and totals on.
        if (refused == refusals::promotedOnOtherDays)
            firm.prompter.expect(refused);
        priced([&] {
            touch::Order order;
            touch::touchItem(firm.session, order, {.code = "G1"}, windows, now);
            return order.lines.empty() ? Decimal() : order.lines[0][opitem::saleprice];
        });
        prices.back() = seen(prices.back());
        priced([&] {
            touch::Order order;
            const touch::Tile tile{.menu = "M", .category = 1, .goodsRow = 1, .goodno = "G1", .goodname = "紅茶"};
            touch::orderGoods(firm.session, order, tile, {}, windows, now);
            return order.lines.at(0)[opitem::saleprice];
        });
        clerk.open("output3");
        dynamic_cast<cashier::CashierForm&>(clerk.form()).sale.clock = [now] { return now; };
        if (!refused.isEmpty())
            clerk.expect(refused);
        clerk.keys("G1{Enter}");
        prices.push_back(seen(clerk.column("saleprice").value(0)));
        if (refused.isEmpty())
            clerk.expect("資料尚未存檔,是否放棄?", Answer::yes).keys("{F2}");
        clerk.keys("{F12}").open("output").keys("{Alt+A}").fill("tradedate", firm.session.format(now.date()));
        clerk.keys("C1{Enter}W1{Enter}");
        if (!refused.isEmpty())
            clerk.expect(refused).keys("G1{Enter}");
        else
            clerk.keys("G1{Enter}1{Enter}");
        prices.push_back(seen(clerk.cell(0, "saleprice")));
        clerk.expect("是否放棄", Answer::yes).keys("{F4}{Esc}");
        return prices;
    }

    TestFirm firm;
    Settings& settings = firm.settings;
    Store& store = firm.store;
    Clerk clerk{firm, registerForms};
};

const DateTime tuesdayNoon(Date(2026, 12, 29), QTime(12, 0));

TEST_F(FrontDesk, ATimedPromotionSavedInItsFormPricesTheTilesTheTillAndTheSlip) {
    typePromotion("G1{Enter}");
    EXPECT_EQ(clerk.cell(0, "goodname2"), "古早味紅茶"); // as the menu names it
    EXPECT_EQ(clerk.cell(0, "tsmno"), "M");
    clerk.fill("promprice", "80");
    saveRecord();
    const Row line = *store.first(from(promotion1::table));
    EXPECT_EQ(line[promotion1::promname], "年終特賣");
    EXPECT_EQ(line[promotion1::enddate], Date(2026, 12, 31));
    EXPECT_EQ(line[promotion1::endhour], 23);
    EXPECT_EQ(line[promotion1::gpkno], 1);
    EXPECT_EQ(line[promotion1::pkno], 1);

    EXPECT_THAT(sold(tuesdayNoon), ElementsAre("80", "80", "80", "80"));
}

// An edit's terms reach every line; goods that the promotion sells only on its own days are refused on the others.
TEST_F(FrontDesk, APromotionOfMondaysOnlyRefusesTheGoodsOnATuesdayEverywhere) {
    typePromotion("G1{Enter}");
    clerk.fill("promdis", "90");
    saveRecord();
    clerk.keys("{Alt+E}").click("day1").click("day10");
    saveRecord();
    const Row line = *store.first(from(promotion1::table));
    EXPECT_EQ(line[promotion1::day1], 1);
    EXPECT_EQ(line[promotion1::day10], 1);
    const QString refused = refusals::promotedOnOtherDays;
    EXPECT_THAT(sold(tuesdayNoon, refused), ElementsAre(refused, refused, refused, refused));
}

TEST_F(FrontDesk, AnItemWithdrawnInItsFormIsRefusedEverywhereUntilSellingResumes) {
    clerk.open("endsales").keys("{Alt+E}G1{Enter}").fill("besdate", "2026/12/20").fill("eesdate", "2026/12/31");
    clerk.photograph().expect("存檔完畢!").keys("{F3}");
    const QString refused = QString(refusals::withdrawnFromSale)
                                .arg(firm.session.format(Date(2026, 12, 20)), firm.session.format(Date(2026, 12, 31)));
    EXPECT_THAT(sold(tuesdayNoon, refused), ElementsAre(refused, refused, refused, refused));
    EXPECT_EQ(store.value(endsales::line_no, from(endsales::table)), 1);

    clerk.open("endsales").keys("{Alt+E}").clickCell(0, "gmark").photograph("endsales resumed");
    clerk.expect("存檔完畢!").keys("{F3}");
    EXPECT_THAT(sold(tuesdayNoon), ElementsAre("100", "100", "100", "100"));
}

} // namespace
} // namespace qnvex::salesdocs
