/*
 * Checks the batch change of goods prices from its arithmetic up to its form. A preview lists each
 * price that would change with its old and new value, and applying it writes exactly those lines
 * and logs them per goods item. The form tests go through the clerk, the rounding test calls the
 * calculation alone, and the last test calls preview and apply directly while the disk fails.
 * Preview must come before apply, because apply compares the old prices in the preview with the
 * stored ones and writes nothing if one differs.
 */
#include "core/session/activity_log.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "masterdata/goods/price_adjustment.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/failing_disk.h"
#include "support/transacted.h"

#include <QCoreApplication>
#include <QFile>
#include <gmock/gmock.h>

namespace qnvex::masterdata {
namespace {

using testing::ElementsAre;

/// Prices in two decimals; the goods:
///   A1 K1 V1  list 100,   lowest 80, standard cost 70, dealer level 1 95
///   A2 K1 V2  list 33.33, no lowest price
///   A3 K2 V1  list 250
///   B1 K1 V1  list 19.99
struct PriceAdjustments : testing::Test {
    // The store is replaced before any row is added; rows added earlier would stay behind in the
    // store that the firm started with.
    PriceAdjustments() {
        // On a file, which the failing disk lies under.
        const QString path = firm.folder.filePath("goods.sqlite");
        // The empty database is expected beside the test program, so a build has to put it there.
        QFile::copy(QCoreApplication::applicationDirPath() + "/empty.sqlite", path);
        firm.store = Store::open(path);
        // Without the log setting there would be nothing for logged() to find; dealer prices are
        // switched on for the test that changes dealer level 1.
        firm.settings.set(setting::activityLog, true);
        firm.settings.set(setting::dealerPrices, true);
        for (const char* category : {"K1", "K2"})
            firm.add(kind::table, {{kind::kindno, category}});
        for (const char* supplier : {"V1", "V2"})
            firm.add(sup::table, {{sup::supno, supplier}});
        item("A1", "K1", "V1", 100, {{goods::limitprice, 80}, {goods::scost, 70}, {goods::listprice1, 95}});
        item("A2", "K1", "V2", 33.33_d);
        item("A3", "K2", "V1", 250);
        item("B1", "K1", "V1", 19.99_d);
    }

    // Takes the extra columns by value, as the common ones are appended to that list before the
    // row is added.
    void item(const char* code, const char* category, const char* supplier, const Decimal& price,
              std::vector<std::pair<ColumnDef, Value>> more = {}) {
        more.insert(more.end(), {{goods::goodno, code},
                                 {goods::goodname, QString("貨品") + code},
                                 {goods::kindno, category},
                                 {goods::supno, supplier},
                                 {goods::listprice, price}});
        firm.add(goods::table, more);
    }

    // One line for each goods item in code order, such as "A1 100 80". The numbers are written
    // without padding, unlike the grid's 100.00, and a price that was not given reads 0.
    QStringList prices(const std::vector<Column<Decimal>>& columns = {goods::listprice, goods::limitprice}) {
        QStringList listed;
        for (const Row& item : firm.store.fetch(from(goods::table).orderBy({goods::goodno}))) {
            QStringList cells{item[goods::goodno]};
            for (const auto& column : columns)
                cells << item[column].toString();
            listed << cells.join(u' ');
        }
        return listed;
    }

    /// The preview's lines as the grid shows them, in the price decimals.
    QStringList previewed() {
        // Each column is read separately and the cells are joined by their line number, so the
        // four lists have to be equally long.
        const QStringList codes = clerk.column("goodno"), columns = clerk.column("pricename"),
                          before = clerk.column("oldprice"), after = clerk.column("newprice");
        QStringList rows;
        // The grid can hold a line without a goods code, which is no change and is left out; an
        // empty preview therefore gives an empty list.
        for (int line = 0; line < codes.size(); ++line)
            if (!codes[line].isEmpty())
                rows << QStringList{codes[line], columns[line], before[line], after[line]}.join(u' ');
        return rows;
    }

    /// The log's rows of the changes, each goods item with its old and new prices.
    QStringList logged() {
        crtzrlog(firm.store);
        QStringList rows;
        // Row id order is the order of writing. One log row holds all changes of a goods item, so
        // two changed prices of A1 give one entry here.
        for (const Row& row :
             firm.store.fetch(from(syszrlog::table)
                                  .where(syszrlog::sysname == "貨品單價整批調整處理" && syszrlog::okmark == "單價調整")
                                  .orderBy({rowId(syszrlog::table)})))
            rows << row[syszrlog::tradeno] + ": " + row[syszrlog::rem];
        return rows;
    }

