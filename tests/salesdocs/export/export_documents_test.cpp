// An export shipment's papers: the invoice made from the customer's order, in its currency, with its charges and
// deductions, and the packing list made from the invoice, carton range by carton range. Neither moves stock; each is
// held by what names it.

#include "core/numbering/numbering.h"
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/com.h"
#include "schema/tables/ctm.h"
#include "schema/tables/currency.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/iitem.h"
#include "schema/tables/incost.h"
#include "schema/tables/invoice.h"
#include "schema/tables/packing.h"
#include "schema/tables/paitem.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/supg.h"
#include "support/clerk.h"
#include "support/report_clerk.h"
#include "support/transacted.h"
#include "trade/forms.h"
#include "trade/kinds/exports.h"
#include "trade/kinds/kinds.h"
#include "trade/movements/linked_systems.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs {
namespace {

using testing::ElementsAre;

// The tests follow one shipment through its papers, partly by keystrokes in the forms and partly
// by saving documents directly, and read the store, the form's columns and the printed texts to
// check the result. An order made by the fixture feeds an invoice, whose lines are then packed
// into numbered carton ranges with weights and volume. Rounding gets close attention, because
// amounts are kept without decimals at factory settings while prices and rates have them. The last
// test needs no firm and checks the packing arithmetic by itself.
struct ExportDocuments : testing::Test {
    ExportDocuments() {
        firm.add(currency::table, {{currency::curtype, "USD"}, {currency::exrate, 30}});
        // C1 trades in dollars and C2 has no currency, which the period report later shows as a
        // blank currency at no rate.
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "太平洋貿易"}, {ctm::curtype, "USD"}});
        firm.add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::ctmname, "大西洋貿易"}});
        // One piece weighs 1.5 net and 2 gross, measures 0.01 and goes ten to a carton. The
        // packing totals below are 25 times these figures.
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "保溫杯"},
                                {goods::nw, Decimal::scaled(15, 1)},
                                {goods::gw, 2},
                                {goods::meas, Decimal::scaled(1, 2)},
                                {goods::pquan, 10}});
        order = trade::save(firm.session, trade::kinds::customerOrder(),
                            {Row(salc::table)
                                 .set(salc::datadate, firm.session.today())
                                 .set(salc::ctmno, "C1")
                                 .set(salc::curtype, "USD")
                                 .set(salc::exrate, 30),
                             {Row(sitem::table)
                                  .set(sitem::goodno, "G1")
                                  .set(sitem::tradeqty, 25)
                                  .set(sitem::saleprice, Decimal::scaled(35, 1))}})
                    .header[salc::salcno];
    }

    /// The number that the next invoice of the day gets, as the date style writes the day.
    QString nextNumber() { return Numbering(firm.session, Numbered::exportInvoice).preview(); }

    /// The texts of the shown document's print, previewed.
    QStringList printed() {
        // Clearing first makes the count below stand for this print alone.
        firm.outputs.clear();
        clerk.keys("{Alt+P}{Alt+V}");
        EXPECT_EQ(firm.outputs.size(), 1u);
        // The expectation above reports a failure but lets the test run on, so this guard keeps
        // the code below from reading an output that is not there.
        if (firm.outputs.empty())
            return {};
        // Pictures are written only when the environment variable names a folder; an ordinary run
        // leaves no files.
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            firm.outputs[0].savePng(folder + "/" + firm.outputs[0].report.layout + ".png");
        const QStringList texts = firm.outputs[0].texts();
        clerk.keys("{Esc}");
        return texts;
    }

    // The clerk is built on the firm, so the firm must be declared before it: members are
    // constructed in this order and destroyed in reverse.
    TestFirm firm;
    QString order;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    trade::registerForms(forms);
                    registerForms(forms);
                }};
};

