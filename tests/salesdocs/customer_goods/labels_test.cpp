/*
 * Prints labels from customers' goods lists and checks which code, name and price end up on each.
 * The lists are written straight to the store, one line with the customer's own details and two
 * with none, and the form is run once for a single customer and once for all.
 */
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "support/clerk.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

TEST(CustomerGoodsLabels, CarryTheCustomersOwnCodeNameAndAgreedPrice) {
    TestFirm firm;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    salesdocs::registerForms(forms);
                }};
    firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "大同商行"}});
    firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "螺絲"}, {goods::listprice, 12}});
    firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "墊片"}, {goods::listprice, 3}});
    // Every detail differs from the goods' own, so the label shows which source was used: 10 here
    // against a list price of 12.
    firm.add(cgitem::table, {{cgitem::ctmno, "C1"},
                             {cgitem::goodno, "G1"},
                             {cgitem::ctmgno, "DT-01"},
                             {cgitem::ctmgname, "大同螺絲"},
                             {cgitem::saleprice, 10}});
    // No code, name or price of its own, so the label must fall back on the goods.
    firm.add(cgitem::table, {{cgitem::ctmno, "C1"}, {cgitem::goodno, "G2"}});
    firm.add(cgitem::table, {{cgitem::ctmno, "C2"}, {cgitem::goodno, "G2"}});
    // Empty goods codes leave that range open, so only the customer limits the labels.
    clerk.ask("plabelgctm").fill("goodno", "").fill("goodno_to", "").fill("ctmno", "C1");
    clerk.keys("{Alt+V}").photograph().keys("{F3}{Esc}");
    QStringList labels;
    for (const Row& row : firm.outputs.back().report.rows)
        labels << row.value("ctmgno").toText() + " " + row.value("goodname").toText() + " " +
                      row.value("listprice").toText();
    // The second text starts with a space because its customer code is empty, and 3 is the list
    // price standing in for an agreed price that was never set.
    EXPECT_THAT(labels, ElementsAre("DT-01 大同螺絲 10", " 墊片 3"));
    // Without a customer, every customer's list.
    clerk.ask("plabelgctm").fill("goodno", "").fill("goodno_to", "").fill("ctmno", "");
    clerk.keys("{Alt+V}").keys("{F3}{Esc}");
    // C1's two lines and C2's one; C2 counts though it has no customer record here.
    EXPECT_EQ(firm.outputs.back().report.rows.size(), 3);
}

} // namespace
} // namespace qnvex
