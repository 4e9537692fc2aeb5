/*
 * Types a sales slip through the output form for a customer with a commission agreement, then
 * reads the shares back from the saved row. The fixture fills the firm's tables, the clerk drives
 * the forms registered on it, and the figures compared come from the store, not from the screen.
 * One slip is saved, the agreement is changed behind it and the slip is edited, which shows
 * whether the rate belongs to the slip or to the agreement.
 */
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmcomm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/transacted.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

/// C1 shares 5% of its slips before tax with 甲, on sales.
struct SlipCommission : testing::Test {
    SlipCommission() {
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::credit, 100000}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::listprice, 90}, {goods::quantity, 100}});
        firm.add(stock::table, {{stock::stno, "W1"}});
        firm.add(dgoods::table, {{dgoods::stno, "W1"}, {dgoods::goodno, "G1"}, {dgoods::quantity, 100}});
        firm.add(bgoods::table, {{bgoods::stno, "W1"}, {bgoods::goodno, "G1"}, {bgoods::quantity, 100}});
        firm.add(ctmcomm::table,
                 {{ctmcomm::ctmno, "C1"}, {ctmcomm::rmode, 1}, {ctmcomm::idname1, "甲"}, {ctmcomm::rate1, 5}});
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    QString shares() {
        // Call this after a save: the first slip is dereferenced at once.
        const Row slip = *firm.store.first(from(outp::table));
        return QStringList{slip[outp::amount].toString(), slip[outp::idname1], slip[outp::rate1].toString(),
                           slip[outp::comm1].toString(), slip[outp::totcomm].toString()}
            .join(' ');
    }

    // Declared before the clerk, which is built on it.
    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(SlipCommission, ATypedSlipSharesItsCommissionAndAnEditKeepsItsRate) {
    clerk.open("output").keys("{Alt+A}{Enter}C1{Enter}W1{Enter}G1{Enter}3{Enter}");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // 3 at the list price of 90 make 270; 5% of that is 13.5, which rounds up to 14.
    EXPECT_EQ(shares(), "270 甲 5 14 14");

    // The agreement goes up; the slip, corrected afterwards, keeps the rate it was saved at.
    transacted(firm.store, [&] { firm.store.update(ctmcomm::table, {{ctmcomm::rate1, 8}}, Condition()); });
    clerk.keys("{Alt+E}").clickCell(0, "tradeqty").keys("10{F3}");
    // 10 at 90 make 900, and 5% gives 45; the new 8% would have given 72.
    EXPECT_EQ(shares(), "900 甲 5 45 45");
}

} // namespace
} // namespace qnvex
