// Every list of the companion shows a page at a time: the first, the last, the one before and after, however the
// rows of a page end.

#include "core/settings/companion.h"
#include "core/settings/system.h"
#include "framework/grid/pages.h"
#include "mobile/forms.h"
#include "mobile/queries/goods_stock.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/transacted.h"

namespace qnvex::mobile {
namespace {

using L = QStringList;

/// Codes from `from` on, such as G01 to G25.
L numbered(const QString& prefix, int from, int to) {
    L codes;
    for (int number = from; number <= to; ++number)
        codes << prefix + QString::number(number).rightJustified(2, u'0');
    return codes;
}

struct Paging : testing::Test {
    Paging() {
        firm.settings.set(setting::quantityDecimals, 0);
        firm.settings.set(setting::amountDecimals, 0);
    }

    void goodsItem(const QString& code, const Decimal& quantity, const QString& material = {},
                   const QString& kind = {}) {
        firm.add(goods::table, {{goods::goodno, code},
                                {goods::goodname, "品" + code},
                                {goods::quantity, quantity},
                                {goods::mgoodno, material},
                                {goods::kindno, kind}});
    }

    static L codes(const WorkTable& rows, const ColumnDef& column = goods::goodno) {
        L codes;
        for (const Row& row : rows)
            codes << row.value(column.name).toText() + (row.shape()->find(goods::quantity.name) >= 0
                                                            ? "=" + row.value(goods::quantity.name).toText()
                                                            : QString());
        return codes;
    }

    /// Read forward to the end and back to the start, pages of each size are the whole list in order; the last page
    /// is its end, and goes back as the pages read forward did.
    void expectPagesAre(const std::vector<Paged>& lists, const L& whole) {
        Store& store = firm.session.store;
        for (const int size : {1, 2, 3, 7, 40}) {
            SCOPED_TRACE("by " + std::to_string(size));
            Pages pages(lists, size);
            std::vector<L> read{codes(pages.first(store))};
            while (const auto page = pages.next(store)) {
                EXPECT_FALSE(page->empty());
                read.push_back(codes(*page));
            }
            L forward;
            for (const L& page : read) {
                EXPECT_LE(page.size(), size);
                forward << page;
            }
            EXPECT_EQ(forward, whole);
            for (auto before = read.rbegin() + 1; before != read.rend(); ++before) {
                const auto page = pages.previous(store);
                ASSERT_TRUE(page);
                EXPECT_EQ(codes(*page), *before);
            }
            EXPECT_FALSE(pages.previous(store));

            L backward = codes(pages.last(store));
            EXPECT_EQ(backward, whole.mid(std::max<qsizetype>(whole.size() - size, 0)));
            EXPECT_FALSE(pages.next(store));
            while (const auto page = pages.previous(store))
                backward = codes(*page) + backward;
            EXPECT_EQ(backward, whole);
        }
    }

    /// Page by page with Alt+N to the last, which stays, and back with Alt+U to the first, which stays: the pages are
    /// the whole list, none empty and none longer than the first. Returns the length of that.
    static int expectScreenPagesAre(Clerk& clerk, const QString& column, const QString& grid, const L& whole) {
        const auto shown = [&] { return clerk.column(column, grid); };
        std::vector<L> read{shown()};
        const int size = int(read.front().size());
        EXPECT_GT(size, 0);
        EXPECT_LT(size, whole.size());
        for (L page; read.size() <= size_t(whole.size()); read.push_back(page)) {
            page = clerk.keys("{Alt+N}").column(column, grid);
            if (page == read.back())
                break;
        }
        L forward;
        for (const L& page : read) {
            EXPECT_LE(page.size(), size);
            forward << page;
        }
        EXPECT_EQ(forward, whole);
        for (auto before = read.rbegin() + 1; before != read.rend(); ++before)
            EXPECT_EQ(clerk.keys("{Alt+U}").column(column, grid), *before);
        EXPECT_EQ(clerk.keys("{Alt+U}").column(column, grid), read.front());
        return size;
    }

