// A firm at factory settings records serial numbers from the slips' 序號 buttons by keys, as a scanner types them, and
// the slips that they name stay.

#include "app/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/outp.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

TEST(SerialButtons, RecordTheUnitsOfTheSlipOnScreenAndHoldTheSlip) {
    TestFirm firm;
    Store& store = firm.store;
    store.insert(stock::table, Row(stock::table).set(stock::stno, "A").set(stock::stname, "總倉"));
    store.insert(sup::table, Row(sup::table).set(sup::supno, "V00001").set(sup::supname, "永豐電器"));
    store.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C00001").set(ctm::ctmname, "大安水電行"));
    store.insert(goods::table, Row(goods::table).set(goods::goodno, "G00001").set(goods::goodname, "除濕機"));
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

} // namespace
} // namespace qnvex::app
