#include "core/settings/system.h"
#include "salesdocs/touch_tables/lite_table_map.h"
#include "support/transacted.h"

#include "salesdocs/touch_tables/table_map.h"
#include "schema/tables/qkarea.h"
#include "schema/tables/qktable.h"
#include "schema/tables/toutp.h"
#include "support/clerk.h"
#include "support/test_firm.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs::touch_tables {
namespace {

using testing::HasSubstr;

/// Stands in for the ordering screen: it keeps what it was opened with and, as the real one does for a lite table,
/// writes that the table is dining; Esc closes it.
class OrderingStandIn : public Dialog {
public:
    OrderingStandIn(FormContext context, std::vector<Arguments>* openings) : Dialog(std::move(context), "點餐") {
        openings->push_back(arguments);
        // The key picks the column: key 4 gives `ttime4`, so one seat of the area's row changes
        // and the others keep their values.
        const ColumnDef& time = qktable::table.numbered("ttime", arguments.key.toInt());
        transacted(store, [&] {
            store.update(qktable::table, {{time, arguments.option("intime")}},
                         qktable::areano == arguments.option("areano").toText());
        });
        arrange(label("點餐中"));
    }
};

/// The counter of the lite map: six seats in one row of `qktable`, seat 2 dining with its slip.
struct LiteMapStories : TestFirm, testing::Test {
    // Seat 2 needs both parts: the time, guests and amount in the area's row make it look
    // occupied, and the `toutp` slip with its desk number is the order that moving and clearing
    // have to respect.
    LiteMapStories() {
        session.user.code = "U1";
        settings.set(setting::cashierWarehouse, "A");
        makeLiteArea(store, "L", 6, 90);
        transacted(store, [&] {
            store.update(qktable::table, {{qktable::ttime2, "12:45"}, {qktable::tmqty2, 2}, {qktable::tamo2, 120}},
                         qktable::areano == "L");
        });
        add(toutp::table, {{toutp::tradeno, "T2"}, {toutp::deskno, "2"}});
    }
    // Reads the row afresh at each call, so a check sees what the last action stored; an unknown
    // area gives a blank row.
    Row area(const QString& code = "L") {
        return store.firstOrBlank(from(qktable::table).where(qktable::areano == code));
    }
    // The map has to be open already, and the cast throws if another kind of form is registered
    // under that name.
    LiteTableMapForm& map() { return dynamic_cast<LiteTableMapForm&>(*clerk.forms().opened("litetablemap")); }

