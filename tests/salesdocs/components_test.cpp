// The component calculations: the category formulas work out each component's values, the sheet totals them at the
// list prices and at the goods' costs, and a formula that cannot be worked out is refused by name.

#include "core/settings/components.h"
#include "core/settings/cost.h"
#include "masterdata/forms.h"
#include "salesdocs/components/calculation.h"
#include "salesdocs/forms.h"
#include "schema/tables/bcitem.h"
#include "schema/tables/bomcal.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/quot.h"
#include "schema/tables/seqno.h"
#include "support/clerk.h"
#include "support/refusal_of.h"
#include "support/transacted.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs {
namespace {

/// Glass is priced by the 才 (30 by 30 cm) of its width and height, a frame by its length in metres:
///   GL1 glass, list 50, standard cost 30, average cost 35
///   FR1 frame, list 200, standard cost 120
struct ComponentSheets : testing::Test {
    ComponentSheets() {
        firm.add(kind::table, {{"line_no", "00001"},
                               {"kindno", "玻璃"},
                               {"cname1", "寬"},
                               {"cname2", "高"},
                               {"cname3", "才數"},
                               {"cfun3", "寬*高/900"},
                               {"cname4", "金額"},
                               {"cfun4", "才數*定價"}});
        firm.add(kind::table,
                 {{"line_no", "00002"}, {"kindno", "框"}, {"cname1", "長"}, {"cfun2", "a1*listprice/100"}});
        firm.add(goods::table,
                 {{"goodno", "GL1"}, {"goodname", "強化玻璃"}, {"listprice", 50}, {"scost", 30}, {"cost", 35}});
        firm.add(goods::table, {{"goodno", "FR1"}, {"goodname", "鋁框"}, {"listprice", 200}, {"scost", 120}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "永和裝潢"}});
        firm.add(quot::table, {{quot::quotno, "Q1"}, {quot::ctmno, "C1"}});
        firm.prompter.answerWhenever("是否繼續", Answer::no);
    }

    Row line(const char* category, const char* goods, const Decimal& price,
             std::vector<std::pair<int, Decimal>> typed = {}) {
        Row row(bcitem::table);
        row.set(bcitem::line_no, 1)
            .set(bcitem::kindno, category)
            .set(bcitem::goodno, goods)
            .set(bcitem::listprice, price);
        for (const auto& [number, value] : typed)
            row.setValue(Name("a" + QString::number(number)), value);
        takeFormulas(firm.store, row);
        return row;
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(ComponentSheets, WorkOutEachValueInOrderAtTheListPriceAndAtTheGoodsCost) {
    Row glass = line("玻璃", "GL1", 50, {{1, 90}, {2, 65}});
    // 90 × 65 / 900 = 6.5 才, at 50 a 才; at the standard cost of 30.
    const ComponentAmounts amounts = workOutLine(firm.session, glass);
    EXPECT_EQ(amounts.quoted, 325);
    EXPECT_EQ(amounts.cost, 195);
    EXPECT_EQ(glass[bcitem::a3], 6.5_d);
    EXPECT_EQ(glass[bcitem::a4], 325);

    // The average cost under that cost rule; the values keep the component decimals.
    firm.settings.set(setting::unitCostRule, 2);
    firm.settings.set(setting::componentDecimals, 0);
    Row again = line("玻璃", "GL1", 50, {{1, 90}, {2, 65}});
    EXPECT_EQ(workOutLine(firm.session, again).cost, 7 * 35);
    EXPECT_EQ(again[bcitem::a3], 7);

    // A category without formulas comes to its list price; a line without goods costs nothing.
    Row plain = line("", "", 80);
    EXPECT_EQ(workOut(plain, {}, 2, 80), 80);
    Row frame = line("框", "", 200, {{1, 250}});
    EXPECT_EQ(workOutLine(firm.session, frame).quoted, 500);
    EXPECT_EQ(workOutLine(firm.session, frame).cost, 0);
}

TEST_F(ComponentSheets, RefuseAFormulaThatCannotBeWorkedOutNamingTheLineAndTheValue) {
    transacted(firm.store, [&] {
        firm.store.update(kind::table, {{kind::cfun3, Term(QString("寬*深/900"))}}, kind::kindno == "玻璃");
    });
    Row glass = line("玻璃", "GL1", 50, {{1, 90}, {2, 65}});
    EXPECT_THAT(refusalOf([&] { workOutLine(firm.session, glass); }).toStdString(),
                testing::StartsWith("第 1 項 玻璃 之才數公式 寬*深/900 無法計算"));
}

TEST_F(ComponentSheets, AreTypedByKeysNumberedAndStoredWithTheirTotals) {
    clerk.open("bomcal").keys("{Alt+A}").fill("quotno", "Q1");
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    clerk.fill("kindno", "玻璃").fill("goodno", "GL1");
    EXPECT_EQ(clerk.cell(0, "listprice"), "50.00");
    clerk.keys("{Alt+N}").photograph("bcitemval").fill("a1", "90").fill("a2", "65").keys("{F3}");
    clerk.clickCell(0, "listprice")
        .keys("{Enter}{Enter}")
        .fill("kindno", "框")
        .fill("goodno", "FR1")
        .keys("{Alt+N}")
        .fill("a1", "250")
        .keys("{F3}");
    clerk.photograph("bomcal");
    EXPECT_EQ(clerk.text("qamt"), "825.00");
    clerk.keys("{F3}");

    const Row sheet = *firm.store.first(from(bomcal::table));
    EXPECT_EQ(sheet[bomcal::boserno], "B00001");
    EXPECT_EQ(sheet[bomcal::ctmno], "C1");
    EXPECT_EQ(sheet[bomcal::qamt], 325 + 500);
    EXPECT_EQ(sheet[bomcal::tcost], 195 + 300);
    EXPECT_EQ(firm.store.value(seqno::boseqno, from(seqno::table)), "B00001");
    const WorkTable lines = firm.store.fetch(from(bcitem::table).orderBy({bcitem::line_no}));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0][bcitem::a4], 325);
    EXPECT_EQ(lines[0][bcitem::cfun4], "才數*定價");
    EXPECT_EQ(lines[1][bcitem::a2], 500);

    // A sheet keeps its formulas when its category's change; a new sheet without components is refused.
    transacted(firm.store, [&] {
        firm.store.update(kind::table, {{kind::cfun4, Term(QString("才數*定價*2"))}}, kind::kindno == "玻璃");
    });
    clerk.keys("{Alt+E}{Alt+T}{F3}");
    EXPECT_EQ(firm.store.value(bomcal::qamt, from(bomcal::table)), 825);
    clerk.keys("{Alt+A}").expect("無組件明細,不可存檔").keys("{F3}");
}

} // namespace
} // namespace qnvex::salesdocs
