/*
 * Checks that statements which hide settled documents print how many they left out and for what
 * amount, and that the month's totals still cover them. The fixture stores the same documents for
 * a customer and a supplier straight into the tables, bypassing the entry forms, and a scripted
 * clerk then previews the statement forms. The main test is a table of forms, settings and
 * expected figures, tied together by one sum: what is listed plus what is left out equals the
 * month's amount. The remaining tests look at the detailed statement's counts and at amounts in a
 * foreign currency.
 */
#include "accounts/forms.h"
#include "core/settings/output.h"
#include "core/settings/printing.h"
#include "core/settings/report_formats.h"
#include "core/settings/sizes_and_colours.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sig.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::accounts {
namespace {

using testing::Contains;

/// One customer's month and one supplier's, the same figures on both sides, tax added at 5%, amounts whole:
///
///     document  month  amount  tax  total  paid
///     S0 / P0   1302      500   25    525     0   brought forward
///     S1 / P1   1303      761   38    799     0   open
///     S2 / P2   1303     1000   50   1050  1050   settled: not listed
///     B1        1303      100    5    105         open return
///     B2        1303      200   10    210         offset return
///
/// The customer's statements total every slip of the month and its open returns: 761 + 1000 − 100 = 1,661, tax 83,
/// received 1,050. The supplier's by lines totals every return too: 1,461, tax 73, paid 1,050.
struct LeftOutLine : testing::Test {
    // Describes a slip or a return alike; enter() decides from the header table which fields it
    // uses. The entries are initialised by position, so the order of the fields matters: a return
    // has to give 0 for paid in order to reach paymark, and a foreign slip gives both to reach the
    // rate.
    struct Document {
        QString number;
        QString month;
        Date date;
        Decimal amount;
        Decimal tax;
        Decimal paid = 0;
        int paymark = 0; // a return's
        Decimal rate = 1;
    };

    // Decimals are set to 0 because the expected figures are whole amounts, 338 for a slip of
    // 338.25 among them.
    LeftOutLine() {
        firm.settings.set(setting::amountDecimals, 0);
        firm.settings.set(setting::quantityDecimals, 0);
        firm.settings.set(setting::priceDecimals, 0);
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "大安水電行"}});
        firm.add(sup::table, {{sup::supno, "V1"}, {sup::supname, "大同五金"}});
        firm.add(goods::table, {{goods::goodno, "A01"}, {goods::goodname, "螺絲"}});
        const std::vector<Document> slips{{"0", "1302", {2024, 2, 20}, 500, 25},
                                          {"1", "1303", {2024, 3, 5}, 761, 38},
                                          {"2", "1303", {2024, 3, 10}, 1000, 50, 1050}};
        // The last figure is the paymark: 1 for the open return, 2 for the offset one.
        const std::vector<Document> returns{{"B1", "1303", {2024, 3, 15}, 100, 5, 0, 1},
                                            {"B2", "1303", {2024, 3, 20}, 200, 10, 0, 2}};
        for (const Document& slip : slips) {
            // The prefix tells the two sides apart, S for the customer's slips and P for the
            // supplier's; all other figures are shared, so the two sides can differ only in how
            // their statements treat them.
            enter(outp::table, opitem::table, outp::ctmno, "C1", "S" + slip.number, slip);
            enter(inp::table, ipitem::table, inp::supno, "V1", "P" + slip.number, slip);
        }
        for (const Document& returned : returns) {
            // Only the name of the partner column is used, so the column of the slip table serves
            // for the return table too. Both sides can share the numbers B1 and B2 because they
            // are stored in separate tables.
            enter(outback::table, obitem::table, outp::ctmno, "C1", returned.number, returned);
            enter(inpback::table, ibitem::table, inp::supno, "V1", returned.number, returned);
        }
    }

    /// A document of one line, with the figures that its save and write-offs would have left.
    void enter(const TableDef& headers, const TableDef& lines, const Column<QString>& partner, const QString& code,
               const QString& number, const Document& document) {
        // Values are set by column name rather than by typed column, which lets one function fill
        // four pairs of tables. The quantity is 1, so the line's price equals the document's
        // amount before tax.
        Row line(lines);
        line.setValue("tradeno", number)
            .setValue("tradedate", document.date)
            .setValue(partner.name, code)
            .setValue("goodno", "A01")
            .setValue("tradeqty", 1)
            .setValue("saleprice", document.amount)
            .setValue("exrate", document.rate);
        transacted(firm.store, [&] { firm.store.insert(lines, line); });
        Row header(headers);
        const Decimal total = document.amount + document.tax;
        header.setValue("tradeno", number)
            .setValue("tradedate", document.date)
            .setValue("monthsec", document.month)
            .setValue(partner.name, code)
            .setValue("taxmark", 1)
            .setValue("amount", document.amount)
            .setValue("tax", document.tax)
            .setValue("tamount", total)
            .setValue("curtype", document.rate == 1 ? "" : "USD")
            .setValue("exrate", document.rate);
        // Only some header tables have these columns. Dropping the first letter gives the column
        // to convert, so oamount is amount times the rate: 10.25 × 33 = 338.25, not rounded here.
        // At a rate of 1 the two are equal.
        for (const char* home : {"oamount", "otax", "otamount"})
            if (header.has(home))
                header.setValue(home, header.value(QString(home).mid(1)).toDecimal() * document.rate);
        // Having a paymark column is what tells a return from a slip. For a slip the open rest and
        // the mark follow from what was paid: S2 with 1050 paid of 1050 gets unpay 0 and "Y", S1
        // with nothing paid gets 799 and "N".
        if (header.has("paymark"))
            header.setValue("paymark", document.paymark);
        else
            header.setValue("moneypay", document.paid)
                .setValue("unpay", total - document.paid)
                .setValue("clsmark", total == document.paid ? "Y" : "N");
        transacted(firm.store, [&] { firm.store.insert(headers, header); });
    }

    // Must be declared before the clerk, which is constructed from it.
    TestFirm firm;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    registerForms(forms);
                }};
};

