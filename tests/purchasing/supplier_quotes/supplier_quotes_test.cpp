/*
 * Drives the supplier quotation form, squot, by keystrokes and checks both what it shows and what
 * it leaves in the tables. The fixture stores suppliers, categories and goods directly, and the
 * clerk then types into forms over the same store, so a test can plant rows, act and read them
 * back. A quotation is one squot header per supplier with its sqitem lines. Saving one also
 * rewrites the main supplier in goods, which is why several tests look there too. Expected
 * messages are registered before the keys that raise them.
 */
#include "core/session/activity_log.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "purchasing/forms.h"
#include "schema/tables/gcitem.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/squot.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/transacted.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

// The three goods differ where the tests need it: G1 and G3 start with S2 as main supplier and
// carry a maker's code, G2 has neither; G1 and G2 are in category K1, G3 alone in K2. Changing one
// of these rows shifts the expectations of several tests.
struct SupplierQuotes : testing::Test {
    SupplierQuotes() {
        firm.add(
            sup::table,
            {{sup::supno, "S1"}, {sup::supname, "大同五金行"}, {sup::tel1, "02-25551234"}, {sup::fax1, "02-25554321"}});
        firm.add(sup::table, {{sup::supno, "S2"}, {sup::supname, "永豐實業"}});
        for (const char* category : {"K1", "K2"})
            firm.add(kind::table, {{kind::kindno, category}});
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "不鏽鋼螺絲"},
                                {goods::unit, "個"},
                                {goods::kindno, "K1"},
                                {goods::sgoodno, "M-100"},
                                {goods::lminqty, 50},
                                {goods::listprice, 12},
                                {goods::supno, "S2"}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::kindno, "K1"}, {goods::listprice, 20}});
        firm.add(goods::table, {{goods::goodno, "G3"},
                                {goods::goodname, "止水帶"},
                                {goods::kindno, "K2"},
                                {goods::sgoodno, "M-300"},
                                {goods::datadate, Date(2026, 5, 1)},
                                {goods::listprice, 50},
                                {goods::supno, "S2"}});
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        purchasing::registerForms(forms);
    }

    void addQuote(const char* supplier, const Date& entered = {}) {
        firm.add(squot::table, {{squot::supno, supplier}, {squot::indate, entered}});
    }
    void addLine(const char* supplier, const char* goods, const Decimal& batch = 0, const Decimal& price = 0) {
        firm.add(
            sqitem::table,
            {{sqitem::supno, supplier}, {sqitem::goodno, goods}, {sqitem::maxqty, batch}, {sqitem::saleprice, price}});
    }

    /// A supplier's stored lines, in stored order, as "goods batch=price".
    QStringList stored(const char* supplier) {
        // The query gives no sort, so the expected lists follow the order in which the store
        // returns the rows. Numbers come out unpadded: a tier of 100 at 9 reads "G1 100=9", where
        // the form's own cell shows 100.00.
        QStringList lines;
        for (const Row& line : firm.store.fetch(from(sqitem::table).where(sqitem::supno == supplier)))
            lines << line[sqitem::goodno] + " " + line[sqitem::maxqty].toString() + "=" +
                         line[sqitem::saleprice].toString();
        return lines;
    }
    QString mainSupplierOf(const char* goods) {
        return firm.store.value(goods::supno, from(goods::table).where(goods::goodno == goods));
    }

    // For a new quotation, after whose save the form asks whether to go on; answering no ends the
    // adding, so navigation keys work next. The tests save an edited quotation with a plain {F3},
    // as they expect no question there.
    Clerk& saveNew() { return clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}"); }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(SupplierQuotes, TiersAreKeptAndTheSupplierBecomesTheMainSupplierOfWhatItQuotes) {
    firm.settings.set(setting::activityLog, true);
    addQuote("S2");
    clerk.open("squot").keys("{Alt+A}S1{Enter}");
    EXPECT_EQ(clerk.text("supname"), "大同五金行");
    EXPECT_EQ(clerk.text("tel1"), "02-25551234");
    EXPECT_EQ(clerk.text("fax1"), "02-25554321");
    EXPECT_EQ(clerk.text("getkey1"), firm.session.format(firm.session.today()));

    const QString quoted = firm.session.format(Date(2026, 12, 1));
    clerk.keys("{F6}").fill("goodno", "G1").fill("datadate", quoted).fill("tradeqty", "10").fill("saleprice", "10.5");
    EXPECT_EQ(clerk.cell(0, "goodname"), "不鏽鋼螺絲");
    EXPECT_EQ(clerk.cell(0, "lineamount"), "105");
    for (const auto& [batch, price] : {std::pair{"100", "9"}, {"500", "8"}}) {
        // Through the supplier's code to the quote date, which the line above gives.
        clerk.keys("{Down}").fill("goodno", "G1").keys("{Enter}");
        // The new row is the last, so its index is the row count less one: datadate@1 on the first
        // pass, datadate@2 on the second.
        EXPECT_EQ(clerk.cursor(), QString("datadate@%1").arg(clerk.column("goodno").size() - 1));
        clerk.fill("maxqty", batch).fill("saleprice", price);
    }
    clerk.keys("{Down}").fill("goodno", "G3").fill("spquan", "12").photograph("squot");
    // The date was typed on the first line alone; row 2, the 500 tier, has it by way of row 1.
    EXPECT_EQ(clerk.cell(2, "datadate"), quoted);
    saveNew();
    EXPECT_THAT(stored("S1"), ElementsAre("G1 0=10.5", "G1 100=9", "G1 500=8", "G3 0=0"));
    EXPECT_EQ(firm.store.value(sqitem::spquan, from(sqitem::table).where(sqitem::goodno == "G3")), 12);
    // G1 and G3 started with S2 and move to S1 with the save; G2 was not quoted and keeps its
    // blank.
    EXPECT_EQ(mainSupplierOf("G1"), "S1");
    EXPECT_EQ(mainSupplierOf("G2"), "");
    EXPECT_EQ(mainSupplierOf("G3"), "S1");
    EXPECT_EQ(
        firm.store.count(from(syszrlog::table).where(syszrlog::cmdname == "存檔" && syszrlog::okmark == "COMMIT")), 1);

    // Found again by its supplier, from the first quotation.
    clerk.keys("{Alt+I}");
    EXPECT_EQ(clerk.text("fgetkey1"), "S1");
    clerk.keys("{Alt+K}");
    EXPECT_EQ(clerk.text("fgetkey1"), "S2");
    clerk.keys("{Alt+R}").fill("supno", "S1").keys("{F3}");
    EXPECT_EQ(clerk.text("fgetkey1"), "S1");
    EXPECT_THAT(clerk.column("maxqty"), ElementsAre("0.00", "100.00", "500.00", "0.00"));
}

