/*
 * Checks the labels printed from the customers' goods lists, at the level of report rows, printed
 * text and page count. The fixture writes two short lists straight to the store, and the test runs
 * the label form over them with the clerk. It first prints with the ranges and counts as the form
 * offers them, then changes the count for each label and the paper, and last asks for a range with
 * nothing in it.
 */
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/goods.h"
#include "support/clerk.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

/// Two customers' lists:
///   C1  G1 as its C1-001 "水龍頭(甲)" at 95    a label with the customer's code, name and price
///       G2 with nothing of its own, at 18     the goods' own code and name
///       a line for category K1 alone           no goods, no label
///   C2  G1 at 90
struct CustomerGoodsLabels : testing::Test {
    CustomerGoodsLabels() {
        for (const char* customer : {"C1", "C2"}) {
            firm.add(ctm::table, {{ctm::ctmno, customer}});
            firm.add(ctmgood::table, {{ctmgood::ctmno, customer}});
        }
        firm.add(goods::table,
                 {{goods::goodno, "G1"}, {goods::goodname, "不鏽鋼水龍頭"}, {goods::spec, "4分"}, {goods::unit, "個"}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "止水帶"}, {goods::unit, "捲"}});
        // Has its own code and name, which the label must prefer to those of the goods.
        firm.add(cgitem::table, {{cgitem::ctmno, "C1"},
                                 {cgitem::goodno, "G1"},
                                 {cgitem::ctmgno, "C1-001"},
                                 {cgitem::ctmgname, "水龍頭(甲)"},
                                 {cgitem::saleprice, 95}});
        firm.add(cgitem::table, {{cgitem::ctmno, "C1"}, {cgitem::goodno, "G2"}, {cgitem::saleprice, 18}});
        // Names no goods, so it must yield no label; a list is expected to give as many labels as
        // it has lines with goods.
        firm.add(cgitem::table, {{cgitem::ctmno, "C1"}, {cgitem::kindno, "K1"}, {cgitem::corate, 90}});
        firm.add(cgitem::table, {{cgitem::ctmno, "C2"}, {cgitem::goodno, "G1"}, {cgitem::saleprice, 90}});
    }

    // Reads the latest output only, one text for each label. Empty fields are kept, so goods
    // without a customer code or spec show two spaces in a row.
    QStringList labels() {
        QStringList lines;
        for (const Row& row : firm.outputs.back().report.rows)
            lines << QStringList{row.value("ctmno").toText(),  row.value("goodno").toText(),
                                 row.value("ctmgno").toText(), row.value("goodname").toText(),
                                 row.value("spec").toText(),   row.value("saleprice").toText()}
                         .join(u' ');
        return lines;
    }

    TestFirm firm;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    trade::registerForms(forms);
                    salesdocs::registerForms(forms);
                }};
};

TEST_F(CustomerGoodsLabels, EachGoodsItemOfTheListsAsTheCustomerKnowsItAsOftenAsAsked) {
    clerk.open("plabelgctm").photograph();
    // The customer range comes filled in, from the first to the last.
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_EQ(clerk.text("ctmno_to"), "C2");
    // The list of labels answers to the letters that it shows.
    clerk.keys("{Alt+V}").photograph().keys("{Alt+O}{Esc}");
    EXPECT_THAT(labels(),
                ElementsAre("C1 G1 C1-001 水龍頭(甲) 4分 95", "C1 G2  止水帶  18", "C2 G1  不鏽鋼水龍頭 4分 90"));
    EXPECT_EQ(firm.outputs.back().report.layout, "lplabelgctm");
    EXPECT_THAT(firm.outputs.back().texts(), testing::Contains("$95.00 / 個"));

    // Runs the same two labels on both kinds of paper; the first puts each on its own page, the
    // second fits both on one.
    for (int paper : {1, 2}) {
        // Sets the paper in the form's data directly and not by keys.
        clerk.open("plabelgctm").form().set(integerColumn("paper"), paper);
        // Asks for 2 of the first label and 0 of the second, so G1 appears twice and G2 drops out.
        clerk.fill("ctmno_to", "C1").keys("{Alt+V}2{Down}0").keys("{F3}{Esc}");
        EXPECT_THAT(labels(), ElementsAre("C1 G1 C1-001 水龍頭(甲) 4分 95", "C1 G1 C1-001 水龍頭(甲) 4分 95"));
        EXPECT_EQ(firm.outputs.back().pages.pages.size(), paper == 1 ? 2 : 1);
        // Pictures are written only when the variable names a folder; the layout's name keeps the
        // two papers' files apart.
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            firm.outputs.back().savePng(folder + "/" + firm.outputs.back().report.layout + ".png");
    }
    // C2's list holds G1 alone, so asking it for G2 finds nothing.
    clerk.open("plabelgctm")
        .fill("ctmno", "C2")
        .fill("goodno", "G2")
        .fill("goodno_to", "G2")
        .expect("無此資料")
        .keys("{Alt+V}");
}

} // namespace
} // namespace qnvex