TEST_F(ExportDocuments, AnInvoiceFromAnOrderAndItsPackingListInCartons) {
    const QString number = nextNumber();
    // The customer and the order number are filled first, then Alt+Q brings in the order's lines.
    clerk.open("invoice").keys("{Alt+A}").fill("ctmno", "C1").fill("salcno2", order).keys("{Alt+Q}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1"));
    EXPECT_EQ(clerk.text("curtype"), "USD");
    // A charge of 10 and a deduction of 2 are both typed as positive amounts; the deduction gets
    // its sign in the sum and in print.
    clerk.fill("aitem1", "FREIGHT").fill("amt1", "10").fill("pitem1", "DISCOUNT").fill("pamt1", "2");
    clerk.photograph().expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    const Row stored = *firm.store.first(from(invoice::table));
    EXPECT_EQ(stored[invoice::invono], number);
    // Amounts take the system's decimals, none at factory settings: 25 × 3.5 = 87.5 is 88, and worth 2640 at 30.
    EXPECT_EQ(stored[invoice::amount], 88);
    // 88 + 10 − 2 = 96. The home-currency amount on the next line leaves charges and deductions
    // out: 88 × 30 = 2640.
    EXPECT_EQ(stored[invoice::chaamt], 96);
    EXPECT_EQ(stored[invoice::oamount], 2640);
    const Row line = *firm.store.first(from(iitem::table));
    EXPECT_EQ(line[iitem::salcno], order);
    // The order's line carried no weight, so the 1.5 comes from the goods' own record.
    EXPECT_EQ(line[iitem::nw], Decimal::scaled(15, 1));
    // The fixture puts no stock on file, so any row here would have come from the invoice.
    EXPECT_FALSE(firm.store.any(from(dgoods::table)));
    EXPECT_THAT(printed(), testing::IsSupersetOf({"COMMERCIAL INVOICE", "C1 太平洋貿易", "FREIGHT:", "-2", "96"}));

    clerk.keys("{Esc}").open("packing").keys("{Alt+A}").fill("invono2", number).keys("{Alt+V}");
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    // 25 pieces at ten to a carton fill cartons 1 and 2, and the 5 left over go into carton 3,
    // which gets a range of its own.
    EXPECT_THAT(clerk.column("ctnno"), ElementsAre("1-2", "3"));
    clerk.photograph().expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_EQ(firm.store.value(packing::invono, from(packing::table)), number);
    const WorkTable cartons = firm.store.fetch(from(paitem::table).orderBy({paitem::line_no}));
    // The totals are worked out again from the stored lines, so they test what was saved rather
    // than what the form showed.
    const trade::kinds::PackedTotals packed = trade::kinds::packedTotals({cartons.begin(), cartons.end()});
    EXPECT_EQ(packed.cartons, 3);
    // 25 × 1.5 = 37.5 net. Likewise 25 × 2 = 50 gross and 25 × 0.01 = 0.25 in volume.
    EXPECT_EQ(packed.net, Decimal::scaled(375, 1));
    EXPECT_EQ(packed.gross, 50);
    EXPECT_EQ(packed.volume, Decimal::scaled(25, 2));
    EXPECT_THAT(printed(), testing::IsSupersetOf({"PACKING LIST", "1-2", "37.50", "50.00"}));

    // The packing list holds its invoice, and the invoice the order whose line it ships.
    clerk.keys("{Esc}").open("invoice").keys("{Alt+M}{Enter}");
    // The message names the packing list, yet the invoice's number fits: the two kinds are
    // numbered separately, and each paper is the first of its kind that day.
    clerk.expect(QString("此INVOICE已由PACKING %1 裝箱,無法刪除").arg(number)).keys("{Alt+D}");
    EXPECT_TRUE(firm.store.any(from(invoice::table)));
}

TEST_F(ExportDocuments, AnInvoiceNeedsItsCustomerAndAPackingListAnInvoiceOnFile) {
    // A goods line is entered while the customer stays blank, so the missing customer is what
    // stops the save.
    clerk.open("invoice").keys("{Alt+A}").keys("{F6}").fill("goodno", "G1").fill("tradeqty", "2");
    clerk.expect("未輸入客戶代號,故不可存檔").keys("{F3}");
    EXPECT_EQ(clerk.cursor(), "ctmno");
    clerk.expect("是否放棄", Answer::yes).keys("{F4}");

    // The document is built by hand and saved without the form, so the refusal must come from the
    // save itself. No invoice X9 is on file.
    trade::Document packingList{Row(packing::table)
                                    .set(packing::datadate, firm.session.today())
                                    .set(packing::ctmno, "C1")
                                    .set(packing::invono2, "X9"),
                                {Row(paitem::table).set(paitem::goodno, "G1").set(paitem::tradeqty, 1)}};
    EXPECT_THROW(trade::save(firm.session, trade::kinds::packingList(), packingList), Refusal);
    EXPECT_FALSE(firm.store.any(from(packing::table)));
}

/// Another workstation gives the invoice to another customer between the bring-in and the save of its packing list:
/// the packing list is refused, and nothing is stored.
TEST_F(ExportDocuments, APackingListIsRefusedWhenItsInvoiceWasGivenToAnotherCustomerMeanwhile) {
    const trade::Document shipped =
        trade::save(firm.session, trade::kinds::exportInvoice(),
                    {Row(invoice::table).set(invoice::datadate, firm.session.today()).set(invoice::ctmno, "C1"),
                     {Row(iitem::table).set(iitem::goodno, "G1").set(iitem::tradeqty, 5).set(iitem::pquan, 5)}});
    clerk.open("packing").keys("{Alt+A}").fill("invono2", shipped.header[invoice::invono]).keys("{Alt+V}");
    // The change starts from the document as saved and goes straight through the save, while the
    // clerk's form still holds the packing list brought in for C1.
    trade::Document edited = shipped;
    edited.header.set(invoice::ctmno, "C2");
    trade::save(firm.session, trade::kinds::exportInvoice(), edited);
    // The save compares the invoice as it is now, C2's, with the customer brought in earlier, C1,
    // and names both.
    clerk.expect(QString("INVOICE %1 的客戶為 C2,本單為 C1").arg(shipped.header[invoice::invono])).keys("{F3}");
    EXPECT_FALSE(firm.store.any(from(packing::table)));
}

