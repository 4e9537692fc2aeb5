// A firm at factory settings records serial numbers from the slips' 序號 buttons by keys, as a scanner types them, and
// the slips that they name stay: a unit comes in, goes out, comes back at the return's own form, goes out again or back
// to the supplier, and every slip that it moved on is kept as it was.

#include "app/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/report_clerk.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

TEST(SerialButtons, RecordTheUnitsOfTheSlipOnScreenAndHoldTheSlip) {
    TestFirm firm;
    Store& store = firm.store;
    transacted(store,
               [&] { store.insert(stock::table, Row(stock::table).set(stock::stno, "A").set(stock::stname, "總倉")); });
    transacted(store, [&] {
        store.insert(sup::table, Row(sup::table).set(sup::supno, "V00001").set(sup::supname, "永豐電器"));
        store.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C00001").set(ctm::ctmname, "大安水電行"));
        store.insert(goods::table, Row(goods::table).set(goods::goodno, "G00001").set(goods::goodname, "除濕機"));
    });
    firm.prompter.answerWhenever("是否繼續", Answer::no);
    Clerk clerk{firm, registerForms};

    clerk.open("input").keys("{Alt+A}{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}2{Enter}5000{Enter}{F3}");
    const QString received = store.value(inp::tradeno, from(inp::table));
    // While the slip is typed, the button waits for its save.
    clerk.keys("{Alt+3}SN-001{Enter}SN-002{Enter}").photograph("pdsn-input").keys("{F3}{Esc}");
    EXPECT_THAT(listed(store.fetch(from(pdsn::table).orderBy({pdsn::sno})), {"sno", "itradeno", "supno"}),
                testing::ElementsAre("SN-001 " + received + " V00001", "SN-002 " + received + " V00001"));

    clerk.open("output").keys("{Alt+A}{Enter}C00001{Enter}A{Enter}G00001{Enter}1{Enter}8000{Enter}{F3}");
    const QString sold = store.value(outp::tradeno, from(outp::table));
    clerk.keys("{Alt+3}SN-002{Enter}{F3}");
    EXPECT_EQ(store.value(pdsn::otradeno, from(pdsn::table).where(pdsn::sno == "SN-002")), sold);
    EXPECT_EQ(store.value(pdsn::ctmname, from(pdsn::table).where(pdsn::sno == "SN-002")), "大安水電行");

    // The sale that a serial number names is not deleted; it is refused before the question.
    clerk.expect("此銷貨單已由產品序號 SN-002 登錄,無法刪除").keys("{Alt+D}");
    EXPECT_TRUE(store.any(from(outp::table).where(outp::tradeno == sold)));
}

struct SerialStory : testing::Test {
    SerialStory() {
        transacted(store, [&] {
            store.insert(stock::table, Row(stock::table).set(stock::stno, "A").set(stock::stname, "總倉"));
            store.insert(sup::table, Row(sup::table).set(sup::supno, "V00001").set(sup::supname, "永豐電器"));
        });
        for (const auto& [code, name] : {std::pair{"C00001", "大安水電行"}, {"C00002", "信義電料行"}})
            transacted(store, [&] {
                store.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, code).set(ctm::ctmname, name));
            });
        for (const auto& [code, name] : {std::pair{"G00001", "除濕機"}, {"G00002", "螺絲"}})
            transacted(store, [&] {
                store.insert(goods::table, Row(goods::table).set(goods::goodno, code).set(goods::goodname, name));
            });
        firm.prompter.answerWhenever("是否繼續", Answer::no);
        firm.prompter.answerWhenever("庫存量將小於安全庫存", Answer::ok);
    }

    /// Saves a slip of the form by keys, one unit of the goods, and gives its number.
    QString sell(const QString& customer) {
        clerk.open("output").keys("{Alt+A}{Enter}" + customer + "{Enter}A{Enter}G00001{Enter}1{Enter}8000{Enter}{F3}");
        return store.value(outp::tradeno, from(outp::table).orderBy({{rowId(outp::table), true}}));
    }
    QString serial(const Column<QString>& column, const QString& number) {
        return store.value(column, from(pdsn::table).where(pdsn::sno == number));
    }

    TestFirm firm;
    Store& store = firm.store;
    Clerk clerk{firm, registerForms};
};

