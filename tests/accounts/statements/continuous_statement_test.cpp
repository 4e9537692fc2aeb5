#include "accounts/statements/statement_firm.h"
#include "core/settings/printing.h"
#include "schema/tables/ctm.h"
#include "schema/tables/opitem.h"
#include "support/transacted.h"

namespace qnvex::accounts {
namespace {

using testing::ElementsAre;

const std::vector<QString> figureNames{"lnPredebt", "lnPredent", "lnPredent1", "lnAmount", "lnTax", "lnTotpay"};

struct ContinuousStatement : StatementFirm {
    ContinuousStatement() {
        // C1 owes 1050 from February, buys twice in March (one slip of two lines), pays one slip and returns one
        // piece; C2 bought only in February and returns in March a piece not yet offset; C3 has one slip in March and
        // a return already offset.
        sell("C1", february(10), 10, 100);
        twoLines = sell("C1", march(5), 2, 100);
        addLine(twoLines, 3, 50);
        pay(sell("C1", march(6), 1, 100), 105);
        returned = takeBack("C1", march(7), 1, 100);
        sell("C2", february(11), 1, 100);
        laterReturn = takeBack("C2", march(2), 1, 100);
        thirdSlip = sell("C3", march(8), 3, 100);
        offset(takeBack("C3", march(9), 1, 100));
    }

    /// A second goods line on a slip, its total and tax raised with it.
    void addLine(const QString& slip, Decimal quantity, Decimal price) {
        Row line = *firm.store.first(from(opitem::table).where(opitem::tradeno == slip));
        line.set(opitem::line_no, 2).set(opitem::pkno, 2).set(opitem::tradeqty, quantity).set(opitem::saleprice, price);
        transacted(firm.store, [&] { firm.store.insert(opitem::table, line); });
        const Row stored = *firm.store.first(from(outp::table).where(outp::tradeno == slip));
        const Decimal amount = stored[outp::amount] + quantity * price;
        const Decimal tax = (amount * 0.05_d).rounded(0);
        transacted(firm.store, [&] {
            firm.store.update(
                outp::table,
                {{outp::amount, amount}, {outp::tax, tax}, {outp::tamount, amount + tax}, {outp::unpay, amount + tax}},
                outp::tradeno == slip);
        });
    }

    static std::map<QString, Decimal> figuresOf(const RecordedOutput& output) {
        std::map<QString, Decimal> figures;
        for (const QString& name : figureNames)
            figures[name] = output.report.variables.at(name).toDecimal();
        return figures;
    }

    static QStringList lines(const RecordedOutput& output) {
        QStringList listed;
        for (const Row& row : output.report.rows)
            listed << row.value("ctmno").toText().trimmed() + " " + row.value("tradeno").toText() + " " +
                          row.value("clsmark").toText() + " " + row.value("tamount").toText() + " " +
                          row.value("amount").toText();
        return listed;
    }

