/*
 * Checks how statement reports are built from a table of lines, and which bars the customer
 * shortcut menu offers. Most tests type rows into an in-memory table and pass it to lineStatement
 * or sizeColourStatement, so no document needs saving first. The menu test instead opens and
 * leaves forms, changes settings and rights, and asks offeredBars again after each step.
 */
#include "../statements/statement_firm.h"
#include "accounts/statement_forms/shortcut_menus.h"
#include "accounts/statements/statement_lines.h"
#include "core/settings/report_formats.h"
#include "schema/tables/bitem.h"
#include "schema/tables/opitem.h"

namespace qnvex::accounts {
namespace {

using testing::ElementsAre;

/// Lines as the statement's line table has them, typed straight in.
struct StatementLines : StatementFirm {
    // The table gets its columns from the statement code itself: a statement for a customer code
    // that has no documents gives the right shape and no rows for the tests to fill.
    StatementLines() {
        const StatementOf none{"NONE", "x", "x", "", ""};
        const trade::Statement empty = trade::statementOf(firm.session, trade::customerStatements(), {}, none);
        table = statementLineTable(firm.session, none, {}, empty);
    }

    // Tax 5 and total 105 are the same on each line, whatever its quantity and price, so they
    // stand for the document's figures repeated on its lines. `more` is applied last and can
    // replace any default, such as clsmark "a" for a line of a return.
    Row& line(const QString& document, const QString& goods, Decimal quantity, Decimal price, const Values& more = {}) {
        Row& row = table.append();
        row.setValue("tradeno", document).setValue("goodno", goods).setValue("tradeqty", quantity);
        row.setValue("saleprice", price).setValue("clsmark", "N").setValue("tax", 5).setValue("tamount", 105);
        for (const auto& [name, value] : more)
            row.setValue(name, value);
        return row;
    }

