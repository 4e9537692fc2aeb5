#include "core/settings/links.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "platform/dbf/writer.h"
#include "salesdocs/forms.h"
#include "salesdocs/orders/rules.h"
#include "salesdocs/slips/rules.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/case.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/qitem.h"
#include "schema/tables/quot.h"
#include "schema/tables/salc.h"
#include "schema/tables/seqno.h"
#include "schema/tables/sitem.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "trade/document/save.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

struct Ordering : testing::Test {
    Ordering() {
        firm.add(ctm::table, {{ctm::ctmno, "C1"},
                              {ctm::ctmname, "永和水電工程行"},
                              {ctm::addresss, "新北市永和區中正路 1 號"},
                              {ctm::paytype, 2},
                              {ctm::payday, 30},
                              {ctm::debtday, 25},
                              {ctm::discrate, 90},
                              {ctm::outside, 3}});
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "不鏽鋼水龍頭"},
                                {goods::unit, "個"},
                                {goods::listprice, 100},
                                {goods::listprice3, 80},
                                {goods::discrate, 95},
                                {goods::scost, 60}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "止水帶"}, {goods::listprice, 20}});
        firm.add(stock::table, {{stock::stno, "W1"}});
        for (const char* code : {"G1", "G2"}) {
            firm.add(dgoods::table, {{dgoods::stno, "W1"}, {dgoods::goodno, code}, {dgoods::quantity, 50}});
            firm.add(bgoods::table, {{bgoods::stno, "W1"}, {bgoods::goodno, code}, {bgoods::quantity, 50}});
        }
        firm.add(case_::table, {{case_::caseno, "K1"}});
        firm.add(case_::table, {{case_::caseno, "K2"}});
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    /// A new order for C1, with the cursor in its first line.
    Clerk& start() { return clerk.open("salc").keys("{Alt+A}").fill("ctmno", "C1").keys("{F6}"); }
    Clerk& saveNew() { return clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}"); }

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
    Decimal budgetUsed(const char* project) {
        return store.value(case_::buduse, from(case_::table).where(case_::caseno == project));
    }

    TestFirm firm;
    Settings& settings = firm.settings;
    Store& store = firm.store;
    Clerk clerk{firm, registerForms};
};

TEST_F(Ordering, ACustomerGoodsPriceComesUpUnderItsRule) {
    settings.set(setting::orderPriceRule, 7);
    firm.add(cgitem::table, {{cgitem::ctmno, "C1"}, {cgitem::goodno, "G1"}, {cgitem::saleprice, 88}});
    start();
    EXPECT_EQ(clerk.text("payment"), "月結 30天期票,結帳日:25");
    clerk.keys("G1{Enter}{Enter}3{Enter}").photograph().keys("{Enter}G2{Enter}{Enter}2{Enter}");
    saveNew();
    EXPECT_THAT(onLines(sitem::saleprice), ElementsAre(88, 20));
    EXPECT_THAT(onLines(sitem::saleprice2), ElementsAre(88, 20));
    EXPECT_EQ(order()[salc::amount], 304);
}

} // namespace
} // namespace qnvex