    QString twoLines, returned, laterReturn, thirdSlip;
};

TEST_F(ContinuousStatement, OneCustomerAgreesWithTheDetailedStatementFigureForFigure) {
    const QString month = monthOf(march(1));
    for (const bool settledListed : {false, true}) {
        firm.settings.set(setting::statementShowsSettled, settledListed);
        clerk.open("pctmde").fill("monthsec", month).fill("ctmno_to", "C1");
        const auto detailed = previewEach();
        clerk.keys("{Esc}").open("pctmchr").fill("monthsec", month).fill("ctmno_to", "C1");
        clerk.photograph("pctmchr");
        const auto continuous = previewEach();
        clerk.keys("{Esc}");
        ASSERT_EQ(detailed.size(), 1);
        ASSERT_EQ(continuous.size(), 1);
        EXPECT_EQ(continuous[0].report.layout, "rpctmchr");
        EXPECT_EQ(figuresOf(continuous[0]), figuresOf(detailed[0]));
        QStringList detailedLines;
        for (const Row& row : detailed[0].report.rows)
            detailedLines << row.value("tradeno").toText() + row.value("clsmark").toText() +
                                 row.value("goodno").toText() + row.value("tradeqty").toText();
        QStringList continuousLines;
        for (const Row& row : continuous[0].report.rows)
            continuousLines << row.value("tradeno").toText() + row.value("clsmark").toText() +
                                   row.value("goodno").toText() + row.value("tradeqty").toText();
        EXPECT_EQ(continuousLines, detailedLines);
        EXPECT_FALSE(continuous[0].pages.pages.empty());
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            continuous[0].savePng(folder + "/rpctmchr.png");
    }
}

TEST_F(ContinuousStatement, SeveralCustomersRunAsOneWithTheirFiguresTogether) {
    clerk.open("pctmchr").fill("monthsec", monthOf(march(1)));
    const auto outputs = previewEach();
    ASSERT_EQ(outputs.size(), 1);
    // The document's figures stand on its first line only; its amount on every line. C3's offset return is left out.
    EXPECT_THAT(lines(outputs[0]), ElementsAre("C1 " + twoLines + " N 368 350", "C1 " + twoLines + " N 0 350",
                                               "C1 " + returned + " a 105 100", "C2 " + laterReturn + " a 105 100",
                                               "C3 " + thirdSlip + " N 315 300"));
    const auto figures = figuresOf(outputs[0]);
    EXPECT_EQ(figures.at("lnPredebt"), 1050 + 105);
    EXPECT_EQ(figures.at("lnPredent"), 368 + 315);
    EXPECT_EQ(figures.at("lnPredent1"), 105 + 105);
    // Every slip of the month, the paid one too, less the open returns.
    EXPECT_EQ(figures.at("lnAmount"), 350 + 100 + 300 - 100 - 100);
    EXPECT_EQ(figures.at("lnTotpay"), 105);

    // Listing the settled slips shows the paid one's line, and it adds nothing to what the month leaves unpaid.
    firm.settings.set(setting::statementShowsSettled, true);
    const auto listed = previewEach();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].report.rows.size(), 6);
    EXPECT_EQ(figuresOf(listed[0]), figures);
}

TEST_F(ContinuousStatement, AGroupTakesTheRangesPlace) {
    // C3 belongs to the group C1; C11 to none, though its code begins with the group's.
    transacted(firm.store, [&] { firm.store.update(ctm::table, {{ctm::ctmno2, "C1"}}, ctm::ctmno == "C3"); });
    add(ctm::table, {{"ctmno", "C11"}, {"ctmname", "客戶C11"}});
    sell("C11", march(3), 1, 105, {{"taxmark", 2}});
    clerk.open("pctmchr").fill("monthsec", monthOf(march(1))).fill("ctmno", "C2").fill("ctmno_to", "C2");
    clerk.fill("ctmno2", "C1");
    EXPECT_FALSE(clerk.canUse("ctmno"));
    EXPECT_FALSE(clerk.canUse("ctmno_to"));
    auto outputs = previewEach();
    ASSERT_EQ(outputs.size(), 1);
    QStringList customers;
    for (const Row& row : outputs[0].report.rows)
        customers << row.value("ctmno").toText().trimmed();
    customers.removeDuplicates();
    EXPECT_THAT(customers, ElementsAre("C1", "C3"));
    EXPECT_EQ(outputs[0].report.variables.at("lcCtmno2"), "C1        ");

    // A group without members is its own customer; a slip of 105 with the tax included is 100 and 5 of tax.
    clerk.fill("ctmno2", "C11");
    outputs = previewEach();
    ASSERT_EQ(outputs.size(), 1);
    EXPECT_EQ(outputs[0].report.rows.size(), 1);
    EXPECT_EQ(outputs[0].report.variables.at("lnAmount"), 100);
    EXPECT_EQ(outputs[0].report.variables.at("lnTax"), 5);

    clerk.fill("ctmno2", "");
    EXPECT_TRUE(clerk.canUse("ctmno"));
    firm.outputs.clear();
    clerk.fill("monthsec", monthOf({2024, 1, 5})).expect("查無資料").keys("{Alt+V}");
    EXPECT_TRUE(firm.outputs.empty());
}

} // namespace
} // namespace qnvex::accounts