    // Declared before `clerk` because the registry holds its address: members are built in this
    // order and destroyed in reverse, so the list outlives the forms that write to it.
    std::vector<Arguments> openings;
    Clerk clerk{*this, [this](FormRegistry& forms) {
                    registerTableMap(forms);
                    // The fixed clock makes the time of a newly opened seat predictable: 13:15.
                    registerLiteTableMap(forms, [] { return QDateTime(QDate(2026, 12, 29), QTime(13, 15)); });
                    forms.add<OrderingStandIn>("output4", &openings);
                }};
};

TEST_F(LiteMapStories, ASeatOpensTheOrderingScreenForTheLiteTableAndShowsWhatItWrote) {
    clerk.open("litetablemap");
    EXPECT_EQ(clerk.text("areano"), "L");
    EXPECT_TRUE(map().timerRuns());
    // Number, time, guests and amount come from seat 2's own columns; a free seat shows only its
    // number and zero guests.
    EXPECT_EQ(clerk.text("Tablebtn2"), "2 12:45 2人$120 用餐中");
    EXPECT_EQ(clerk.text("Tablebtn6"), "6 0人");
    EXPECT_FALSE(map().tile(7));
    clerk.photograph("litetablemap");

    // The arrows reach a seat and Enter opens it.
    clerk.click("Tablebtn2").keys("{Esc}{Right}{Right}");
    EXPECT_EQ(clerk.cursor(), "Tablebtn4");
    clerk.keys("{Enter}");
    ASSERT_EQ(clerk.formName(), "output4");
    EXPECT_FALSE(map().timerRuns());
    // Seat 2 was opened earlier, so the last entry is the one for seat 4. The reference holds only
    // while no further opening is added to the vector.
    const Arguments& opened = openings.back();
    EXPECT_EQ(opened.key, "4");
    EXPECT_EQ(opened.option("intime"), "13:15");
    EXPECT_EQ(opened.option("areano"), "L");
    EXPECT_EQ(opened.option("salesno"), "U1");
    EXPECT_TRUE(opened.option("lite").toBool());
    clerk.keys("{Esc}");
    EXPECT_EQ(clerk.formName(), "litetablemap");
    EXPECT_THAT(clerk.text("Tablebtn4").toStdString(), HasSubstr("13:15"));
    EXPECT_TRUE(map().timerRuns());

    // The full map does not list the lite map's areas.
    clerk.open("tablemap");
    EXPECT_EQ(clerk.text("areano"), "");
}

TEST_F(LiteMapStories, GuestsMoveToAFreeSeatWhichIsThenCleared) {
    clerk.open("litetablemap");
    // Choosing a free seat as the one to move from ends the command: the map is back to taking
    // orders and its timer runs.
    clerk.expect("本桌無點餐資料,不須執行換桌作業!").keys("{Alt+4}").click("Tablebtn3");
    EXPECT_TRUE(map().timerRuns());
    EXPECT_EQ(map().command(), int(Command::order));

    clerk.keys("{Alt+4}").click("Tablebtn2");
    EXPECT_FALSE(map().timerRuns());
    EXPECT_EQ(clerk.text("mode"), "換桌:2 換至?");
    // The move raises two messages in turn, the question and then the notice, so both are
    // announced before the click.
    clerk.expect("確定換桌至5?", Answer::yes).expect("換桌完成!").click("Tablebtn5");
    EXPECT_EQ(area()[qktable::ttime5], "12:45");
    EXPECT_EQ(area()[qktable::tamo5], 120);
    EXPECT_EQ(area()[qktable::ttime2], "");
    // The slip must follow its guests, or the order would still belong to seat 2.
    EXPECT_EQ(store.value(toutp::deskno, from(toutp::table)), "5");
    EXPECT_THAT(clerk.text("Tablebtn5").toStdString(), HasSubstr("用餐中"));
    EXPECT_TRUE(map().timerRuns());

    // A table whose order stands unsettled is not cleared; once it is settled, it is.
    clerk.keys("{Alt+2}").click("Tablebtn5");
    EXPECT_FALSE(map().timerRuns());
    // A second click on the chosen seat only brings the notice and leaves it chosen, as Alt+Y then
    // still answers for seat 5.
    clerk.expect("本桌已選入,不必重覆選取").click("Tablebtn5");
    EXPECT_TRUE(map().timerRuns());
    clerk.expect("本桌尚未結帳,無法清桌").keys("{Alt+Y}");
    EXPECT_EQ(area()[qktable::ttime5], "12:45");
    // Removing the slip plays the part of settling it. The command and the seat have to be given
    // again after the refusal.
    transacted(store, [&] { store.remove(toutp::table, toutp::deskno == "5"); });
    clerk.keys("{Alt+2}").click("Tablebtn5").keys("{Alt+Y}");
    EXPECT_EQ(area()[qktable::ttime5], "");
    EXPECT_EQ(clerk.text("Tablebtn5"), "5 0人");
    EXPECT_TRUE(map().timerRuns());
}

TEST_F(LiteMapStories, LayoutModeMakesAnAreaAndSetsItsSeatsMinutesAndColours) {
    transacted(store, [&] {
        // An empty condition matches every row, so the map opens with no area and no seats.
        store.remove(qktable::table, Condition());
        store.remove(qkarea::table, Condition());
    });
    clerk.open("litetablemap");
    EXPECT_FALSE(map().tile(1));
    clerk.keys("{Alt+L}");
    EXPECT_FALSE(map().timerRuns());
    clerk.expect("桌數請輸入1到30").fill("newarea", "B").fill("tables", "0").keys("{Alt+N}");
    // The refused attempt left "B" in its field, so only the number of tables and the minutes are
    // filled in again.
    clerk.fill("tables", "4").fill("usetime", "60").keys("{Alt+N}");
    EXPECT_EQ(clerk.text("areano"), "B");
    EXPECT_TRUE(clerk.sees("Tablebtn4"));
    EXPECT_FALSE(map().tile(5));
    EXPECT_EQ(area("B")[qktable::usetime], 60);
    clerk.expect("此區域已存在").fill("newarea", "B").keys("{Alt+N}");

    // In layout mode a click selects a seat instead of opening an order; the colour goes to seat 3
    // alone, while the number of tables applies to the area.
    clerk.click("Tablebtn3").fill("tabcolor", "255").fill("tables", "5").keys("{Alt+S}");
    EXPECT_EQ(area("B")[qktable::tabcolor3], 255);
    EXPECT_EQ(store.value(qkarea::imaxno, from(qkarea::table).where(qkarea::areano == "B")), 5);
    EXPECT_TRUE(clerk.sees("Tablebtn5"));
    clerk.photograph("litetablemap-layout");

    // A dining seat is never left out.
    transacted(store, [&] { store.update(qktable::table, {{qktable::ttime4, "12:00"}}, qktable::areano == "B"); });
    // Seat 4 is occupied, so 3 tables would drop it. The refusal stores nothing and the area keeps
    // its 5.
    clerk.expect("第4桌用餐中,桌數不可少於4").fill("tables", "3").keys("{Alt+S}");
    EXPECT_EQ(store.value(qkarea::imaxno, from(qkarea::table).where(qkarea::areano == "B")), 5);
    clerk.keys("{Alt+L}");
    EXPECT_TRUE(map().timerRuns());
}

} // namespace
} // namespace qnvex::salesdocs::touch_tables