TEST_F(SerialStory, AReturnAtItsOwnFormFreesItsSerialNumberAndEverySlipThatTheUnitMovedOnStays) {
    clerk.open("input").keys("{Alt+A}{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}2{Enter}5000{Enter}{F3}");
    clerk.keys("{Alt+3}SN-001{Enter}SN-002{Enter}{F3}{Esc}");
    const QString first = sell("C00001");
    clerk.keys("{Alt+3}SN-002{Enter}{F3}{Esc}");

    // The customer brings it back on a return typed at its own form, which names the sale.
    clerk.open("outpback").keys("{Alt+A}").fill("ctmno", "C00001").fill("stno", "A").fill("otradeno", first);
    clerk.keys("{F6}G00001{Enter}1{Enter}{F3}");
    const QString back = store.value(outback::tradeno, from(outback::table));
    clerk.keys("{Alt+3}SN-002{Enter}").photograph("pdsn-return").keys("{F3}{Esc}");
    EXPECT_EQ(serial(pdsn::otradeno, "SN-002") + " " + serial(pdsn::outype, "SN-002"), back + " 銷退");

    // Sold again, to another customer.
    const QString second = sell("C00002");
    clerk.keys("{Alt+3}SN-002{Enter}{F3}{Esc}");
    EXPECT_EQ(serial(pdsn::otradeno, "SN-002") + " " + serial(pdsn::ctmno, "SN-002"), second + " C00002");

    // The return that brought it back and the first sale stay: the unit moved on them before the second sale.
    clerk.open("outpback", {.key = back}).expect("此退貨單已由產品序號 SN-002 登錄,無法刪除").keys("{Alt+D}");
    clerk.open("output", {.key = first}).expect("此銷貨單已由產品序號 SN-002 登錄,無法刪除").keys("{Alt+D}");
    EXPECT_TRUE(store.any(from(outback::table).where(outback::tradeno == back)));
    EXPECT_TRUE(store.any(from(outp::table).where(outp::tradeno == first)));

    // The other unit goes back to the supplier, and is then no longer sold.
    clerk.open("inpback").keys("{Alt+A}{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}1{Enter}5000{Enter}{F3}");
    const QString sentBack = store.value(inpback::tradeno, from(inpback::table));
    clerk.keys("{Alt+3}SN-001{Enter}{F3}{Esc}");
    EXPECT_EQ(serial(pdsn::otradeno, "SN-001") + " " + serial(pdsn::outype, "SN-001"), sentBack + " 進退");
    sell("C00002");
    clerk.keys("{Alt+3}SN-001{Enter}")
        .expect("序號 SN-001 已於退貨單 " + sentBack + " 退回廠商,無法銷貨")
        .keys("{F3}{Esc}");
    EXPECT_EQ(serial(pdsn::otradeno, "SN-001"), sentBack);
}

TEST_F(SerialStory, ALineShowsItsOwnUnitsAndTakesOnlySerialNumbersInStock) {
    clerk.open("input").keys(
        "{Alt+A}{Enter}V00001{Enter}{Enter}A{Enter}G00002{Enter}50{Enter}2{Enter}G00001{Enter}2{Enter}"
        "5000{Enter}{F3}");
    clerk.clickCell(1, "goodno").keys("{Alt+3}");
    EXPECT_THAT(clerk.column("goodno"), testing::ElementsAre("G00001", "G00001"));
    clerk.keys("SN-1{Enter}SN-2{Enter}{F3}{Esc}");
    EXPECT_THAT(listed(store.fetch(from(pdsn::table).orderBy({pdsn::sno})), {"sno", "goodno"}),
                testing::ElementsAre("SN-1 G00001", "SN-2 G00001"));

    // The sale's window lists what the line may take; a number never received is refused, naming it.
    sell("C00001");
    clerk.keys("{Alt+3}").photograph("pdsn-sale");
    EXPECT_THAT(clerk.column("sno", "xbrowse2"), testing::ElementsAre("SN-1", "SN-2"));
    clerk.keys("SN-9{Enter}").expect("序號 SN-9 不在檔內,須先登錄進貨才能銷貨").keys("{F3}{Esc}");
    EXPECT_EQ(serial(pdsn::otradeno, "SN-1") + serial(pdsn::otradeno, "SN-2"), "");
    EXPECT_FALSE(store.any(from(pdsn::table).where(pdsn::sno == "SN-9")));
}

} // namespace
} // namespace qnvex::app