    TestFirm firm;
};

TEST_F(Paging, AListOfPagesIsTheWholeListWithTiesAcrossPagesAndListsOneAfterAnother) {
    // Equal codes in a run longer than a page: their order is the order in which they were stored.
    for (int item = 1; item <= 9; ++item)
        goodsItem(item % 3 ? "A" : "B", item, {}, item % 2 ? "K1" : "K2");
    goodsItem("C", 10, {}, "K1");
    const Query all = from(goods::table).select({goods::goodno, goods::quantity}).orderBy({goods::goodno});
    expectPagesAre({{all}}, {"A=1", "A=2", "A=4", "A=5", "A=7", "A=8", "B=3", "B=6", "B=9", "C=10"});
    // Lists one after another, an empty one among them, and one whose rows are shown otherwise.
    const auto doubled = [](const WorkTable& rows) {
        WorkTable shown = rows;
        for (Row& row : shown)
            row.set(goods::quantity, row[goods::quantity] * 2);
        return shown;
    };
    expectPagesAre({{all.where(goods::kindno == "K2")},
                    {all.where(goods::kindno == "K9")},
                    {all.where(goods::kindno == "K1"), doubled}},
                   {"A=2", "A=4", "A=8", "B=6", "A=2", "A=10", "A=14", "B=6", "B=18", "C=20"});
    // A condition that leaves no row, and one that leaves one page.
    expectPagesAre({{all.where(goods::kindno == "K9")}}, {});
    Pages onePage({all.where(goods::kindno == "K1")}, 6);
    EXPECT_EQ(codes(onePage.first(firm.session.store)), (L{"A=1", "A=5", "A=7", "B=3", "B=9", "C=10"}));
    EXPECT_FALSE(onePage.next(firm.session.store));
    EXPECT_FALSE(onePage.previous(firm.session.store));
}

TEST_F(Paging, ARowStoredBetweenTwoReadsShowsWhereItSorts) {
    for (const QString& code : numbered("G", 1, 6))
        goodsItem(code, 1);
    Store& store = firm.session.store;
    Pages pages({from(goods::table).select({goods::goodno}).orderBy({goods::goodno})}, 2);
    EXPECT_EQ(codes(pages.first(store)), (L{"G01", "G02"}));
    EXPECT_EQ(codes(*pages.next(store)), (L{"G03", "G04"}));
    // One before the page and one after it; the page read already is not read again.
    goodsItem("G025", 1);
    goodsItem("G045", 1);
    EXPECT_EQ(codes(*pages.next(store)), (L{"G045", "G05"}));
    EXPECT_EQ(codes(*pages.next(store)), (L{"G06"}));
    EXPECT_FALSE(pages.next(store));
    EXPECT_EQ(codes(*pages.previous(store)), (L{"G045", "G05"}));
    EXPECT_EQ(codes(*pages.previous(store)), (L{"G03", "G04"}));
    EXPECT_EQ(codes(*pages.previous(store)), (L{"G02", "G025"}));
    EXPECT_EQ(codes(*pages.previous(store)), (L{"G01"}));
    EXPECT_FALSE(pages.previous(store));
    // What followed the page has gone: the page stays.
    transacted(firm.session.store, [&] { firm.session.store.remove(goods::table, goods::goodno > "G01"); });
    EXPECT_FALSE(pages.next(store));
}

TEST_F(Paging, TotalsByMaterialArePagedByMaterial) {
    // Materials of several goods items each, M2 with no record of its own, beside goods items of their own.
    goodsItem("A", 1, "M1");
    goodsItem("B", 2, "M2");
    goodsItem("C", 3);
    goodsItem("D", 4, "M1");
    goodsItem("M1", 5);
    goodsItem("E", 6, "M2");
    goodsItem("F", 0, "M3");
    const L whole{"C=3", "M1=10", "M2=8"};
    EXPECT_EQ(codes(goodsStock(firm.session, {.omitZero = true, .byMaterial = true})), whole);
    expectPagesAre({goodsStockPages(firm.session, {.omitZero = true, .byMaterial = true})}, whole);
    // A material's total takes its name from the material, the rest from the first of its goods items.
    const WorkTable first = Pages(goodsStockPages(firm.session, {.byMaterial = true}), 2).first(firm.session.store);
    EXPECT_EQ(codes(first), (L{"C=3", "M1=10"}));
    EXPECT_EQ(first[1][goods::goodname] + first[1][goods::mgoodno], "品M1M1");
}

TEST_F(Paging, TheStockScreensShowAPageAndGoOnToTheLastAndBack) {
    for (const QString& code : numbered("G", 1, 25))
        goodsItem(code, 1, code == "G25" ? "G01" : "");
    Clerk clerk(firm, registerForms);
    clerk.ask("mpgqty").click("cmdquery");
    const L whole = numbered("G", 1, 25);
    const int size = expectScreenPagesAre(clerk, "goodno", "showgrid1", whole);
    clerk.click("cmdbottom");
    EXPECT_EQ(clerk.column("goodno", "showgrid1"), whole.mid(whole.size() - size));
    clerk.click("cmdtop");
    EXPECT_EQ(clerk.column("goodno", "showgrid1"), whole.mid(0, size));
    // Totals by material: G25 counts as G01.
    clerk.click("cmdcondition").click("chkbox3").click("確　定").click("cmdquery");
    expectScreenPagesAre(clerk, "goodno", "showgrid1", numbered("G", 1, 24));
    EXPECT_EQ(clerk.cell(0, "quantity", "showgrid1"), "2");
    clerk.click("cmdclose");

    firm.settings.set(setting::companionSmallScreen, true);
    for (const QString& code : numbered("G", 1, 12))
        firm.add(dgoods::table, {{dgoods::stno, "W1"}, {dgoods::goodno, code}, {dgoods::quantity, 1}});
    clerk.ask("mpdgqty2").click("cmdquery");
    expectScreenPagesAre(clerk, "goodno", "showgrid1", numbered("G", 1, 12));
    // Cleared, there is no page to go to.
    clerk.click("cmdclear").keys("{Alt+N}{Alt+U}");
    EXPECT_EQ(clerk.column("goodno", "showgrid1"), L());
    clerk.click("cmdclose");
}

TEST_F(Paging, TheDayScreensShowAPageAndTheirFiguresOfTheWholeDay) {
    const Date day = firm.session.today();
    L lines;
    for (const QString& number : numbered("S", 1, 11)) {
        firm.add(outp::table,
                 {{outp::tradeno, number}, {outp::tradedate, day}, {outp::tamount, 10}, {outp::cashpay, 10}});
        for (int line = 1; line <= 2; ++line) {
            firm.add(opitem::table, {{opitem::tradeno, number},
                                     {opitem::line_no, line},
                                     {opitem::pkno, line},
                                     {opitem::tradedate, day},
                                     {opitem::tradeqty, 1},
                                     {opitem::saleprice, 5}});
            lines << number;
        }
    }
    Clerk clerk(firm, registerForms);
    clerk.ask("mpdayo").click("cmdquery");
    EXPECT_EQ(clerk.text("daysales") + " " + clerk.text("dayqty"), "110 22");
    expectScreenPagesAre(clerk, "tradeno", "showgrid1", lines);
    EXPECT_EQ(clerk.text("dayqty"), "22");
    clerk.click("cmdclose");

    // Slips, then advances, then returns, with pages that hold some of two kinds.
    for (const QString& number : numbered("P", 1, 10))
        firm.add(preout::table, {{preout::cashino, number}, {preout::datadate, day}, {preout::preamt, 1}});
    firm.add(outback::table, {{outback::tradeno, "R1"}, {outback::tradedate, day}, {outback::tamount, 3}});
    clerk.ask("mpdatesales").click("cmdquery");
    EXPECT_EQ(clerk.text("totsales") + " " + clerk.text("totprepay") + " " + clerk.text("totback"), "110 10 3");
    expectScreenPagesAre(clerk, "tradeno", "showgrid1", numbered("S", 1, 11) + numbered("P", 1, 10) + L{"R1"});
    clerk.click("cmdclose");
}

TEST_F(Paging, TheGoodsLookUpShowsAPageFromTheCodeTypedOn) {
    for (const QString& code : numbered("G", 1, 20))
        goodsItem(code, 1);
    Clerk clerk(firm, registerForms);
    clerk.ask("mpgqty").keys("G03{F2}");
    ASSERT_EQ(clerk.formName(), "mseekgood");
    expectScreenPagesAre(clerk, "goodno", "xbrowse1", numbered("G", 3, 20));
    clerk.keys("{Down}{Enter}");
    EXPECT_EQ(clerk.text("goodno"), "G04");
    clerk.keys("{F2}{Alt+U}");
    EXPECT_EQ(clerk.column("goodno").value(0), "G04");
    clerk.keys("{Escape}");
    clerk.click("cmdclose");
}

TEST_F(Paging, TheSupplierLookUpShowsAPageAtATime) {
    L suppliers = numbered("S", 1, 20);
    for (const QString& code : suppliers)
        firm.add(sup::table, {{sup::supno, code}});
    Clerk clerk(firm, registerForms);
    clerk.ask("seeksup");
    expectScreenPagesAre(clerk, "supno", "xbrowse1", suppliers);
}

TEST_F(Paging, TheClassTreeListsAClassAPageAtATimeAndCountsItsTicksOnEveryPage) {
    firm.add(kind::table, {{kind::kindno, "K1"}});
    for (const QString& code : numbered("G", 1, 14))
        goodsItem(code, 1, {}, "K1");
    Clerk clerk(firm, registerForms);
    clerk.ask("mgctgform", {.key = "STRING"});
    expectScreenPagesAre(clerk, "goodno", "goodlist", numbered("G", 1, 14));
    clerk.clickCell(0, "ticked", Qt::LeftButton, "goodlist").keys("{Alt+N}{Alt+N}{Alt+N}{Alt+N}{Alt+N}");
    clerk.clickCell(int(clerk.column("goodno", "goodlist").size()) - 1, "ticked", Qt::LeftButton, "goodlist");
    clerk.keys("{Alt+U}{Alt+U}{Alt+U}{Alt+U}{Alt+U}");
    EXPECT_EQ(clerk.cell(0, "ticked", "goodlist"), "1");
    // Back to the class: its ticks are counted on every page.
    clerk.clickCell(1, "kindno", Qt::LeftButton, "kindlist").clickCell(0, "kindno", Qt::LeftButton, "kindlist");
    EXPECT_EQ(clerk.text("chosen") + " " + clerk.text("total"), "2 2");
    clerk.keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "G01,G14");
}

TEST_F(Paging, APickerTicksOnEveryPageAndHandsBackTheTicksInTheListsOrder) {
    for (const QString& code : numbered("G", 1, 20))
        goodsItem(code, 1);
    Clerk clerk(firm, registerForms);
    clerk.ask("mgoodform");
    expectScreenPagesAre(clerk, "goodno", "xbrowse1", numbered("G", 1, 20));
    clerk.keys("{Alt+N}{Alt+N}{Alt+N}{Alt+N}{Alt+N}").clickCell(0, "ticked");
    const QString later = clerk.column("goodno", "xbrowse1").value(0);
    clerk.keys("{Alt+U}{Alt+U}{Alt+U}{Alt+U}{Alt+U}")
        .clickCell(1, "ticked")
        .keys("{Alt+N}{Alt+N}{Alt+N}{Alt+N}{Alt+N}");
    EXPECT_EQ(clerk.cell(0, "ticked", "xbrowse1") + clerk.cell(1, "ticked", "xbrowse1"), "10");
    clerk.keys("{F3}");
    ASSERT_TRUE(clerk.answer());
    EXPECT_EQ(clerk.answer()->key, ",G02," + later);

    // Every row of the list, not only those of the page; narrowed, only those that the list keeps.
    clerk.ask("mgoodform").keys("{Alt+A}");
    EXPECT_EQ(clerk.text("chosen"), "20");
    clerk.keys("{Alt+C}").fill("getkey1", "G1").keys("{Alt+A}");
    EXPECT_EQ(clerk.text("chosen"), "10");
    clerk.keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "," + numbered("G", 10, 19).join(u','));
}

} // namespace
} // namespace qnvex::mobile
