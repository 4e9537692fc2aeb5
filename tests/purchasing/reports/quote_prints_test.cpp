/*
 * Checks two prints of supplier quotations: "psquot", one supplier's quotation, and "pgsquot", the
 * quotes for one goods item from all suppliers within a period. The fixture stores quotations and
 * their lines directly, and a test opens a form, fills its boxes and calls preview() for a report
 * or expectNothing() for a refusal. Both helpers clear the recorded outputs first, so printed()
 * reads the latest run only.
 */
#include "masterdata/forms.h"
#include "purchasing/forms.h"
#include "schema/tables/goods.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/squot.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex::purchasing {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;

Date march(int day) {
    return {2026, 3, day};
}

/// S1 quoted G2 and G1 (twice, in tiers), S2 has a quotation without lines, and S3, who is not on file, quoted G1.
struct QuotePrints : testing::Test {
    QuotePrints() {
        firm.add(sup::table, {{sup::supno, "S1"}, {sup::supname, "大同五金行"}});
        firm.add(sup::table, {{sup::supno, "S2"}, {sup::supname, "永豐實業"}});
        // On file but without a quotation, which the first test needs for its refusal.
        firm.add(sup::table, {{sup::supno, "S4"}, {sup::supname, "新興行"}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "不鏽鋼螺絲"}, {goods::unit, "個"}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "止水帶"}});
        firm.add(squot::table, {{squot::supno, "S1"}, {squot::indate, march(1)}, {squot::rem, "含運費"}});
        firm.add(squot::table, {{squot::supno, "S2"}, {squot::indate, march(2)}});
        // Entered neither by goods nor by date, so the order seen in the prints cannot come from
        // the order of entry.
        line("S1", "G2", march(5), 1, 20);
        line("S1", "G1", march(20), 100, 9);
        line("S1", "G1", march(1), 1, 10);
        line("S3", "G1", march(10), 1, 11);
    }

    // The supplier's own goods number is made from ours, "M-G1" for G1, so the two can be told
    // apart in print.
    void line(const char* supplier, const char* goods, Date quoted, int batch, int price) {
        firm.add(sqitem::table, {{sqitem::supno, supplier},
                                 {sqitem::goodno, goods},
                                 {sqitem::datadate, quoted},
                                 {sqitem::maxqty, batch},
                                 {sqitem::saleprice, price},
                                 {sqitem::sgoodno, QString("M-") + goods}});
    }

    // Returns a reference into firm.outputs, which is valid until the next preview() or
    // expectNothing() clears them; a test has to finish with it before then.
    const RecordedOutput& preview() {
        firm.outputs.clear();
        clerk.photograph().keys("{Alt+V}");
        const RecordedOutput& output = firm.outputs.at(0);
        // With QNVEX_PICTURES set to a folder, the page is also saved there as a picture named
        // after its layout.
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            output.savePng(folder + "/" + output.report.layout + ".png");
        return output;
    }

    /// Each printed row as "supplier goods day", or without the goods for the report of one goods item.
    QStringList printed() {
        // A row without a goods column leaves the middle part empty, hence the two blanks in "S1
        // 1".
        QStringList lines;
        for (const Row& row : firm.outputs.at(0).report.rows)
            lines << QStringList{row[sqitem::supno], row.has(sqitem::goodno.name) ? row[sqitem::goodno] : "",
                                 QString::number(row[sqitem::datadate].day())}
                         .join(u' ');
        return lines;
    }

    // Expects the message box with this text on preview, and no report.
    void expectNothing(const QString& box) {
        firm.outputs.clear();
        clerk.expect(box).keys("{Alt+V}");
        EXPECT_THAT(firm.outputs, IsEmpty());
    }

    TestFirm firm;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    trade::registerForms(forms);
                    registerForms(forms);
                }};
};

TEST_F(QuotePrints, AQuotationPrintsItsLinesByGoodsForTheSupplierOnScreenOrAnother) {
    clerk.open("squot", {.key = "S1"}).click("prnbtn");
    EXPECT_EQ(clerk.formName(), "psquot");
    EXPECT_EQ(clerk.text("supno"), "S1");
    EXPECT_EQ(clerk.text("supname"), "大同五金行");
    const RecordedOutput& output = preview();
    EXPECT_EQ(output.report.layout, "rpsquot");
    // By goods, then by date: G1 of 3/1 and 3/20 come before G2 of 3/5.
    EXPECT_THAT(printed(), ElementsAre("S1 G1 1", "S1 G1 20", "S1 G2 5"));
    EXPECT_THAT(output.texts(), IsSupersetOf({"S1 大同五金行", "含運費", "不鏽鋼螺絲", "M-G1", "9.00"}));
    EXPECT_EQ(output.report.variables.at("dIndate"), Value(march(1)));

    // A quotation without lines prints nothing; a supplier without a quotation is refused.
    clerk.fill("supno", "S2");
    expectNothing("無資料");
    // The message appears as soon as the supplier is filled in, without a preview.
    clerk.expect("此資料不在檔內").fill("supno", "S4");
    // The print form was opened from the quotation, and closing it leads back there.
    clerk.keys("{Esc}");
    EXPECT_EQ(clerk.formName(), "squot");

    clerk.open("psquot", {.key = "S1"}, Rights().without(Right::prices));
    EXPECT_THAT(preview().texts(), Not(Contains("9.00")));
    // The rows themselves carry no prices, so the sum is 0 where it would be 10 + 9 + 20 = 39.
    EXPECT_EQ(firm.outputs[0].report.rows.sum(sqitem::saleprice), 0);
}

TEST_F(QuotePrints, TheGoodsReportListsEverySuppliersQuotesOldestFirstWithinBothDates) {
    clerk.open("pgsquot");
    EXPECT_EQ(clerk.text("datadate"), firm.session.format(march(1)));
    // The proposed period spans the quotes on file, from 3/1 to 3/20.
    EXPECT_EQ(clerk.text("datadate_to"), firm.session.format(march(20)));
    // No goods item has been chosen yet, so there is nothing to list.
    expectNothing("無此查詢資料");

    clerk.fill("goodno", "G1").fill("datadate_to", firm.session.format(march(10)));
    EXPECT_EQ(clerk.text("goodname"), "不鏽鋼螺絲");
    const RecordedOutput& output = preview();
    EXPECT_EQ(output.report.layout, "rpgsquot");
    // Both quotes lie exactly on a bound, 3/1 and 3/10, and are included; S1's second tier of 3/20
    // is not. S3 is listed though it is not on file as a supplier.
    EXPECT_THAT(printed(), ElementsAre("S1  1", "S3  10"));
    EXPECT_EQ(output.report.variables.at("lcGoodname"), Value("不鏽鋼螺絲"));
    EXPECT_THAT(output.texts(), IsSupersetOf({"不鏽鋼螺絲", "S1 大同五金行", "11.00"}));

    // The period falls between the G1 quotes of 3/10 and 3/20.
    clerk.fill("datadate", firm.session.format(march(11))).fill("datadate_to", firm.session.format(march(19)));
    expectNothing("無此查詢資料");
}

} // namespace
} // namespace qnvex::purchasing