/// What the page lists of the month's business: each goods line, or each document, signed as the layout signs it.
Decimal listed(const Report& report, bool byDocuments) {
    Decimal sum;
    for (const Row& row : report.rows) {
        const QString mark = row.value("clsmark").toText();
        if (mark == "u")
            continue;
        const int sign = mark == "a" ? -1 : 1;
        sum += byDocuments ? sign * row.value("amount").toDecimal()
                           : sign * row.value("tradeqty").toDecimal() * row.value("saleprice").toDecimal();
    }
    return sum;
}

TEST_F(LeftOutLine, EveryStatementThatHidesDocumentsSaysWhatItLeavesOutAndKeepsTheMonthsTotals) {
    // The text that the footed cases select by its number 01; with it the mailing statement
    // changes to another layout.
    firm.add(sig::table, {{sig::signo, "01"}, {sig::line_1, "請於月底前付款"}});
    struct Case {
        const char* form;
        // Control names and the texts typed into them, filled in this order.
        std::vector<std::pair<QString, QString>> entries;
        std::function<void(TestFirm&)> settings;
        int format; // the mailing's 列印格式, 0 where the form has none
        const char* layout;
        // Tells listed() whether a row stands for a whole document, whose amount is taken, or for
        // a goods line, whose quantity times price is.
        bool byDocuments;
        // The Part's totals, under the names that the layout reads; a blank name is a figure the form does not give.
        const char *amountName, *taxName, *paidName;
        // The amount is needed even where the names are blank, because the sum of listed and left
        // out is checked against it. Tax and paid are then not looked at.
        Decimal amount, tax, paid;
        int leftOutCount;
        // Before tax, like the amount. Customer: S2 alone, 1000. Supplier: S2's counterpart P2
        // less the offset return, 1000 − 200 = 800, from two documents.
        Decimal leftOut;
        const char* line;
    };
    const auto none = [](TestFirm&) {};
    // Which entries a case uses depends on the form's period: a single month, a range of months,
    // or a range of dates in the session's own format.
    const std::vector<std::pair<QString, QString>> month{{"monthsec", "1303"}};
    const std::vector<std::pair<QString, QString>> months{{"monthsec", "1303"}, {"monthsec_to", "1303"}};
    const std::vector<std::pair<QString, QString>> dates{{"tradedate", firm.session.format(Date(2024, 3, 1))},
                                                         {"tradedate_to", firm.session.format(Date(2024, 3, 31))}};
    const auto footed = [](TestFirm& firm) { firm.settings.set(setting::statementFooter, "01"); };
    const Case cases[] = {
        {"pctmde", month, none, 0, "rpctmde", false, "lnAmount", "lnTax", "lnTotpay", 1661, 83, 1050, 1, 1000,
         "已結清 1 筆 1,000 未列出"},
        {"pctmde", month, [](TestFirm& firm) { firm.settings.set(setting::statementSecondFormat, true); }, 0,
         "rpctmdeb", false, "lnAmount", "lnTax", "lnTotpay", 1661, 83, 1050, 1, 1000, "已結清 1 筆 1,000 未列出"},
        {"pctmde", month, [](TestFirm& firm) { firm.settings.set(setting::statementWithoutSubtotals, true); }, 0,
         "rpctmde1", false, "lnAmount", "lnTax", "lnTotpay", 1661, 83, 1050, 1, 1000, "已結清 1 筆 1,000 未列出"},
        {"pctmde", month, [](TestFirm& firm) { firm.settings.set(setting::statementPrintBySize, true); }, 0,
         "rpctmdecolor", false, "lnAmount", "lnTax", "lnTotpay", 1661, 83, 1050, 1, 1000, "已結清 1 筆 1,000 未列出"},
        {"pctmde4", month, none, 0, "rpctmde4", false, "lnAmount", "lnTax", "lnTotpay", 1661, 83, 1050, 1, 1000,
         "已結清 1 筆 1,000 未列出"},
        {"pctmde3", month, none, 0, "rpctmde3", true, "lnAmount", "lnTax", "lnTotpay", 1661, 83, 1050, 1, 1000,
         "已結清 1 筆 1,000 未列出"},
        {"pctmdekd", month, none, 0, "rpctmdekd", true, "lnAmount", "lnTax", "lnTotpay", 1661, 83, 1050, 1, 1000,
         "已結清 1 筆 1,000 未列出"},
        // The mailing statement gives no month's amount; its documents and the line still make up the month's.
        {"pctmde5", months, none, 1, "rpctmde5", true, "", "", "", 1661, 0, 0, 1, 1000, "已結清 1 筆 1,000 未列出"},
        {"pctmde5", months, none, 2, "rpctmde5l", true, "", "", "", 1661, 0, 0, 1, 1000, "已結清 1 筆 1,000 未列出"},
        {"pctmde5", months, footed, 1, "rpctmde6", true, "", "", "", 1661, 0, 0, 1, 1000, "已結清 1 筆 1,000 未列出"},
        {"pctmde5", months, footed, 2, "rpctmde6l", true, "", "", "", 1661, 0, 0, 1, 1000, "已結清 1 筆 1,000 未列出"},
        {"pctmded", dates, none, 0, "rpctmded", true, "", "", "", 1661, 0, 0, 1, 1000, "已結清 1 筆 1,000 未列出"},
        {"pctmchr", month, none, 0, "rpctmchr", false, "lnAmount", "lnTax", "lnTotpay", 1661, 83, 1050, 1, 1000,
         "已結清 1 筆 1,000 未列出"},
        // The supplier's by lines totals the offset return too, and leaves it out with the paid slip.
        {"psupde", month, none, 0, "rpsupde", false, "lnNowamount", "lnNowtax", "lnNowtotpay", 1461, 73, 1050, 2, 800,
         "已結清 2 筆 800 未列出"},
        {"psupde", month, [](TestFirm& firm) { firm.settings.set(setting::statementSecondFormat, true); }, 0,
         "rpsupdeb", false, "lnNowamount", "lnNowtax", "lnNowtotpay", 1461, 73, 1050, 2, 800, "已結清 2 筆 800 未列出"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // All cases share one firm, so each setting that a case may change is put back first;
        // otherwise the layout of an earlier case would carry over into the next.
        firm.settings.set(setting::statementSecondFormat, false);
        firm.settings.set(setting::statementWithoutSubtotals, false);
        firm.settings.set(setting::statementPrintBySize, false);
        firm.settings.set(setting::statementFooter, "");
        c.settings(firm);
        clerk.open(c.form);
        for (const auto& [control, text] : c.entries)
            clerk.fill(control, text);
        // The format is set on the form's column directly, through the clerk, instead of being
        // typed like the other entries.
        if (c.format != 0)
            clerk.run([&] { clerk.form().set(integerColumn("ptype"), c.format); });
        // Drops the output of the case before, so that exactly one is expected below and index 0
        // is the current one.
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        ASSERT_EQ(firm.outputs.size(), 1);
        const RecordedOutput& output = firm.outputs[0];
        // Looks up a variable of this case's report; the names differ between customer and
        // supplier layouts.
        const auto figure = [&](const char* name) { return output.report.variables.at(name).toDecimal(); };
        EXPECT_EQ(output.report.layout, c.layout);
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            output.savePng(folder + "/" + c.layout + "-leftout.png");

        // The Part's totals, every slip of the month in them.
        if (*c.amountName) {
            EXPECT_EQ(figure(c.amountName), c.amount);
            EXPECT_EQ(figure(c.taxName), c.tax);
            EXPECT_EQ(figure(c.paidName), c.paid);
        }
        // What is listed and what the line says is left out make those totals.
        EXPECT_EQ(figure("nLeftcount"), c.leftOutCount);
        EXPECT_EQ(figure("lnLeftamount"), c.leftOut);
        // Customer: 661 listed + 1000 left out = 1661. Supplier by lines: 661 + 800 = 1461. A
        // document neither listed nor counted as left out, or counted in both, would upset the
        // sum.
        EXPECT_EQ(listed(output.report, c.byDocuments) + figure("lnLeftamount"), c.amount);
        // The variables alone do not show that the layout prints the line, so the text is looked
        // for on the page as well.
        EXPECT_THAT(output.texts(), Contains(QString(c.line)));
        clerk.keys("{Esc}");
    }
}

TEST_F(LeftOutLine, TheDetailedStatementCountsEverySlipAndReturnOfTheMonth) {
    clerk.open("pctmde").fill("monthsec", "1303");
    clerk.keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1);
    const auto& values = firm.outputs[0].report.variables;
    // S1 and S2, the settled one included; the returns below are likewise B1 and B2, offset or
    // not.
    EXPECT_EQ(values.at("nTotcount"), 2);
    EXPECT_EQ(values.at("nTotbcount"), 2);
    EXPECT_EQ(values.at("lnPredebt"), 525);
    // Only S1 is still open. S2 is settled and adds nothing here, though it is in the month's
    // amount.
    EXPECT_EQ(values.at("lnPredent"), 799);
    EXPECT_EQ(values.at("lnPredent1"), 105);
    // Tax and payment of S2, the one document left out. The offset return is not among them,
    // because the customer's totals do not include it either.
    EXPECT_EQ(values.at("lnLefttax"), 50);
    EXPECT_EQ(values.at("lnLeftpay"), 1050);

    // Listing the settled slips leaves nothing out, and changes no total.
    firm.settings.set(setting::statementShowsSettled, true);
    // values refers into the outputs cleared here and must not be read from this point on.
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1);
    const RecordedOutput& all = firm.outputs[0];
    EXPECT_EQ(all.report.variables.at("lnAmount"), 1661);
    EXPECT_EQ(all.report.variables.at("nLeftcount"), 0);
    // S2 now stands among the rows, so they make up the whole amount by themselves: 761 + 1000 −
    // 100.
    EXPECT_EQ(listed(all.report, false), 1661);
    // With nothing left out the line has to disappear altogether, not print a count of 0.
    for (const QString& text : all.texts())
        EXPECT_FALSE(text.contains("未列出")) << text.toStdString();
}

