/*
 * Checks how a qktable row, the settings and the clock become a tile: its bar, warnings, shade,
 * printed light and diners text. The rows are built in memory and no store is involved, since
 * lookOf and liteLookOf take all they need as arguments. The full map's look reads the state from
 * nowcond, the lite one works it out from the numbered columns of the table asked for.
 */
#include "core/settings/dining_tables.h"
#include "salesdocs/touch_tables/table_look.h"
#include "schema/tables/qktable.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs::touch_tables {
namespace {

// The date is the same throughout, so a time past midnight also reads as earlier than the opening.
QDateTime at(int hour, int minute) {
    return QDateTime(QDate(2026, 12, 29), QTime(hour, minute));
}

Row dinner(const QString& state = dining) {
    Row row(qktable::table);
    row.set(qktable::nowcond, state).set(qktable::intime, "12:00").set(qktable::usetime, 120);
    row.set(qktable::inpeople, 4).set(qktable::tamount, 100);
    return row;
}

TEST(TableLook, BarAndWarningsFollowTheDiningTime) {
    Settings settings;
    settings.set(setting::tableSecondWarningPercent, 90);
    struct Case {
        int minutes;
        QString bar;
        bool first, second;
    };
    // Of 120 minutes, 96 are exactly 80% and 108 exactly 90%: a warning lights past its limit, not
    // at it. 100 / 120 is cut to 0.8333, and 150 / 120 gives 1.25, since the bar is not held at
    // the full length.
    for (const Case& c :
         {Case{90, "0.75", false, false}, Case{96, "0.8", false, false}, Case{100, "0.8333", true, false},
          Case{108, "0.9", true, false}, Case{109, "0.9083", true, true}, Case{150, "1.25", true, true}}) {
        // The 59 seconds show that whole minutes count: 96:59 must still give 0.8 and no warning.
        const TileLook look = lookOf(dinner(), settings, 2, at(12, 0).addSecs(c.minutes * 60 + 59));
        SCOPED_TRACE(c.minutes);
        ASSERT_TRUE(look.bar);
        EXPECT_EQ(*look.bar, *Decimal::parse(c.bar));
        EXPECT_EQ(look.firstWarning, c.first);
        EXPECT_EQ(look.secondWarning, c.second);
    }
}

TEST(TableLook, ATableOpenedBeforeMidnightCountsOnIntoTheNextDay) {
    // The row holds a time of day without a date, so a clock behind it means the next day: 10
    // minutes up to midnight and 10 after it make 20.
    EXPECT_EQ(minutesSince("23:50", at(0, 10)), 20);
    EXPECT_EQ(minutesSince("23:50", at(23, 59)), 9);
    Row late = dinner();
    late.set(qktable::intime, "23:50").set(qktable::usetime, 100);
    EXPECT_EQ(lookOf(late, Settings(), 2, at(0, 10)).bar, Decimal(20) / Decimal(100));
}

TEST(TableLook, NoDiningTimeKeepsTheBarAndLightsAsTheyWere) {
    Row open = dinner();
    // With a dining time of 0 there is nothing to divide by, so the look carries no bar at all,
    // while the printed light is still read from the row.
    open.set(qktable::usetime, 0).set(qktable::prncond, 1);
    const TileLook look = lookOf(open, Settings(), 2, at(13, 0));
    EXPECT_FALSE(look.bar);
    EXPECT_FALSE(look.firstWarning);
    EXPECT_EQ(look.printed, true);

    Row free(qktable::table);
    const TileLook empty = lookOf(free, Settings(), 2, at(13, 0));
    EXPECT_FALSE(empty.bar);
    EXPECT_FALSE(empty.printed);
    EXPECT_EQ(empty.shade, Shade::empty);
}

TEST(TableLook, TheAmountTakesTheSurchargeUntilTheBillIsPaid) {
    Settings settings;
    settings.set(setting::tableSurchargePercent, 10);
    settings.set(setting::tableAmountAfterDiners, true);
    // The 10% surcharge makes 100 into 110; the third argument gives the decimals shown, two here.
    EXPECT_EQ(lookOf(dinner(), settings, 2, at(12, 0)).diners, "4人$110.00");
    EXPECT_EQ(lookOf(dinner(settled), settings, 2, at(12, 0)).diners, "4人$100.00");
    EXPECT_EQ(lookOf(dinner(settled), settings, 2, at(12, 0)).shade, Shade::settled);

    Row zero = dinner();
    // An amount of zero is left out of the text, even with the setting on.
    zero.set(qktable::tamount, 0);
    EXPECT_EQ(lookOf(zero, settings, 2, at(12, 0)).diners, "4人");
    settings.set(setting::tableAmountAfterDiners, false);
    EXPECT_EQ(lookOf(dinner(), settings, 2, at(12, 0)).diners, "4人");

    Row odd = dinner();
    odd.set(qktable::tamount, 860.5_d);
    settings.set(setting::tableSurchargePercent, 0);
    settings.set(setting::tableAmountAfterDiners, true);
    EXPECT_EQ(lookOf(odd, settings, 2, at(12, 0)).diners, "4人$860.50");
}

TEST(TableLook, AFreeTableTakesItsOwnColour) {
    Row free(qktable::table);
    free.set(qktable::tbcolor, 255);
    const TileLook look = lookOf(free, Settings(), 2, at(12, 0));
    EXPECT_EQ(look.shade, Shade::own);
    EXPECT_EQ(look.ownColour, 255);
    EXPECT_EQ(lookOf(dinner(reserved), Settings(), 2, at(12, 0)).shade, Shade::reserved);
}

TEST(TableLook, TheTablesOfASplitShowAFreeTablePlainly) {
    Settings settings;
    settings.set(setting::tableCompactSplitTiles, true);
    Row added(qktable::table);
    // These two columns mark a table that a split added. The dinner row below lacks them and is
    // not compact under the same setting.
    added.set(qktable::zrmark, 1).set(qktable::tablebind, 2);
    const TileLook look = lookOf(added, settings, 2, at(12, 0));
    EXPECT_TRUE(look.compact);
    // A bar of zero differs from no bar: it is a value to draw, so an older bar does not stay.
    EXPECT_EQ(look.bar, Decimal(0));
    EXPECT_EQ(look.firstWarning, false);
    EXPECT_EQ(look.printed, false);
    EXPECT_FALSE(lookOf(dinner(), settings, 2, at(12, 0)).compact);
}

TEST(TableLook, TheFontTextGivesANameAndASize) {
    struct Case {
        QString text;
        std::optional<QString> name;
        std::optional<int> size;
    };
    // A comma is needed for a name to count: Arial alone gives neither part, and an empty part
    // leaves its own value unset.
    for (const Case& c : {Case{"Arial,14,", "Arial", 14}, Case{"Arial", {}, {}}, Case{"Arial,", "Arial", {}},
                          Case{",12,", {}, 12}, Case{"", {}, {}}}) {
        const TileFont font = fontOf(c.text);
        EXPECT_EQ(font.name, c.name) << c.text.toStdString();
        EXPECT_EQ(font.size, c.size) << c.text.toStdString();
    }
}

TEST(TableLook, ALiteTableReadsItsNumberedColumns) {
    Row area(qktable::table);
    // The dining time is shared by the area, while the time, diners and amount are numbered by
    // table. No state is stored: that table 3 is dining follows from its time.
    area.set(qktable::ttime3, "12:00").set(qktable::tmqty3, 2).set(qktable::tamo3, 50).set(qktable::usetime, 90);
    area.set(qktable::tabcolor4, 99);
    const TileLook three = liteLookOf(area, 3, 0, at(13, 0));
    EXPECT_EQ(three.state, dining);
    EXPECT_EQ(three.diners, "2人$50");
    EXPECT_EQ(three.bar, 0.6666_d);
    EXPECT_FALSE(three.firstWarning);
    // Table 4 has a colour but no time, so it is free, in its own colour and without a bar.
    const TileLook four = liteLookOf(area, 4, 0, at(13, 0));
    EXPECT_EQ(four.state, "");
    EXPECT_EQ(four.shade, Shade::own);
    EXPECT_FALSE(four.bar);
}

} // namespace
} // namespace qnvex::salesdocs::touch_tables