TEST_F(SupplierQuotes, ASupplierIsRequiredAndQuotesOnce) {
    addQuote("S2");
    clerk.open("squot").keys("{Alt+A}").expect("此編號已存在檔內").keys("S2{Enter}");
    EXPECT_EQ(clerk.cursor(), "supno");
    clerk.fill("fgetkey1", "").keys("{F6}").fill("goodno", "G1");
    clerk.expect("此資料不在檔內").keys("{Down}").fill("goodno", "NONE");
    EXPECT_EQ(clerk.cursor(), "goodno@1");
    // {Ctrl+Del} drops the line with the unknown goods, so the blank supplier is what the save is
    // refused for. The form stays in add mode and G1 keeps S2: a refused save does not reach the
    // goods.
    clerk.keys("{Ctrl+Del}").expect("廠商代號無法為空白").keys("{F3}");
    EXPECT_EQ(clerk.form().mode(), Mode::add);
    EXPECT_EQ(mainSupplierOf("G1"), "S2");

    // A code that no supplier has is taken, as it was before the supplier was kept.
    clerk.fill("fgetkey1", "X9");
    EXPECT_EQ(clerk.text("supname"), "");
    saveNew();
    EXPECT_THAT(stored("X9"), ElementsAre("G1 0=0"));
    EXPECT_EQ(mainSupplierOf("G1"), "X9");
}

TEST_F(SupplierQuotes, AStoredQuotationWithoutASupplierIsNotSavedOverTheGoods) {
    // Planted in the tables, because the form refuses to save a quotation without a supplier. The
    // check has to hold for edits as well, or this save would take S2 away from G1.
    addQuote("");
    addLine("", "G1", 0, 5);
    clerk.open("squot").keys("{Alt+E}").expect("廠商代號無法為空白").keys("{F3}");
    EXPECT_EQ(mainSupplierOf("G1"), "S2");
}