TEST_F(LeftOutLine, EverySubtotalAddsTheFirmsCurrency) {
    // A slip of USD 10.25 at 33 counts 338 in the month's amount; its line, the subtotals and the totals print that.
    firm.add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::ctmname, "美商"}});
    firm.add(sup::table, {{sup::supno, "V2"}, {sup::supname, "美商"}});
    // Tax is 5% of 10.25, rounded to 0.51. The two zeros are paid and paymark, needed to reach the
    // rate of 33. Being the only slip of month 1304, it alone makes up each subtotal and total.
    const Document usd{"U", "1304", {2024, 4, 5}, 10.25_d, 0.51_d, 0, 0, 33};
    enter(outp::table, opitem::table, outp::ctmno, "C2", "SU", usd);
    enter(inp::table, ipitem::table, inp::supno, "V2", "PU", usd);
    struct Case {
        const char* form;
        const char* partner;
        const char* layout;
        int printed; // how often 338 shows: the line, the subtotals and totals that add it, the month's amount
    };
    const Case cases[] = {
        {"pctmde", "ctmno", "rpctmde", 3},   {"pctmde4", "ctmno", "rpctmde4", 3}, {"pctmchr", "ctmno", "rpctmchr", 4},
        {"pctmde3", "ctmno", "rpctmde3", 2}, {"psupde", "supno", "rpsupde", 3},   {"psupde3", "supno", "rpsupde3", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // One side is made a QString so that the texts are compared; two plain char pointers would
        // compare addresses.
        const QString code = c.partner == QString("ctmno") ? "C2" : "V2";
        // The same code at both ends of the range keeps the statement to this one partner.
        clerk.open(c.form).fill("monthsec", "1304").fill(c.partner, code).fill(QString(c.partner) + "_to", code);
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        ASSERT_EQ(firm.outputs.size(), 1);
        const RecordedOutput& output = firm.outputs[0];
        EXPECT_EQ(output.report.layout, c.layout);
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            output.savePng(folder + "/" + c.layout + "-usd.png");
        // Counts texts that are exactly 338, so a place that printed 10.25 or 338.25 instead would
        // make the count fall short.
        EXPECT_EQ(output.texts().count("338"), c.printed);
        clerk.keys("{Esc}");
    }
}

} // namespace
} // namespace qnvex::accounts
