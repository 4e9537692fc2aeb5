/*
 * Drives the carry-forward window by keys over one prepared month: a preview, a confirmed run that
 * is refused, one that goes through, and two dates that are answered with a message. The figures
 * taken before anything moves are what the end is measured against. The steps share one firm and
 * one open window, so each relies on the rows and the list that the step before it left.
 */
#include "app/forms.h"
#include "core/settings/system.h"
#include "schema/tables/houtp.h"
#include "schema/tables/inp.h"
#include "schema/tables/outp.h"
#include "support/clerk.h"
#include "support/test_firm.h"
#include "support/transacted.h"
#include "trade/carry_forward/carried_month.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

using testing::Contains;

TEST(CarryForwardForm, PreviewsByKeysAndMovesWhatItListed) {
    TestFirm firm;
    trade::Month month(firm.session);
    month.make();
    const std::vector<QString> before = trade::figuresOf(firm.session);
    Clerk clerk{firm, registerForms};
    clerk.open("outptran").fill("cfdate", firm.session.format(month.day)).keys("{Alt+V}");
    const QStringList numbers = clerk.column("number"), moves = clerk.column("moves"), why = clerk.column("why");
    ASSERT_EQ(numbers.size(), 10);
    EXPECT_EQ(why[numbers.indexOf(month.s3)], "未沖帳");
    // The same 6 of the 10 listed must return in the question and in the closing message.
    EXPECT_EQ(moves.count("是"), 6);
    clerk.photograph("outptran");

    // The openings' series has run out: nothing moves, and the list is gone with what the clerk confirmed.
    firm.add(inp::table, {{inp::tradeno, "期初999999"}, {inp::tradedate, month.day.addDays(25)}});
    // With 999999 taken, 0 numbers remain for the 2 receipts needed, so even after a yes nothing
    // may reach houtp.
    clerk.expect("共 6 筆單據將結轉至歷史資料,確定執行?", Answer::yes)
        .expect("結轉需編各庫別之期初進貨單 2 張,期初單號僅餘 0 個,未結轉任何單據")
        .keys("{Alt+S}");
    EXPECT_THAT(clerk.column("number"), testing::IsEmpty());
    EXPECT_FALSE(firm.store.any(from(houtp::table)));
    transacted(firm.store, [&] { firm.store.remove(inp::table, inp::tradeno == "期初999999"); });

    // The refused run emptied the list, so it has to be previewed again before it can be
    // confirmed.
    clerk.keys("{Alt+V}");
    clerk.expect("共 6 筆單據將結轉至歷史資料,確定執行?", Answer::yes)
        .expect("結轉完畢,共 6 筆,期初進貨單 2 張")
        .keys("{Alt+S}");
    EXPECT_TRUE(firm.store.any(from(houtp::table).where(houtp::tradeno == month.s1)));
    EXPECT_FALSE(firm.store.any(from(outp::table).where(outp::tradeno == month.s1)));
    // Re-totalled first, so that the comparison covers what is worked out after the move, not just
    // figures left standing.
    trade::retotalAll(firm.session);
    EXPECT_EQ(trade::figuresOf(firm.session), before);

    clerk.fill("cfdate", firm.session.format(month.day.addDays(-30))).expect("無此資料").keys("{Alt+V}");
    // The closing date is month.day + 20, so + 30 lies beyond it.
    clerk.fill("cfdate", firm.session.format(month.day.addDays(30)))
        .expect("結轉日期不可大於系統關帳日 " + firm.session.format(month.day.addDays(20)))
        .keys("{Alt+V}");
}

} // namespace
} // namespace qnvex::app