/// The heading that the printed papers carry, and the brokers that the import cost sheets name.
TEST_F(ExportDocuments, TheirMastersKeepHeadingsAndBrokersAndABrokerInUseStays) {
    clerk.open("com")
        .keys("{Alt+A}E1{Enter}")
        .fill("title", "大同貿易股份有限公司")
        .fill("etitle", "TATUNG TRADING CO.");
    clerk.photograph().expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");
    EXPECT_EQ(firm.store.value(com::etitle, from(com::table)), "TATUNG TRADING CO.");

    clerk.keys("{Esc}").open("supg").keys("{Alt+A}B1{Enter}").fill("supname", "基隆報關行").fill("tel1", "02-2422");
    clerk.photograph().expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");
    EXPECT_EQ(firm.store.value(supg::supname, from(supg::table)), "基隆報關行");
    // The cost sheet is put in the store directly, as all that matters is that a row names broker
    // B1.
    firm.add(incost::table, {{incost::sgateno, "BL1"}, {incost::supno, "B1"}});
    clerk.expect("此報關行已由成本分攤單 BL1 使用,無法刪除").keys("{Alt+D}");
    EXPECT_TRUE(firm.store.any(from(supg::table)));
    // With the sheet gone nothing names the broker any more. The same key now leads to the
    // question whether to delete, where before it met the refusal.
    transacted(firm.store, [&] { firm.store.remove(incost::table, incost::sgateno == "BL1"); });
    clerk.expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    EXPECT_FALSE(firm.store.any(from(supg::table)));
}

/// The period's lines by customer and currency, each worth its invoice's rate in the home currency.
TEST_F(ExportDocuments, ThePeriodsExportLinesAddUpInTheHomeCurrency) {
    const Date day = firm.session.today();
    // Saves an invoice of one line for the day, with no charges or deductions, so that its worth
    // follows from quantity, price and rate.
    const auto invoiced = [&](const char* customer, const char* currency, Decimal rate, Decimal quantity,
                              Decimal price) {
        trade::save(
            firm.session, trade::kinds::exportInvoice(),
            {Row(invoice::table)
                 .set(invoice::datadate, day)
                 .set(invoice::ctmno, customer)
                 .set(invoice::curtype, currency)
                 .set(invoice::exrate, rate),
             {Row(iitem::table).set(iitem::goodno, "G1").set(iitem::tradeqty, quantity).set(iitem::saleprice, price)}});
    };
    invoiced("C1", "USD", Decimal::scaled(305, 1), 3, Decimal::scaled(333, 2));
    // No currency and a rate of 0: the amount counts as home currency already, 2 × 100 = 200,
    // instead of being multiplied down to nothing. With C1's 305 the report totals 505.
    invoiced("C2", "", 0, 2, 100);
    clerk.open("pdout").fill("datadate", firm.session.format(day)).fill("datadate_to", firm.session.format(day));
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1u);
    EXPECT_EQ(firm.outputs[0].report.layout, "rpdout");
    if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
        firm.outputs[0].savePng(folder + "/rpdout.png");
    // The two spaces in C2's row surround its empty currency.
    EXPECT_THAT(listed(firm.outputs[0].report.rows, {"ctmno", "curtype", "tradeqty"}),
                ElementsAre("C1 USD 3", "C2  2"));
    // 3 × 3.33 × 30.5 = 304.695, which rounds to 305; and 200 at no rate.
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"客戶: C1 太平洋貿易", "305", "200", "505"}));
    // The day after holds no invoices, and the report answers with a message instead of an empty
    // page.
    clerk.fill("datadate", firm.session.format(day.addDays(1)))
        .fill("datadate_to", firm.session.format(day.addDays(1)));
    clerk.expect("無資料").keys("{Alt+V}");
}