    using StatementOf = trade::StatementOf;
    WorkTable table;
};

// Whoever adds up an exported column would count a document of three lines three times, as 315 for
// 105. The export therefore has 0 on the first two lines, while the printed form keeps the figures
// on all three.
TEST_F(StatementLines, AnExportKeepsADocumentsFiguresOnItsLastLineOnly) {
    line("S1", "G1", 1, 10);
    line("S1", "G1", 2, 10);
    line("S1", "G1", 3, 10);
    const auto exported = lineStatement(firm.session, table, {.mode = OutputMode::exportData});
    EXPECT_THAT(listed(exported->rows, {"tradeqty", "tax", "tamount"}), ElementsAre("1 0 0", "2 0 0", "3 5 105"));
    const auto printed = lineStatement(firm.session, table, {.mode = OutputMode::printer});
    EXPECT_THAT(listed(printed->rows, {"tax"}), ElementsAre("5", "5", "5"));
    EXPECT_EQ(printed->layout, "rpctmde");
}

TEST_F(StatementLines, AmountsWithTaxComponentsAndSummaries) {
    add(goods::table, {{"goodno", "A01-1"}, {"gw", 2}});
    add(goods::table, {{"goodno", "A01-2"}, {"gw", 3}});
    // The bill quantities are for one unit of A01-1, so two units list 2 x 3 = 6 of PA and 2 x 0.5
    // = 1 of PB. Component rows carry no price, amount or weight.
    add(bitem::table, {{"prodno", "A01-1"}, {"goodno", "PA"}, {"bomqty", 3}, {"line_no", 1}});
    add(bitem::table, {{"prodno", "A01-1"}, {"goodno", "PB"}, {"bomqty", 0.5_d}, {"line_no", 2}});
    line("S1", "A01-1", 2, 525, {{"taxmark", 2}});
    line("S1", "A01-2", 1, 10, {{"discrate", 90}});
    // Typed last, yet expected first, so the report puts the rows in document order.
    line("R1", "A01-1", 2, 525, {{"taxmark", 2}, {"clsmark", "a"}});
    const auto report =
        lineStatement(firm.session, table, {.components = true, .categorySummary = 4, .discountSummary = 1});
    // A sale of 1050 with tax counts 1000, and its return exactly as much back.
    EXPECT_THAT(listed(report->rows, {"tradeno", "goodno", "tradeqty", "saleprice", "tgamo", "tgw"}),
                ElementsAre("R1 A01-1 2 525 -1000 -4", "R1 PA 6 0 0 0", "R1 PB 1 0 0 0", "S1 A01-1 2 525 1000 4",
                            "S1 PA 6 0 0 0", "S1 PB 1 0 0 0", "S1 A01-2 1 10 10 3"));
    // The sale and return of A01-1 cancel out, which leaves A01-2 alone: weight -4 + 4 + 3 = 3 and
    // amount -1000 + 1000 + 10 = 10. The components get categories of their own, at zero.
    EXPECT_EQ(report->variables.at("cTgwrem"), "類別 A01 重量總計:     3.00金額總計:           10\r"
                                               "類別 PA 重量總計:     0.00金額總計:            0\r"
                                               "類別 PB 重量總計:     0.00金額總計:            0\r");
    // Lines without a rate form a group of their own, here 1000 - 1000 = 0.
    EXPECT_EQ(report->variables.at("cTdiscrem"), "折數:          金額:0\r折數:90%       金額:10\r");
}

TEST_F(StatementLines, NothingLeftIsNoStatementAndSaidSoForOneCustomer) {
    EXPECT_FALSE(lineStatement(firm.session, table, {}));
    // The message has to be announced before the call that shows it.
    firm.prompter.expect("查無資料");
    EXPECT_FALSE(lineStatement(firm.session, table, {.saysWhenEmpty = true}));
    line("S1", "G1", 1, 10);
    // Blanks around the layout name are trimmed.
    EXPECT_EQ(lineStatement(firm.session, table, {.ownLayout = " udfrpt_ctmde "})->layout, "udfrpt_ctmde");
}

// The part after the last dash is the size and becomes a column; the rest is the row. Sizes are
// sorted as text, so L is column 1 and M column 2. The total of S1 appears on its first row alone,
// so that the column still adds up to 105.
TEST_F(StatementLines, SizesAndColoursAreAMatrixWhoseFourteenthColumnTakesTheRest) {
    line("S1", "TS01-RED-M", 2, 100);
    line("S1", "TS01-RED-L", 3, 100);
    line("S1", "TS01-BLUE-M", 1, 100);
    Report report = sizeColourStatement(firm.session, table);
    EXPECT_EQ(report.layout, "rpctmdecolor");
    EXPECT_THAT(listed(report.rows, {"citemno", "sizeq1", "sizeq2", "tamount"}),
                ElementsAre("TS01-BLUE 0 1 105", "TS01-RED 3 2 0"));
    EXPECT_EQ(report.variables.at("lcFs1"), "L");
    EXPECT_EQ(report.variables.at("lcFs3"), "");

    // Starts again with the same columns and no rows.
    table = WorkTable(table.shape());
    // Each quantity equals its size number, so a figure in the wrong column shows at once. Padding
    // to two digits makes text order agree with number order.
    for (int size = 1; size <= 15; ++size)
        line("S1", QString("TS01-RED-%1").arg(size, 2, 10, QChar('0')), size, 1);
    report = sizeColourStatement(firm.session, table);
    ASSERT_EQ(report.rows.size(), 1);
    EXPECT_EQ(report.rows[0].value("sizeq13").toDecimal(), 13);
    EXPECT_EQ(report.rows[0].value("sizeq14").toDecimal(), 14 + 15);
    EXPECT_EQ(report.variables.at("lcFs13"), "13");
    EXPECT_EQ(report.variables.at("lcFs14"), "其他");
}

TEST_F(StatementLines, TheShortcutMenuOffersWhatTheMainMenuWould) {
    // Lists the bars in menu order, with a dash after a form that cannot be chosen now.
    const auto available = [&] {
        QStringList bars;
        for (const OfferedBar& bar : offeredBars(firm.session, clerk.forms(), "ctmpay"))
            bars << bar.form + (bar.available ? "" : "-");
        return bars;
    };
    EXPECT_THAT(available(), ElementsAre("pctmde", "pctmde3", "pctmde5", "pctmdekd", "pctmchr", "pctmded", "ptctmde"));
    clerk.open("pctmde");
    // A form that is already open is not available a second time.
    EXPECT_EQ(available()[0], "pctmde-");
    // Bar 1 looks at the form that setting 1:282 chooses.
    firm.settings.set(setting::salesSlipFormat, 1);
    EXPECT_EQ(available()[0], "pctmde4");
    clerk.keys("{Alt+H}").open("pctmde4");
    EXPECT_EQ(available()[0], "pctmde4-");
    firm.settings.set(setting::salesSlipFormat, 0);
    EXPECT_EQ(available()[0], "pctmde");
    clerk.keys("{Alt+H}");
    firm.settings.set(setting::userRights, true);
    // The first of the ten digits decides whether the bar is available.
    firm.session.user.cellRights[{9, 4}] = Rights("0111111111");
    EXPECT_EQ(available()[0], "pctmde-");
    firm.session.user.cellRights[{9, 4}] = Rights("1111111111");
    EXPECT_EQ(available()[0], "pctmde");
    // Each bar asks the receivables pad's cell of its form, not the lending pad's that shares its place.
    firm.session.user.cellRights[{9, 8}] = Rights("1111111111");
    firm.session.user.cellRights[{7, 6}] = Rights("0111111111");
    EXPECT_EQ(available()[4], "pctmchr");
    firm.session.user.cellRights[{9, 8}] = Rights("0111111111");
    EXPECT_EQ(available()[4], "pctmchr-");
    firm.session.user.cellRights[{9, 8}] = Rights("1111111111");
    // With the right granted, the bar is still unavailable while its form is open.
    clerk.open("pctmchr");
    EXPECT_EQ(available()[4], "pctmchr-");
}

} // namespace
} // namespace qnvex::accounts
