/*
 * Checks the arithmetic of formulaValue, the pdayog listing of sales lines by goods with its
 * formula check, and the pdayogk listing by category. Each fixture stores its goods and lines and
 * opens its form in the constructor, so a test starts at an open form, fills fields and previews
 * the layout that its choices lead to. Fields keep their contents from one preview to the next,
 * except pdayog's pick lists, which one run uses up. The order of the steps within a test
 * therefore matters.
 */
#include "core/settings/modules.h"
#include "core/settings/prices.h"
#include "core/settings/report_formats.h"
#include "reports/forms.h"
#include "reports/goods_sales/formula_check.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/kind.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "support/first_page.h"
#include "support/report_clerk.h"
#include "support/test_server.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

// A result has to fit in ten characters, with sign, point and decimals, or it becomes 0:
// -99999.500 has ten, -999999.500 eleven. Letters, quotes, a missing operand and a division by
// zero give 0 as well. A half rounds up, not to even: 2.5 gives 3.
TEST(FormulaValue, IsArithmeticOfNumbersOrZero) {
    const struct {
        const char* formula;
        int decimals;
        const char* value;
    } cases[] = {
        {"2.50*4", 0, "10"},     {"(1+2)*3/4", 2, "2.25"},
        {"2.5*1", 0, "3"},       {"", 0, "0"},
        {"nA*2", 0, "0"},        {"2*", 0, "0"},
        {"1/0", 0, "0"},         {"'12'", 0, "0"},
        {"99999999999", 0, "0"}, {"9999999999", 0, "9999999999"},
        {"-999999.5", 3, "0"},   {"-99999.5", 3, "-99999.5"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(formulaValue(one.formula, one.decimals), *Decimal::parse(QString(one.value))) << one.formula;
}

/// Slips S1 and S2 of customers C1 and C10, with S1's lines stored apart, and H1 carried forward, of goods A1 (PCS),
/// A10 (BOX) and Z9, which is not on file.
struct GoodsDetails : ReportClerk {
    GoodsDetails() {
        firm.settings.set(setting::historyTables, true);
        firm.settings.set(setting::processingFees, true);
        firm.settings.set(setting::quantityDecimals, 0);
        // With two decimals for the first term and none for the second, nA*nB of 2.5 and 4 is
        // written out as 2.50*4, the text that the formula check is expected to show.
        firm.settings.set(setting::quantityTermDecimals[0], 2);
        firm.settings.set(setting::quantityTermDecimals[1], 0);
        for (const QString code : {"C1", "C10"})
            add(ctm::table, {{"ctmno", code}, {"ctmname", "客戶" + code}});
        add(goods::table, {{"goodno", "A1"}, {"goodname", "螺絲"}, {"unit", "PCS"}});
        add(goods::table, {{"goodno", "A10"}, {"goodname", "螺帽"}, {"unit", "BOX"}});
        slip(outp::table, "S1", "C1", Date(2024, 3, 5), 5);
        slip(outp::table, "S2", "C10", Date(2024, 3, 2), 3);
        slip(houtp::table, "H1", "C1", Date(2024, 3, 1), 7);
        // Formulas of 2.50*4 against 100, 1.00*0 against 30 and 2.50*2 against 5.
        const Decimal half = *Decimal::parse(u"2.5");
        line(opitem::table, "S1", "C1", "A1", Date(2024, 3, 5), 100, "螺絲 紅色", {"nA*nB", half, 4});
        line(opitem::table, "S2", "C10", "A10", Date(2024, 3, 2), 30, "", {"nA*0", 1, 0});
        // Stored after a line of S2, so S1's lines aren't neighbours and its tax must still come
        // only once.
        line(opitem::table, "S1", "C1", "A10", Date(2024, 3, 5), 5, "", {"nA*nB", half, 2});
        line(opitem::table, "S2", "C10", "Z9", Date(2024, 3, 2), 4, "");
        line(hopitem::table, "H1", "C1", "A1", Date(2024, 3, 3), 20, "藍色");
        clerk.open("pdayog");
    }

    void slip(const TableDef& table, const QString& number, const QString& customer, Date date, Decimal tax) {
        add(table, {{"tradeno", number}, {"ctmno", customer}, {"tradedate", date}, {"tax", tax}, {"salesno", "E1"}});
    }

    struct Formula {
        QString text;
        Decimal a, b;
    };

    // The line's own unit 個 doesn't show in the expected rows: they have PCS or BOX from the
    // goods, and a blank for Z9. pkno rises with each call and so keeps the order of storing.
    void line(const TableDef& table, const QString& number, const QString& customer, const QString& goods, Date date,
              Decimal quantity, const QString& note, const Formula& formula = {}) {
        add(table, {{"tradeno", number},
                    {"pkno", ++lines},
                    {"calfun", formula.text},
                    {"pquan1", formula.a},
                    {"pquan2", formula.b},
                    {"ctmno", customer},
                    {"goodno", goods},
                    {"tradedate", date},
                    {"tradeqty", quantity},
                    {"saleprice", 10},
                    {"unit", "個"},
                    {"rem", note}});
    }

    int lines = 0;
    const std::vector<Name> columns{"tradeno", "goodno", "unit", "tax"};
};

TEST_F(GoodsDetails, ListsLinesByGoodsWithEachSlipsTaxOnceAndTheUnitTotals) {
    EXPECT_EQ(clerk.text("goodno"), "A1");
    EXPECT_EQ(clerk.text("goodno_to"), "A10");
    // Any code is taken in the goods range.
    clerk.fill("goodno_to", "Z9");
    // S1's tax of 5 stands on its later line, A10, and S2's 3 on Z9; their other lines show 0, so
    // the column adds up to 7 + 5 + 3 = 15.
    EXPECT_THAT(previewed("rpdayog1", columns),
                ElementsAre("H1 A1 PCS 7", "S1 A1 PCS 0", "S2 A10 BOX 0", "S1 A10 BOX 5", "S2 Z9  3"));
    // The blank unit comes first: 4 of Z9, then 30 + 5 BOX and 100 + 20 PCS.
    EXPECT_EQ(variable("lcUnitrem").toText(), "4   35BOX   120PCS   ");
    // Leaves out the carried-forward H1. Order 2 then puts S2 of 2 March before S1 of 5 March.
    clerk.click("history");
    clerk.fill("psort", "2");
    EXPECT_THAT(previewed("rpdayog2", columns), ElementsAre("S2 A10 BOX 0", "S2 Z9  3", "S1 A1 PCS 0", "S1 A10 BOX 5"));
}

TEST_F(GoodsDetails, ASlipsTaxStaysOnItsLastStoredLineWhereverTheGoodsOrderPutsIt) {
    slip(outp::table, "S3", "C1", Date(2024, 3, 4), 9);
    line(opitem::table, "S3", "C1", "A10", Date(2024, 3, 4), 1, "");
    line(opitem::table, "S3", "C1", "A1", Date(2024, 3, 4), 2, "");
    // S3's A1 line was stored last and takes the 9, though it is listed before the A10 line. S2's
    // 3 stands on A10 here, since its Z9 line is outside the range: the last line is sought among
    // those listed.
    EXPECT_THAT(previewed("rpdayog1", columns), ElementsAre("H1 A1 PCS 7", "S3 A1 PCS 9", "S1 A1 PCS 0", "S2 A10 BOX 3",
                                                            "S3 A10 BOX 0", "S1 A10 BOX 5"));
}

TEST_F(GoodsDetails, TheCurrencyColumnStandsWhereALineListedIsInAnotherCurrency) {
    EXPECT_FALSE(shows("rpdayog1", "幣別"));
    slip(outp::table, "S3", "C10", Date(2024, 3, 4), 0);
    add(opitem::table, {{"tradeno", "S3"},
                        {"ctmno", "C10"},
                        {"goodno", "Z9"},
                        {"tradedate", Date(2024, 3, 4)},
                        {"tradeqty", 1},
                        {"exrate", 30.5_d}});
    // Z9 lies beyond the goods range that the form opens with.
    EXPECT_FALSE(shows("rpdayog1", "幣別"));
    clerk.fill("goodno_to", "Z9");
    EXPECT_TRUE(shows("rpdayog1", "幣別"));
    // The Z9 line has no formula, so its rate is 0 and a tolerance of 1 drops it; the currency
    // column goes with it.
    clerk.click("pfuncheck").fill("pfunrate", "1");
    EXPECT_FALSE(shows("rpdayog31", "幣別"));
}

TEST_F(GoodsDetails, OneGoodsItemHasALayoutOfItsOwn) {
    // Equal ends make it a report of one item, which uses rpdayog for either order. With S1's A10
    // line out of the range, the tax of 5 moves to its A1 line.
    clerk.fill("goodno_to", "A1");
    EXPECT_THAT(previewed("rpdayog", columns), ElementsAre("H1 A1 PCS 7", "S1 A1 PCS 5"));
    clerk.fill("psort", "2");
    EXPECT_THAT(previewed("rpdayog", columns), ElementsAre("H1 A1 PCS 7", "S1 A1 PCS 5"));
}

TEST_F(GoodsDetails, NotesAndPickListsNarrowOneRun) {
    // A part of the note is enough: 色 is in both 紅色 and 藍色, while 紅 is only in S1's.
    clerk.fill("goodsremark", "色");
    EXPECT_THAT(previewed("rpdayog1", columns), ElementsAre("H1 A1 PCS 7", "S1 A1 PCS 5"));
    clerk.fill("goodsremark", "紅").fill("goodno_list", "A1");
    EXPECT_THAT(previewed("rpdayog1", columns), ElementsAre("S1 A1 PCS 5"));
    clerk.fill("goodsremark", "").fill("ctmno_list", "C1,");
    // The run before used the list up, so A10 comes back below without the field being cleared.
    EXPECT_EQ(clerk.text("goodno_list"), "");
    // List entries are whole codes: C1 doesn't bring in C10, and the comma at the end adds
    // nothing. The next run shows S2 again, as this list is gone too.
    EXPECT_THAT(previewed("rpdayog1", columns), ElementsAre("H1 A1 PCS 7", "S1 A1 PCS 0", "S1 A10 BOX 5"));
    EXPECT_THAT(previewed("rpdayog1", columns),
                ElementsAre("H1 A1 PCS 7", "S1 A1 PCS 0", "S2 A10 BOX 3", "S1 A10 BOX 5"));
}

TEST_F(GoodsDetails, TheFormulaCheckKeepsTheLinesBeyondTheTolerance) {
    const std::vector<Name> checked{"tradeno", "goodno", "calfun", "funqty", "funrate"};
    clerk.click("pfuncheck");
    // The rate is the difference in percent of the formula's value: (100 - 10) / 10 = 900%. With
    // 1.00*0 there is nothing to divide by, so 30 pieces against 0 give a rate of 0, like a line
    // without a formula.
    EXPECT_THAT(previewed("rpdayog31", checked),
                ElementsAre("H1 A1  0 0", "S1 A1 2.50*4 10 900", "S2 A10 1.00*0 0 0", "S1 A10 2.50*2 5 0"));
    EXPECT_EQ(variable("lcUnitrem").toText(), "35BOX   120PCS   ");
    clerk.fill("pfunrate", "899.99");
    EXPECT_THAT(previewed("rpdayog31", checked), ElementsAre("S1 A1 2.50*4 10 900"));
    // The unit totals count the lines that the tolerance leaves out.
    EXPECT_EQ(variable("lcUnitrem").toText(), "35BOX   120PCS   ");
    // A line has to exceed the tolerance, so 900 against 900 isn't listed and nothing remains.
    clerk.fill("pfunrate", "900");
    clerk.expect("無資料").keys("{Alt+V}");
    // A tolerance of 0 narrows nothing: H1 is listed with its rate of 0. The formula check has its
    // own layout even for one item.
    clerk.fill("pfunrate", "0").fill("goodno_to", "A1");
    clerk.fill("psort", "2");
    EXPECT_THAT(previewed("rpdayog32", checked), ElementsAre("H1 A1  0 0", "S1 A1 2.50*4 10 900"));
}

TEST_F(GoodsDetails, TheFormulaCheckIsOfferedWithProcessingFees) {
    EXPECT_TRUE(clerk.photograph().sees("pfuncheck"));
    firm.settings.set(setting::processingFees, false);
    clerk.keys("{Alt+H}").open("pdayog");
    EXPECT_FALSE(clerk.sees("pfuncheck"));
    EXPECT_FALSE(clerk.sees("pfunrate"));
}

/// Goods of categories K1 and K2, of brands and types, and a line of goods that is no longer on file.
struct CategorySales : ReportClerk {
    CategorySales() {
        // K2 is stored before K1, and the lines below are mixed too, so the order of the rows is
        // the report's own.
        add(kind::table, {{"kindno", "K2"}});
        add(kind::table, {{"kindno", "K1"}});
        add(goods::table, {{"goodno", "B1"}, {"kindno", "K1"}, {"model", "大同"}, {"size1", "T1"}});
        add(goods::table, {{"goodno", "B2"}, {"kindno", "K1"}, {"model", "大同牌"}, {"size1", "T1"}});
        add(goods::table, {{"goodno", "A1"}, {"kindno", "K2"}, {"model", "大同"}, {"size1", "T2"}});
        add(outp::table, {{"tradeno", "S1"}, {"tradedate", Date(2024, 3, 5)}});
        for (const QString goods : {"B2", "GONE", "A1", "B1"})
            add(opitem::table, {{"tradeno", "S" + goods},
                                {"ctmno", "C1"},
                                {"goodno", goods},
                                {"tradedate", Date(2024, 3, 5)},
                                {"tradeqty", 1}});
        clerk.open("pdayogk");
    }
};

TEST_F(CategorySales, NarrowsToWholeCategoriesBrandsAndTypes) {
    EXPECT_EQ(clerk.text("kindno"), "");
    const std::vector<Name> columns{"kindno", "goodno"};
    // The category goes before the goods code, so K2's A1 comes last; GONE has no category and
    // leads with a blank.
    EXPECT_THAT(previewed("rpdayogk", columns), ElementsAre(" GONE", "K1 B1", "K1 B2", "K2 A1"));
    clerk.fill("kindno", "K1");
    EXPECT_THAT(previewed("rpdayogk", columns), ElementsAre("K1 B1", "K1 B2"));
    // The brand matches whole, so 大同 leaves out B2's 大同牌, unlike the notes in pdayog, where a part
    // is enough.
    clerk.fill("kindno", "").fill("model", "大同");
    EXPECT_THAT(previewed("rpdayogk", columns), ElementsAre("K1 B1", "K2 A1"));
    clerk.fill("size1", "T");
    firm.outputs.clear();
    clerk.expect("無資料").keys("{Alt+V}");
    EXPECT_TRUE(firm.outputs.empty());
}

// On the server, which gives the lines at a glance grouped by their goods' categories, the goods no longer on file
// still come first, apart from every category.
TEST_F(CategorySales, OnTheServerAsOnTheFile) {
    NEEDS_TEST_SERVER();
    const std::vector<Name> columns{"kindno", "goodno"};
    const auto seen = [&] {
        QStringList found;
        for (const char* category : {"", "K1"}) {
            clerk.fill("kindno", category);
            found << previewed("rpdayogk", columns);
        }
        return found;
    };
    const QStringList onFile = seen();
    // Without this check, two results that had both lost the line would still agree.
    EXPECT_TRUE(onFile.contains(" GONE"));
    // Closed before the books move and opened after, so the second run starts from the server's
    // books.
    clerk.keys("{Esc}");
    moveBooksToTestServer(firm);
    clerk.open("pdayogk");
    EXPECT_EQ(seen(), onFile);
}

} // namespace
} // namespace qnvex::reports
