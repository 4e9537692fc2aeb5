#include "core/settings/modules.h"
#include "core/settings/prices.h"
#include "core/settings/report_formats.h"
#include "core/settings/system.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "support/report_clerk.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// T1 (two lines) and the fee line T3 of customer A1, T2 of A10 a year later, and H1 carried forward. G1 comes from
/// supplier P2, G2 from P1; the dates print month first.
struct CustomerSales : ReportClerk {
    CustomerSales() {
        firm.settings.set(setting::historyTables, true);
        firm.settings.set(setting::dateStyle, 1);
        for (const QString code : {"A1", "A10"})
            add(ctm::table, {{"ctmno", code}, {"ctmname", "客戶" + code}});
        add(goods::table, {{"goodno", "G1"}, {"goodname", "貨品一"}, {"supno", "P2"}});
        add(goods::table, {{"goodno", "G2"}, {"goodname", "貨品二"}, {"supno", "P1"}});
        slip(outp::table, "T1", "A1", Date(2024, 2, 1), 5);
        line(opitem::table, "T1", "A1", "G1", Date(2024, 2, 1));
        line(opitem::table, "T1", "A1", "G2", Date(2024, 2, 1),
             {{"calfun", "nA*nB"}, {"pquan1", 2.5_d}, {"pquan2", 4}});
        slip(outp::table, "T2", "A10", Date(2025, 1, 5), 3);
        line(opitem::table, "T2", "A10", "G2", Date(2025, 1, 5));
        slip(outp::table, "T3", "A1", Date(2024, 6, 1), 0);
        line(opitem::table, "T3", "A1", "G1", Date(2024, 6, 1), {{"wkmark", 1}});
        slip(houtp::table, "H1", "A1", Date(2024, 3, 1), 1);
        line(hopitem::table, "H1", "A1", "G1", Date(2024, 3, 1));
        clerk.open("pdayoc");
    }

    void slip(const TableDef& table, const QString& number, const QString& customer, Date date, int tax) {
        add(table, {{"tradeno", number},
                    {"ctmno", customer},
                    {"tradedate", date},
                    {"tax", tax},
                    {"salesno", "S1"},
                    {"recpno", "AB" + number}});
    }

    void line(const TableDef& table, const QString& number, const QString& customer, const QString& goods, Date date,
              Values also = {}) {
        Values values{{"tradeno", number}, {"ctmno", customer}, {"goodno", goods}, {"tradedate", date},
                      {"tradeqty", 1},     {"saleprice", 10},   {"pkno", ++lines}};
        values.insert(values.end(), also.begin(), also.end());
        add(table, values);
    }

    int lines = 0;
    const std::vector<Name> columns{"tradeno", "goodno", "tax"};
};

TEST_F(CustomerSales, ListsEveryCustomerByDateOrOneWholeCodeWithEachSlipsTaxOnce) {
    EXPECT_EQ(clerk.text("tradedate"), "02/01/2024");
    EXPECT_THAT(previewed("rpdayoc", {"tradeno", "goodno", "tax", "frecpno"}),
                ElementsAre("T1 G1 0 ABT1", "T1 G2 5 ABT1", "H1 G1 1 ABH1", "T3 G1 0 ABT3", "T2 G2 3 ABT2"));
    clerk.fill("ctmno", "A1");
    EXPECT_EQ(clerk.text("ctmname"), "客戶A1");
    EXPECT_THAT(previewed("rpdayoc", columns), ElementsAre("T1 G1 0", "T1 G2 5", "H1 G1 1", "T3 G1 0"));
    clerk.click("history");
    EXPECT_THAT(previewed("rpdayoc", columns), ElementsAre("T1 G1 0", "T1 G2 5", "T3 G1 0"));
}

// The same lines by region: A10 lies in region N, A1 in none; a region's lines are the customers' lines there.
TEST_F(CustomerSales, TheCurrencyColumnStandsWhereALineListedIsInAnotherCurrency) {
    EXPECT_FALSE(shows("rpdayoc", "幣別"));
    slip(houtp::table, "H2", "A10", Date(2024, 4, 1), 0);
    line(hopitem::table, "H2", "A10", "G2", Date(2024, 4, 1), {{"exrate", 30.5_d}});
    EXPECT_TRUE(shows("rpdayoc", "幣別"));
    clerk.fill("ctmno", "A1");
    EXPECT_FALSE(shows("rpdayoc", "幣別"));
    clerk.fill("ctmno", "").click("history");
    EXPECT_FALSE(shows("rpdayoc", "幣別"));
    clerk.click("history").click("bysupplier");
    EXPECT_TRUE(shows("rpdayocs", "幣別"));
}

TEST_F(CustomerSales, ByRegionTheLinesAreTheCustomersLinesUnderTheirRegions) {
    transacted(firm.store, [&] { firm.store.update(ctm::table, {{ctm::placeno, "N"}}, ctm::ctmno == "A10"); });
    const QStringList every = previewed("rpdayoc", {"tradeno", "goodno", "tax"});
    clerk.open("pdayopl").fill("tradedate", "01/01/2024").fill("tradedate_to", "12/31/2025");
    const QStringList byRegion = previewed("rpdayopl", {"placeno", "tradeno", "goodno", "tax"});
    EXPECT_THAT(byRegion, ElementsAre(" T1 G1 0", " T1 G2 5", " H1 G1 1", " T3 G1 0", "N T2 G2 3"));
    EXPECT_EQ(byRegion.size(), every.size());
    // Each region's total says whose it is, below its customers' own.
    const QStringList printed = firm.outputs.at(0).texts();
    const auto at = [&](const QString& text) { return printed.indexOf(text); };
    EXPECT_LT(at("A1 小計"), at("區域別 (未設定) 小計"));
    EXPECT_LT(at("區域別 (未設定) 小計"), at("區域別: N"));
    EXPECT_LT(at("A10 小計"), at("區域別 N 小計"));
    clerk.fill("placeno", "N");
    EXPECT_THAT(previewed("rpdayopl", {"ctmno", "tradeno"}), ElementsAre("A10 T2"));
    clerk.fill("placeno", "").click("history");
    EXPECT_THAT(previewed("rpdayopl", {"tradeno"}), ElementsAre("T1", "T1", "T3", "T2"));
}