TEST_F(SupplierQuotes, AFailedSaveIsLoggedAndKeepsWhatWasTyped) {
    firm.settings.set(setting::activityLog, true);
    clerk.open("squot").keys("{Alt+A}S1{Enter}{F6}").fill("goodno", "G1");
    // The save needs sqitem, so renaming the table makes it fail in the database, after the form's
    // own checks have passed.
    transacted(firm.store, [&] { firm.store.execute({"ALTER TABLE sqitem RENAME TO away"}); });
    clerk.expect("存檔不成功").keys("{F3}");
    EXPECT_EQ(clerk.form().mode(), Mode::add);
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1"));
    // The main supplier is unchanged, so the failed save leaves nothing behind in goods, while its
    // log entry, marked REVERT, does remain.
    EXPECT_EQ(mainSupplierOf("G1"), "S2");
    EXPECT_EQ(firm.store.count(from(syszrlog::table).where(syszrlog::okmark == "REVERT")), 1);

    transacted(firm.store, [&] { firm.store.execute({"ALTER TABLE away RENAME TO sqitem"}); });
    saveNew();
    EXPECT_THAT(stored("S1"), ElementsAre("G1 0=0"));
    EXPECT_EQ(firm.store.count(from(syszrlog::table).where(syszrlog::okmark == "COMMIT")), 1);
}

TEST_F(SupplierQuotes, AReceivingSlipBringsInWhatWasQuoted) {
    firm.add(stock::table, {{stock::stno, "W1"}});
    // The prices 9 and 8 differ from the list prices of 12 and 50, so the receiving slip can have
    // them only from the quotation.
    clerk.open("squot").keys("{Alt+A}S1{Enter}{F6}").fill("goodno", "G1").fill("saleprice", "9");
    clerk.keys("{Down}").fill("goodno", "G3").fill("saleprice", "8");
    saveNew();
    clerk.keys("{Alt+C}").open("input").keys("{Alt+A}{Enter}S1{Enter}{Enter}W1{Enter}").click("代詢價");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1", "G3"));
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("9.00", "8.00"));
}

TEST_F(SupplierQuotes, BatchAndCategoryFillsTakeTheGoodsCodesOfTheMaker) {
    clerk.open("squot").keys("{Alt+A}S1{Enter}{F6}").fill("goodno", "G2");
    clerk.keys("{Alt+B}{Alt+L} {F3}");
    // The typed line and G1 come with twenty further rows, which the save leaves out: two lines
    // are stored.
    EXPECT_EQ(clerk.column("goodno").size(), 2 + 20);
    EXPECT_EQ(clerk.cell(1, "goodno"), "G1");
    EXPECT_EQ(clerk.cell(1, "sgoodno"), "M-100");
    EXPECT_EQ(clerk.cell(1, "saleprice"), "12.00");
    EXPECT_EQ(clerk.cell(1, "lminqty"), "50.00");
    EXPECT_FALSE(clerk.canUse("lminqty"));
    saveNew();
    // A typed line starts without a price, although G2's list price is 20; a filled line takes the
    // list price, 12 for G1.
    EXPECT_THAT(stored("S1"), ElementsAre("G2 0=0", "G1 0=12"));

    clerk.keys("{Alt+E}{Alt+G}{F7}").fill("kindno", "K2").keys("{Alt+A}{F3}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G3"));
    EXPECT_EQ(clerk.cell(0, "saleprice"), "50.00");
    EXPECT_EQ(clerk.cell(0, "sgoodno"), "M-300");
    EXPECT_EQ(clerk.cell(0, "datadate"), firm.session.format(Date(2026, 5, 1)));
    clerk.keys("{F3}");
    EXPECT_THAT(stored("S1"), ElementsAre("G3 0=50"));
}

TEST_F(SupplierQuotes, TheCommissionCopyReplacesOrAddsToTheLines) {
    // G3 is listed twice and ahead of G1; a copy that goes through brings it in once, after G1.
    for (const char* goods : {"G3", "G1", "G3"})
        firm.add(gcitem::table, {{gcitem::supno, "S1"}, {gcitem::goodno, goods}});
    addQuote("S1");
    addQuote("S2");
    addLine("S1", "G1", 0, 7);
    struct Case {
        std::vector<Answer> answers;
        std::vector<const char*> lines;
    };
    // Each case starts from one stored line, G1. Yes clears it and copies G1 and G3; no, then yes,
    // keeps it, skips the copied G1 and adds G3; no twice keeps it and adds both, giving G1, G1,
    // G3; cancel leaves G1 alone.
    for (const Case& story : {Case{{Answer::yes}, {"G1", "G3"}}, Case{{Answer::no, Answer::yes}, {"G1", "G3"}},
                              Case{{Answer::no, Answer::no}, {"G1", "G1", "G3"}}, Case{{Answer::cancel}, {"G1"}}}) {
        clerk.open("squot").keys("{Alt+E}").expect("明細已有資料,刪除現有資料", story.answers[0]);
        if (story.answers.size() > 1)
            clerk.expect("重複貨品忽略不附加", story.answers[1]);
        clerk.keys("{Alt+H}");
        EXPECT_THAT(clerk.column("goodno"), testing::ElementsAreArray(story.lines));
        if (story.answers[0] != Answer::cancel) // a cancelled copy changed nothing
            clerk.expect("是否放棄", Answer::yes);
        // The changes are dropped and the form is closed, so the next case finds the same stored
        // line.
        clerk.keys("{Alt+U}{Alt+C}");
    }

    clerk.open("squot").expect("本功能須於新增或修改狀態下,才能使用!").keys("{Alt+H}");
    clerk.keys("{Alt+K}{Alt+E}").expect("貨品佣金明細未建立").keys("{Alt+H}");
    EXPECT_TRUE(clerk.column("goodno").isEmpty());
}

