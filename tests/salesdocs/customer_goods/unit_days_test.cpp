/*
 * Tests the form that works out how many days a unit of some goods lasts a customer, from the
 * dates and quantities of past sales. The figure is the time from the first buy to the last,
 * divided by the units bought before the last one. The fixture stores the lists and sales; a test
 * then previews the changes and, in two cases, tries to write them. Writing relies on the preview
 * still matching the store, so a figure changed in between stops it.
 */
#include "core/session/activity_log.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "support/clerk.h"
#include "support/transacted.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

/// C1 buys 2 of G1 on 1 January, 1 and 2 on the 11th and 4 on the 31st: 30 days over the 5 units before the last buy
/// is 6 days a unit. G2 at a week a unit is as stored; G3 was bought on one day only; C2's buys of G1 are its own, and
/// C1's return of G1 is no buy.
struct UnitDays : testing::Test {
    UnitDays() {
        // Switched on because one test reads the change back from the activity log.
        firm.settings.set(setting::activityLog, true);
        for (const char* customer : {"C1", "C2"})
            firm.add(ctm::table, {{ctm::ctmno, customer}, {ctm::ctmname, QString("客戶") + customer}});
        for (const char* item : {"G1", "G2", "G3"})
            firm.add(goods::table, {{goods::goodno, item}, {goods::goodname, QString("貨品") + item}});
        listed("C1", "G1", 0);
        listed("C1", "G2", 7);
        listed("C1", "G3", 0);
        sold("C1", "G1", Date(2026, 1, 1), 2);
        sold("C1", "G1", Date(2026, 1, 11), 1);
        // A second slip on the same day: its units count, but the day is still one buy, so the
        // preview shows 3 buys for four slips.
        sold("C1", "G1", Date(2026, 1, 11), 2);
        sold("C1", "G1", Date(2026, 1, 31), 4);
        sold("C1", "G2", Date(2026, 2, 1), 1);
        // 7 days over 1 unit is 7, just what is stored, so G2 must not be listed.
        sold("C1", "G2", Date(2026, 2, 8), 1);
        // A single day spans no time, so no figure can be worked out and the stored 0 stays.
        sold("C1", "G3", Date(2026, 2, 8), 5);
        // C2 has no goods list; were this sale counted for C1, there would be 6 units before the
        // last buy and not 5.
        sold("C2", "G1", Date(2026, 1, 2), 1);
        // Dated between C1's buys, so that deducting it would show: 30 days over 2 units would be
        // 15 and not 6.
        firm.add(obitem::table, {{obitem::tradeno, "R1"},
                                 {obitem::ctmno, "C1"},
                                 {obitem::goodno, "G1"},
                                 {obitem::tradedate, Date(2026, 1, 20)},
                                 {obitem::tradeqty, 3}});
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    void listed(const QString& customer, const QString& item, int days) {
        firm.add(cgitem::table, {{cgitem::ctmno, customer}, {cgitem::goodno, item}, {cgitem::useday, days}});
    }
    // Gives each sale a slip number of its own, so two sales on one day remain separate slips.
    void sold(const QString& customer, const QString& item, Date date, int quantity) {
        firm.add(opitem::table, {{opitem::tradeno, "S" + QString::number(++slips_)},
                                 {opitem::ctmno, customer},
                                 {opitem::goodno, item},
                                 {opitem::tradedate, date},
                                 {opitem::tradeqty, quantity}});
    }

    // Puts the preview's columns together line by line and passes over the blank lines, which have
    // no customer.
    QStringList previewed() {
        const QStringList customers = clerk.column("ctmno"), items = clerk.column("goodno"),
                          buys = clerk.column("buys"), before = clerk.column("oldday"), after = clerk.column("newday");
        QStringList rows;
        for (int line = 0; line < customers.size(); ++line)
            if (!customers[line].isEmpty())
                rows << QStringList{customers[line], items[line], buys[line], before[line], after[line]}.join(u' ');
        return rows;
    }

    // Sorted by customer and goods, so the expected order doesn't depend on the order of writing.
    QStringList stored() {
        QStringList rows;
        for (const Row& row : firm.store.fetch(from(cgitem::table).orderBy({cgitem::ctmno, cgitem::goodno})))
            rows << row[cgitem::goodno] + " " + row[cgitem::useday].toString();
        return rows;
    }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
    // Already 0 when the constructor's body runs, as members are initialised before it, so the
    // sales there can count on it.
    int slips_ = 0;
};

TEST_F(UnitDays, ThePreviewListsWhatChangesAndOnlyThatIsWrittenAndLogged) {
    clerk.open("gcalqty").keys("{Alt+V}");
    EXPECT_THAT(previewed(), ElementsAre("C1 G1 3 0.00 6.00"));
    clerk.photograph("gcalqty");
    // Two messages follow from the one key: the question with the number of changes, then the
    // report that they are done.
    clerk.expect("共 1 項客戶貨品之單位天數將變更,確定執行?", Answer::yes).expect("計算完畢,共 1 項").keys("{Alt+S}");
    EXPECT_THAT(stored(), ElementsAre("G1 6", "G2 7", "G3 0"));
    crtzrlog(firm.store);
    QStringList logged;
    for (const Row& row : firm.store.fetch(from(syszrlog::table).where(syszrlog::okmark == "單位天數")))
        logged << row[syszrlog::tradeno] + ": " + row[syszrlog::rem];
    // One entry for the one changed line, naming customer and goods, with the old and the new
    // figure.
    EXPECT_THAT(logged, ElementsAre("C1 G1: 0→6"));
    // Worked out again, nothing is left to change.
    clerk.expect("無需調整之資料").keys("{Alt+V}");
}

TEST_F(UnitDays, AChangeByAnotherWorkstationSinceThePreviewIsRefusedWhole) {
    clerk.open("gcalqty").keys("{Alt+V}");
    // Stands for the other workstation: G1 goes from the previewed 0 to 5 while the form is still
    // open.
    transacted(firm.store, [&] {
        firm.store.update(cgitem::table, {{cgitem::useday, Term(Decimal(5))}},
                          cgitem::ctmno == "C1" && cgitem::goodno == "G1");
    });
    clerk.expect("共 1 項客戶貨品之單位天數將變更,確定執行?", Answer::yes)
        .expect("客戶 C1 貨品 G1 之單位使用天數已被變更,請重新預覽")
        .keys("{Alt+S}");
    // The other workstation's 5 is kept and the 6 worked out before is not written.
    EXPECT_THAT(stored(), ElementsAre("G1 5", "G2 7", "G3 0"));
}

TEST_F(UnitDays, OnlyTheBuysOfThePeriodCount) {
    // The buy on 1 January falls out of the period along with its 2 units, so counting starts on
    // the 11th and 2 buys remain.
    clerk.open("gcalqty").fill("tradedate", firm.session.format(Date(2026, 1, 5))).keys("{Alt+V}");
    // 11th to 31st: 20 days over 3 units.
    EXPECT_THAT(previewed(), ElementsAre("C1 G1 2 0.00 6.67"));
}

} // namespace
} // namespace qnvex