// T4 names A5, who is not on file: over every customer, it stands among those of no region, by its code. The pages,
// laid out from the lines a region at a time, are those of the lines gathered whole, to every subtotal and the total.
TEST_F(CustomerSales, ByRegionALineOfACustomerNotOnFileHasNoRegionAndThePagesAreThoseOfTheLinesGathered) {
    transacted(firm.store, [&] { firm.store.update(ctm::table, {{ctm::placeno, "N"}}, ctm::ctmno == "A10"); });
    slip(outp::table, "T4", "A5", Date(2024, 4, 1), 2);
    line(opitem::table, "T4", "A5", "G1", Date(2024, 4, 1));
    clerk.open("pdayopl").fill("tradedate", "01/01/2024").fill("tradedate_to", "12/31/2025");
    clerk.fill("ctmno", "").fill("ctmno_to", "");
    EXPECT_THAT(previewed("rpdayopl", {"placeno", "ctmno", "tradeno", "tax"}),
                ElementsAre(" A1 T1 0", " A1 T1 5", " A1 H1 1", " A1 T3 0", " A5 T4 2", "N A10 T2 3"));
    const RecordedOutput& streamed = firm.outputs.at(0);
    const RecordedOutput gathered{streamed.report, layOut(firm.session, streamed.report)};
    EXPECT_EQ(streamed.texts(), gathered.texts());
    EXPECT_THAT(streamed.texts(), testing::IsSupersetOf({"A5 小計", "區域別 (未設定) 小計", "區域別 N 小計"}));
    // Up to a region before N, A10's line is left out rather than taken for one of no region.
    clerk.fill("placeno_to", "M");
    EXPECT_THAT(previewed("rpdayopl", {"placeno", "ctmno", "tradeno"}),
                ElementsAre(" A1 T1", " A1 T1", " A1 H1", " A1 T3", " A5 T4"));
}

// A long history is no default: these lists open on this month, as the period lists of the lots and the expected
// receivables do.
TEST_F(CustomerSales, TheSalesByRegionAndTheSalespeoplesReturnsOpenOnThisMonth) {
    const Date month = firm.session.today().firstOfMonth();
    for (const QString form : {"pdayopl", "psaledob"}) {
        SCOPED_TRACE(form.toStdString());
        clerk.open(form);
        EXPECT_EQ(clerk.text("tradedate"), month.toQDate().toString("MM/dd/yyyy"));
        EXPECT_EQ(clerk.text("tradedate_to"), month.lastOfMonth().toQDate().toString("MM/dd/yyyy"));
    }
}

// A1 bought on 2/1 and 6/1 of 2024, and on 3/1 by a slip carried forward; A10 on 1/5 of 2025; A2 never.
TEST_F(CustomerSales, CustomersWithoutSalesInAPeriodShowTheirLatestSaleBeforeIt) {
    add(ctm::table, {{"ctmno", "A2"}, {"ctmname", "客戶A2"}});
    // A carry-forward's opening slip, which holds only A2's points, is no sale.
    add(outp::table, {{"tradeno", "P1"}, {"ctmno", "A2"}, {"tradedate", Date(2024, 6, 30)}, {"hmark", 1}});
    const auto inactive = [&](const QString& from, const QString& to) {
        clerk.fill("tradedate", from).fill("tradedate_to", to);
        return previewed("rpunctm", {"ctmno", "lastdate"});
    };
    clerk.open("punctm").fill("ctmno", "").fill("ctmno_to", "");
    EXPECT_THAT(inactive("03/01/2024", "05/31/2024"), ElementsAre("A10 ", "A2 "));
    EXPECT_THAT(inactive("07/01/2024", "12/31/2024"), ElementsAre("A1 2024-06-01", "A10 ", "A2 "));
    EXPECT_THAT(inactive("02/01/2025", "12/31/2025"), ElementsAre("A1 2024-06-01", "A10 2025-01-05", "A2 "));
    clerk.click("history");
    EXPECT_THAT(inactive("03/01/2024", "05/31/2024"), ElementsAre("A1 2024-02-01", "A10 ", "A2 "));
}

TEST_F(CustomerSales, ByMainSupplierEachSlipsTaxStandsOnItsLastLineAsPrinted) {
    clerk.click("bysupplier");
    EXPECT_THAT(previewed("rpdayocs", {"supno", "tradeno", "goodno", "tax"}),
                ElementsAre("P1 T1 G2 0", "P1 T2 G2 3", "P2 T1 G1 5", "P2 H1 G1 1", "P2 T3 G1 0"));
}

TEST_F(CustomerSales, FeeLinesAndFormulasFollowTheSettings) {
    EXPECT_THAT(previewed("rpdayoc", {"tradeno", "calfun"}), ElementsAre("T1 ", "T1 nA*nB", "H1 ", "T3 ", "T2 "));
    firm.settings.set(setting::processingFees, true);
    firm.settings.set(setting::quantityEntryWindow, 1);
    EXPECT_THAT(previewed("rpdayoc", {"tradeno", "calfun"}), ElementsAre("T1 ", "T1 3*4", "H1 ", "T2 "));
}

} // namespace
} // namespace qnvex::reports