TEST_F(SupplierQuotes, EachLineKeepsItsTwoNotices) {
    addQuote("S1");
    addLine("S1", "G1");
    addLine("S1", "G3");
    clerk.open("squot").keys("{Alt+E}").clickCell(1, "gcnotebtn");
    EXPECT_EQ(clerk.form().windowTitle(), "託售到期通告記錄");
    clerk.keys("寄售至三月底").photograph("gcnoteedit").keys("{F3}");
    // {Right} moves to the second notice's button and {Space} presses it; the first {F3} closes
    // the notice, the next saves the quotation.
    clerk.keys("{Right}{Space}限量供應{F3}{F3}");
    const Row line = *firm.store.first(from(sqitem::table).where(sqitem::goodno == "G3"));
    EXPECT_EQ(line[sqitem::gcnote], "寄售至三月底");
    EXPECT_EQ(line[sqitem::opnote], "限量供應");

    clerk.clickCell(1, "gcnotebtn");
    EXPECT_EQ(clerk.text("gcnote"), "寄售至三月底");
    EXPECT_FALSE(clerk.canUse("gcnote"));
}

TEST_F(SupplierQuotes, AreFoundByTheirEntryDatesOrInTheBrowseWindowAndDeletedWhole) {
    // S1 and S2 sit on the first and last day searched, so both ends must count as inside; S4
    // falls one day after.
    addQuote("S1", Date(2026, 11, 1));
    addQuote("S2", Date(2026, 11, 30));
    addQuote("S3", Date(2026, 11, 15)); // a supplier that is gone is not listed
    addQuote("S4", Date(2026, 12, 1));
    clerk.open("squot").keys("{Alt+K}{Alt+R}");
    clerk.fill("indate", firm.session.format(Date(2026, 11, 1)))
        .fill("indate_to", firm.session.format(Date(2026, 11, 30)))
        .photograph("squotfrm")
        .keys("{F3}");
    EXPECT_THAT(clerk.column("supno"), ElementsAre("S1", "S2"));
    clerk.photograph("looksqut");
    clerk.keys("{Down}{Enter}");
    EXPECT_EQ(clerk.text("fgetkey1"), "S2");

    // A list closed without a choice shows the first quotation; a cancelled search changes nothing.
    clerk.keys("{Alt+R}{F3}{Esc}");
    EXPECT_EQ(clerk.text("fgetkey1"), "S1");
    clerk.keys("{Alt+L}{Alt+R}{Esc}");
    EXPECT_EQ(clerk.text("fgetkey1"), "S4");
    clerk.keys("{Alt+R}").expect("此資料不在檔內").fill("supno", "S9");
    clerk.keys("{Esc}");

    // The browse window opens on the quotation shown.
    clerk.keys("{Alt+M}").photograph("looksquotbrs");
    // Unlike the search list, the browse window also shows quotations whose supplier is not in
    // sup, with a blank name: S3 and S4.
    EXPECT_THAT(clerk.column("supname"), ElementsAre("大同五金行", "永豐實業", "", ""));
    clerk.keys("{Up}{Up}{Enter}");
    EXPECT_EQ(clerk.text("fgetkey1"), "S2");

    // Gives the quotation a line, so the deletion has to remove sqitem rows as well as the header.
    addLine("S2", "G1");
    clerk.expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    EXPECT_EQ(clerk.text("fgetkey1"), "S3");
    EXPECT_TRUE(stored("S2").isEmpty());
    EXPECT_FALSE(firm.store.any(from(squot::table).where(squot::supno == "S2")));
}

TEST_F(SupplierQuotes, OpenedForASupplierWithoutAQuotationShowsTheLast) {
    addQuote("S1");
    addQuote("S2");
    clerk.open("squot", {.key = "S1"});
    EXPECT_EQ(clerk.text("fgetkey1"), "S1");
    // X9 has no quotation, so the form falls back to the last one, S2, and not to the first.
    clerk.keys("{Alt+C}").open("squot", {.key = "X9"});
    EXPECT_EQ(clerk.text("fgetkey1"), "S2");
}

} // namespace
} // namespace qnvex