    // Declared first so that it is in place when the constructor opens the store on its file, and
    // is destroyed after the firm that uses it.
    FailingDisk disk;
    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(PriceAdjustments, ThePreviewShowsWhatChangesAndOnlyThatIsWrittenAndLogged) {
    clerk.open("adjgoodprice").photograph();
    EXPECT_EQ(clerk.form().get(logicalColumn("adj_listprice")), true);
    // Nothing has been previewed yet, so there is nothing to confirm.
    EXPECT_FALSE(clerk.canUse("okbtn"));
    // K1 of A1 to A3, list and lowest price up 10 %, to the dollar: 110, 88; 36.663 makes 37; A2's 0 stays.
    clerk.fill("goodno_to", "A3").fill("kindno", "K1").click("adj_limitprice").fill("adjvalue", "10");
    clerk.click("previewbtn").photograph();
    // A3 is within the code range but belongs to K2; B1 belongs to K1 but lies beyond A3.
    EXPECT_THAT(previewed(),
                ElementsAre("A1 標準售價 100.00 110.00", "A1 最低成交價 80.00 88.00", "A2 標準售價 33.33 37.00"));
    EXPECT_THAT(prices(), ElementsAre("A1 100 80", "A2 33.33 0", "A3 250 0", "B1 19.99 0"));

    // Both messages belong to the one click: the question first, then the result. A1 counts once
    // as goods but twice as prices.
    clerk.expect("共 2 項貨品、3 個單價將調整,確定執行?", Answer::yes).expect("調整完畢,共 2 項貨品").click("okbtn");
    EXPECT_THAT(prices(), ElementsAre("A1 110 88", "A2 37 0", "A3 250 0", "B1 19.99 0"));
    EXPECT_THAT(logged(), ElementsAre("A1: 標準售價 100→110; 最低成交價 80→88", "A2: 標準售價 33.33→37"));
    // The preview is emptied once written, so a second click cannot raise the same prices again.
    EXPECT_TRUE(previewed().isEmpty());

    // An amount off supplier V1's standard cost and dealer price, to ten dollars rounded down: 70 - 3 = 67 makes 60,
    // 95 - 3 = 92 makes 90; only A1 has either.
    clerk.fill("goodno_to", "B1").fill("kindno", "").fill("supno", "V1");
    // The boxes toggle. List and lowest price are still ticked from the first round and are
    // switched off here, cost and dealer price on.
    clerk.click("adj_listprice").click("adj_limitprice").click("adj_scost").click("adj_listprice1");
    // The choice needs the focus before a digit can pick its entry; here 2 changes by an amount,
    // and the two lines below choose rounding down and tens.
    clerk.run([&] { clerk.form().moveTo("adjtype"); }).keys("2");
    clerk.run([&] { clerk.form().moveTo("roundtype"); }).keys("3");
    clerk.run([&] { clerk.form().moveTo("roundunit"); }).keys("3");
    // Previewed as every form previews.
    clerk.fill("adjvalue", "-3").keys("{Alt+V}");
    EXPECT_THAT(previewed(), ElementsAre("A1 標準成本 70.00 60.00", "A1 盤商價1 95.00 90.00"));
    // Cancelled, nothing changes.
    clerk.expect("共 1 項貨品、2 個單價將調整,確定執行?", Answer::no).click("okbtn");
    EXPECT_THAT(prices({goods::scost, goods::listprice1}), ElementsAre("A1 70 95", "A2 0 0", "A3 0 0", "B1 0 0"));
}

TEST_F(PriceAdjustments, ALowerPriceThanNothingAndAStalePreviewAreRefusedWhole) {
    clerk.open("adjgoodprice").click("adj_limitprice");
    clerk.run([&] { clerk.form().moveTo("adjtype"); }).keys("2");
    // The lowest price of A1 would become 80 - 85 = -5. Its list price would still be 15, yet the
    // whole preview is refused, not just the one line.
    clerk.fill("adjvalue", "-85").expect("貨品 A1 之最低成交價調整後小於零,無法調整").click("previewbtn");
    EXPECT_TRUE(previewed().isEmpty());

    // Five dollars up and rounded to the dollar: 33.33 gives 38.33 and so 38, 19.99 gives 24.99
    // and so 25. Missing lowest prices stay out.
    clerk.fill("adjvalue", "5").click("previewbtn");
    EXPECT_THAT(previewed(),
                ElementsAre("A1 標準售價 100.00 105.00", "A1 最低成交價 80.00 85.00", "A2 標準售價 33.33 38.00",
                            "A3 標準售價 250.00 255.00", "B1 標準售價 19.99 25.00"));
    // Another workstation changes A3 meanwhile: the preview no longer says what would happen, and nothing is written.
    transacted(firm.store, [&] { firm.store.update(goods::table, {{goods::listprice, 260}}, goods::goodno == "A3"); });
    // The clash is found after the question has been answered with yes. A1 and A2 come before A3,
    // yet they too must keep their prices, and the log stays empty.
    clerk.expect("共 4 項貨品、5 個單價將調整,確定執行?", Answer::yes)
        .expect("貨品 A3 之標準售價已被變更,請重新預覽")
        .click("okbtn");
    EXPECT_THAT(prices(), ElementsAre("A1 100 80", "A2 33.33 0", "A3 260 0", "B1 19.99 0"));
    EXPECT_TRUE(logged().isEmpty());
}

TEST(PriceAdjustment, RoundsTheChangedPriceToMultiplesOfItsUnit) {
    using By = PriceAdjustment::By;
    using Rounding = PriceAdjustment::Rounding;
    struct Case {
        By by;
        Decimal value;
        Rounding rounding;
        Decimal unit;
        Decimal price;
        Decimal expected;
    };
    // The price is changed first and the result then rounded to a whole number of units. For 250
    // less 15 % in tens, 212.5 is 21.25 units, which makes 21 and so 210; 1030 in hundreds is 10.3
    // units, rounded up to 11 and so 1100.
    const Case cases[]{
        {By::percent, 10, Rounding::halfUp, 1, 33.33_d, 37}, // 36.663
        {By::percent, 10, Rounding::down, 1, 33.33_d, 36},   // 36.663
        {By::percent, 10, Rounding::up, 1, 30.01_d, 34},     // 33.011
        {By::percent, 10, Rounding::halfUp, 0.01_d, 33.33_d, 36.66_d},
        {By::percent, -15, Rounding::halfUp, 10, 250, 210}, // 212.5
        {By::amount, 0.5_d, Rounding::halfUp, 1, 12, 13},   // 12.5, half away from zero
        {By::amount, 0.5_d, Rounding::down, 1, 12, 12},
        {By::amount, 5, Rounding::halfUp, 0.01_d, 19.99_d, 24.99_d},
        {By::amount, 5, Rounding::halfUp, 1, 0, 0},      // no price stays none
        {By::percent, 3, Rounding::up, 100, 1000, 1100}, // 1030
    };
    for (const Case& each : cases) {
        // No columns are given: adjusted() works on the single price it is handed.
        const PriceAdjustment change{.by = each.by, .value = each.value, .rounding = each.rounding, .unit = each.unit};
        EXPECT_EQ(change.adjusted(each.price), each.expected)
            << qPrintable(each.price.toString()) << " by " << qPrintable(each.value.toString());
    }
}

/// Whichever write of the change fails, the goods keep every old price.
TEST_F(PriceAdjustments, AFailedWriteLeavesEveryPriceAsItWas) {
    // Kind of change, rounding and unit are left at their defaults, which the final prices show to
    // be a percentage in whole dollars.
    const PriceAdjustment change{.columns = {{goods::listprice, "標準售價"}, {goods::limitprice, "最低成交價"}},
                                 .value = 10};
    // The empty filter takes in all goods: two lines for A1 and one each for A2, A3 and B1.
    const WorkTable shown = previewAdjustment(firm.store, {}, change);
    ASSERT_EQ(shown.size(), 5);
    const QStringList before = prices();
    size_t operation = 0;
    // Every round lets the fault strike one disk operation later. The loop ends with the first
    // round whose fault lies beyond the last operation, as then the write succeeds.
    for (;; ++operation) {
        disk.failAt(operation, FailingDisk::Fault::once);
        bool written = false;
        try {
            applyAdjustment(firm.session, shown, "貨品單價整批調整處理");
            written = true;
        } catch (const Error&) {
        }
        // Mended before the prices are read, or the check itself could run into the fault.
        disk.mend();
        if (written)
            break;
        // Unchanged prices also keep the preview valid, so the next round can apply the same
        // lines.
        ASSERT_EQ(prices(), before) << "at operation " << operation;
    }
    // At least operations 0, 1 and 2 must have failed; otherwise the loop would have proved
    // little, for instance if the faults did not reach the store.
    EXPECT_GT(operation, 2u);
    EXPECT_THAT(prices(), ElementsAre("A1 110 88", "A2 37 0", "A3 275 0", "B1 22 0"));
}

} // namespace
} // namespace qnvex::masterdata
