/*
 * Drives the forms for goods sold off a customer's consignment counter, key by key, against a test
 * firm and its store. The fixture first receives goods into a warehouse and then places half of
 * them at the counter, so each test starts with ten in both places. One test follows a sale
 * through adding, editing, printing, refusal and deletion, checking counter, warehouse and billing
 * slip together. The others check the period report, whose sales are saved directly instead of
 * typed, and how line and document totals are displayed.
 */
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "support/clerk.h"
#include "trade/forms.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs {
namespace {

// Leaves G1 at 10 in warehouse A and 10 at C1's counter. C1's tax mark makes its sales taxed,
// which the expected slip totals rely on.
struct CounterSales : testing::Test {
    CounterSales() {
        firm.add(stock::table, {{stock::stno, "A"}, {stock::stname, "總倉"}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "遠東百貨"}, {ctm::taxmark, 1}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "保溫杯"}, {goods::listprice, 120}});
        Row line(insitem::table);
        line.set(insitem::goodno, "G1").set(insitem::tradeqty, 20).set(insitem::stno, "A");
        trade::save(firm.session, trade::kinds::stockReceipt(),
                    {Row(instock::table).set(instock::datadate, day), {line}});
        // Ten placed at the counter at 100 each.
        Row placed(cabitem::table);
        // The three price fields agree: 120 at 83.3333 percent is 99.99996, which is 100 at two
        // decimals.
        placed.set(cabitem::goodno, "G1").set(cabitem::tradeqty, 10).set(cabitem::saleprice2, 120);
        placed.set(cabitem::discrate, 83.3333_d).set(cabitem::saleprice, 100);
        // Comes after the receipt, because the placement draws on what A holds: 20 received less
        // 10 placed leaves 10.
        trade::save(firm.session, trade::kinds::placement(),
                    {Row(cabinet::table).set(cabinet::datadate, day).set(cabinet::stno, "A").set(cabinet::ctmno, "C1"),
                     {placed}});
    }

    /// What stands at C1's counter, what warehouse A holds, and the slip's total, of G1.
    QString counterWarehouseAndSlip() {
        return firm.store.value(cgoods::tradeqty, from(cgoods::table).where(cgoods::ctmno == "C1")).toString() + " " +
               firm.store.value(dgoods::quantity, from(dgoods::table).where(dgoods::stno == "A")).toString() + " " +
               firm.store.value(outp::tamount, from(outp::table)).toString();
    }

    const Date day{2025, 3, 10};
    TestFirm firm;
    // Declared after the firm, since members are initialised in declaration order and the clerk is
    // built on it. The unqualified call in the lambda resolves to this namespace's own
    // registration.
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    trade::registerForms(forms);
                    registerForms(forms);
                }};
};

TEST_F(CounterSales, TakeWhatSoldOffTheCounterAndBillItOnASlipThatGoesWithThem) {
    // Set before the form is opened; the sale's slip and its line are expected to carry this
    // group.
    firm.session.user.group = "北區";
    clerk.open("upoi").keys("{Alt+A}").fill("ctmno", "C1");
    clerk.keys("{F6}").fill("goodno", "G1");
    // The goods come at the price at which they were placed, beside what stands at the counter.
    EXPECT_EQ(clerk.cell(0, "atcounter"), "10.00");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "100.00");
    clerk.fill("tradeqty", "4").photograph();
    // 4 at 100 is 400, and the 5 percent tax brings it to 420.
    EXPECT_EQ(clerk.text("tamount"), "420");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // Only the counter falls, from 10 to 6. The warehouse stays at 10, because it gave these goods
    // up when they were placed.
    EXPECT_EQ(counterWarehouseAndSlip(), "6 10 420");
    const Row slip = *firm.store.first(from(outp::table));
    EXPECT_EQ(slip[outp::stmark], 1);
    // Sale and slip refer to each other: the slip holds the sale's number, and the form shows the
    // slip's.
    EXPECT_EQ(slip[outp::upno], firm.store.value(upoi::upno, from(upoi::table)));
    EXPECT_EQ(clerk.text("tradeno"), slip[outp::tradeno]);
    EXPECT_EQ(firm.store.value(upoi::monthsec, from(upoi::table)).isEmpty(), false);
    // The slip is the clerk's group's, as one typed at the slip form.
    EXPECT_EQ(slip[outp::dtgno], "北區");
    EXPECT_EQ(firm.store.value(opitem::dtgno, from(opitem::table)), "北區");

    // Editing replaces the earlier quantity instead of adding to it: the counter goes to 10 less
    // 5, and the slip to 500 plus 25 tax. The count below shows that the same slip was rewritten.
    clerk.keys("{Alt+E}{F6}").fill("tradeqty", "5").keys("{F3}");
    EXPECT_EQ(counterWarehouseAndSlip(), "5 10 525");
    EXPECT_EQ(firm.store.count(from(outp::table)), 1);
    // Emptied so that index 0 is the printout made next.
    firm.outputs.clear();
    clerk.keys("{Alt+P}{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1);
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"寄售銷貨單", "C1 遠東百貨", "保溫杯", "525"}));
    if (const char* pictures = getenv("QNVEX_PICTURES"))
        firm.outputs[0].savePng(QString(pictures) + "/rpupoi.png");
    clerk.keys("{Esc}");

    // More than stands at the counter is refused, and nothing changes.
    clerk.keys("{Alt+E}{F6}").fill("tradeqty", "11");
    // The sale already holds 5 and the counter has 5 left, so 11 is beyond even the two together.
    // The expected message is set before the key that raises it.
    clerk.expect("客戶C1寄售庫存不足,貨品代號:G1 櫃上僅剩5,不可存檔").keys("{F3}");
    EXPECT_EQ(clerk.cursor(), "tradeqty@0");
    // Abandons the refused edit, so the sale of 5 is still there to be deleted next.
    clerk.expect("資料尚未存檔,是否放棄?", Answer::yes).keys("{F4}");
    EXPECT_EQ(counterWarehouseAndSlip(), "5 10 525");

    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    // Deleting the sale returns its 5 to the counter and takes the slip's line with it.
    EXPECT_EQ(counterWarehouseAndSlip(), "10 10 0");
    EXPECT_FALSE(firm.store.any(from(opitem::table)));
    clerk.keys("{Alt+A}{F6}").fill("goodno", "G1").fill("tradeqty", "1");
    clerk.expect("未輸入寄售客戶,故不可存檔").keys("{F3}");
    EXPECT_EQ(clerk.cursor(), "ctmno");
}