/// Lines whose amounts at the rate each round up add up to more than their invoice's home-currency amount, which is
/// their total at the rate, rounded once: each line shows its share of the invoice's, and the totals are the
/// invoices' own.
TEST_F(ExportDocuments, ThePeriodsHomeCurrencyTotalsAreTheInvoicesOwn) {
    const Date day = firm.session.today();
    std::vector<Row> lines;
    // Three identical lines, so any difference between their printed amounts can only come from
    // how the invoice's amount is shared out.
    for (const char* goods : {"G1", "G1", "G1"})
        lines.push_back(
            Row(iitem::table).set(iitem::goodno, goods).set(iitem::tradeqty, 1).set(iitem::saleprice, 1.03_d));
    const trade::Document saved = trade::save(firm.session, trade::kinds::exportInvoice(),
                                              {Row(invoice::table)
                                                   .set(invoice::datadate, day)
                                                   .set(invoice::ctmno, "C1")
                                                   .set(invoice::curtype, "USD")
                                                   .set(invoice::exrate, 30.5_d),
                                               lines});
    // Dollars without cents: 3 at 30.5 is 91.5, where each line's 31.415 would make 93.
    EXPECT_EQ(saved.header[invoice::oamount], 92);
    clerk.open("pdout").fill("datadate", firm.session.format(day)).fill("datadate_to", firm.session.format(day));
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1u);
    // The shares add up to 92. A third of it is 30.67, and the running totals 30.67, 61.33 and 92
    // round to 31, 61 and 92, whose steps are 31, 30 and 31.
    EXPECT_THAT(listed(firm.outputs[0].report.rows, {"home"}), ElementsAre("31", "30", "31"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("92"));
    // 93 would appear if the report summed lines converted separately.
    EXPECT_THAT(firm.outputs[0].texts(), testing::Not(testing::Contains("93")));
}

/// The sales slips and the material issues bring in the invoices that this program keeps, where no linked export
/// system has put its own files in the export-trade folder.
TEST_F(ExportDocuments, TheSlipsFindTheInvoicesKeptHereWithoutALinkedSystem) {
    const trade::Document shipped =
        trade::save(firm.session, trade::kinds::exportInvoice(),
                    {Row(invoice::table).set(invoice::datadate, firm.session.today()).set(invoice::ctmno, "C1"),
                     {Row(iitem::table).set(iitem::goodno, "G1").set(iitem::tradeqty, 5)}});
    const QString number = shipped.header[invoice::invono];
    // Without a number the call lists what is on file, here the one invoice saved above, because
    // the fixture makes an order but no invoice.
    EXPECT_EQ(trade::exportTradeRows(firm.session, invoice::table).size(), 1);
    // Given an invoice number, the same call returns that invoice's lines.
    EXPECT_THAT(listed(trade::exportTradeRows(firm.session, iitem::table, number), {"goodno", "tradeqty"}),
                ElementsAre("G1 5"));
    // An unknown number yields no rows rather than a refusal.
    EXPECT_TRUE(trade::exportTradeRows(firm.session, iitem::table, "X9").empty());
}

TEST(PackedLines, FillFullCartonsAndOneMoreWithWhatIsLeft) {
    const auto invoiced = [](int quantity, int perCarton) {
        return Row(iitem::table)
            .set(iitem::goodno, "G1")
            .set(iitem::tradeqty, quantity)
            .set(iitem::pquan, perCarton)
            .set(iitem::nw, 1);
    };
    // 20 pieces at ten fill two cartons exactly, with no empty third. In the second case numbering
    // runs on from one line to the next, and a line with 0 per carton goes whole into a single
    // carton, so 2 + 1 + 1 = 4. Fewer pieces than a carton holds still take one, and a quantity of
    // 0 takes none.
    const struct {
        std::vector<Row> lines;
        std::vector<QString> ranges;
        Decimal cartons;
    } cases[]{
        {{invoiced(20, 10)}, {"1-2"}, 2},
        {{invoiced(25, 10), invoiced(3, 0)}, {"1-2", "3", "4"}, 4},
        {{invoiced(4, 10)}, {"1"}, 1},
        {{invoiced(0, 10)}, {}, 0},
    };
    for (const auto& each : cases) {
        const std::vector<Row> packed = trade::kinds::packedLines(each.lines);
        std::vector<QString> ranges;
        Decimal quantity;
        for (const Row& range : packed) {
            ranges.push_back(range[paitem::ctnno]);
            quantity += range[paitem::tradeqty];
        }
        EXPECT_EQ(ranges, each.ranges);
        // Cartons are counted from the ranges, so "1-2" has to count as two although it is one
        // row.
        EXPECT_EQ(trade::kinds::packedTotals(packed).cartons, each.cartons);
        Decimal invoicedQuantity;
        for (const Row& line : each.lines)
            invoicedQuantity += line[iitem::tradeqty];
        // Packing may split a line but not lose or add pieces: in the second case 20 + 5 + 3 must
        // equal the invoiced 25 + 3.
        EXPECT_EQ(quantity, invoicedQuantity);
    }
}

} // namespace
} // namespace qnvex::salesdocs