/// Of the day, of `sold` G1 at C1's counter at `price`.
trade::Document counterSale(Date day, Decimal sold, Decimal price) {
    // Builds the document without saving it. The price is before tax, which the tax mark adds.
    return {
        Row(upoi::table).set(upoi::tradedate, day).set(upoi::ctmno, "C1").set(upoi::taxmark, 1),
        {Row(upoitem::table).set(upoitem::goodno, "G1").set(upoitem::tradeqty, sold).set(upoitem::saleprice, price)}};
}

TEST_F(CounterSales, AreListedLineByLineOverAPeriodWithTheirSlipsAndTotals) {
    const trade::DocumentKind kind = trade::kinds::counterSale();
    const QString first = trade::save(firm.session, kind, counterSale(day, 3, 100)).header[upoi::tradeno];
    const QString second = trade::save(firm.session, kind, counterSale(day.addDays(2), 2, 110)).header[upoi::tradeno];
    // Lies outside the three-day period asked for below, so it must show up in neither the lines
    // nor the totals. The three sales together take 6 of the 10 placed.
    trade::save(firm.session, kind, counterSale(day.addDays(30), 1, 100));
    clerk.open("pdayupoi")
        .fill("tradedate", firm.session.format(day))
        .fill("tradedate_to", firm.session.format(day.addDays(2)));
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1);
    QStringList lines;
    // Reads the rows the report holds, whereas the check further down looks at the texts as laid
    // out.
    for (const Row& row : firm.outputs[0].report.held().rows)
        lines << row.value("tradeno").toText() + " " + row.value("tradeqty").toText();
    EXPECT_THAT(lines, testing::ElementsAre(first + " 3", second + " 2"));
    // 3 × 100 and 2 × 110.
    EXPECT_THAT(firm.outputs[0].texts(),
                testing::IsSupersetOf({"寄售銷貨明細報表", "保溫杯", "5.00", "520", "合計 2 筆"}));
    if (const char* pictures = getenv("QNVEX_PICTURES"))
        firm.outputs[0].savePng(QString(pictures) + "/rpdayupoi.png");
    // The period moves to 40 and 41 days on, past the last sale at 30, so there is nothing to
    // list.
    clerk.fill("tradedate", firm.session.format(day.addDays(40)));
    clerk.fill("tradedate_to", firm.session.format(day.addDays(41))).expect("無此資料").keys("{Alt+V}");
}

// A line's total shows as its document's totals do, its thousands apart, on each of the counter's documents.
TEST_F(CounterSales, ALinesTotalShowsAsTheTotalsDo) {
    // The number of the fixture's placement, which the third case names in its header.
    const QString placement = firm.store.value(cabinet::cabino, from(cabinet::table));
    const struct {
        const char* form;
        // A vector and not a map, so that the boxes are filled in the order written.
        std::vector<std::pair<const char*, QString>> header;
        const char* price;
        const char* line;
        const char* total;
    } cases[] = {
        // A sale off the counter, with C1's tax.
        {"upoi", {{"ctmno", "C1"}}, "500", "2,000", "2,100"},
        {"cabinet", {{"stno", "A"}, {"ctmno", "C1"}}, "600", "2,400", "2,400"},
        {"upob", {{"cabino", placement}}, "500", "2,000", "2,000"},
    };
    for (const auto& [form, header, price, line, total] : cases) {
        SCOPED_TRACE(form);
        clerk.open(form).keys("{Alt+A}");
        for (const auto& [box, value] : header)
            clerk.fill(box, value);
        // The prices are well above G1's usual 100 so that four of them pass a thousand: 4 at 500
        // gives 2,000, where 4 at 100 would show no separator.
        clerk.keys("{F6}").fill("goodno", "G1").fill("tradeqty", "4").fill("saleprice", price);
        EXPECT_EQ(clerk.cell(0, "lineamount"), line);
        EXPECT_EQ(clerk.text("tamount"), total);
        // Each case is given up unsaved, so the next one starts from the same stock.
        clerk.expect("資料尚未存檔,是否放棄?", Answer::yes).keys("{Alt+U}");
    }
}

} // namespace
} // namespace qnvex::salesdocs
