/*
 * Checks the supplier side of the accounts: the statement by lines (psupde), the statement by
 * documents (psupde3), the payables summary (ptsupde) and the shortcut menu that leads to them.
 * The fixture stores a fixed set of slips and returns straight into the tables, and each test
 * fills a form, previews it and compares rows and figures with that set. The three outputs treat
 * paid slips, offset returns and later months differently, so one document may count in one of
 * them and be absent from another. Tests that need other cases add or change documents before they
 * preview.
 */
#include "accounts/forms.h"
#include "accounts/statement_forms/shortcut_menus.h"
#include "core/settings/operation.h"
#include "core/settings/output.h"
#include "core/settings/printing.h"
#include "core/settings/report_formats.h"
#include "schema/tables/goods.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/sup.h"
#include "support/report_clerk.h"
#include "support/statement_documents.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::accounts {
namespace {

using testing::ElementsAre;
using testing::IsSupersetOf;
using Line = DocumentLine;

Date on(int month, int day) {
    return {2024, month, day};
}

/// The documents of five suppliers, amounts whole, tax added at 5% unless said:
///
///     document  date  month  supplier  total  paid  return    lines
///     P1        2/20  1302   S001        525     0            A01 5 x 100
///     B1        2/22  1302   S001        210        open      A01 2 x 100
///     P2        3/5   1303   S001       1050     0            A01 4 x 100, B02 6 x 100
///     P3        3/10  1303   S001       1050  1050            A01 1 x 1050, tax included
///     B2        3/15  1303   S001        105        open      A01 1 x 100
///     B3        3/18  1303   S001        210        offset    B02 2 x 100
///     P4        4/2   1304   S001        315     0            A01 3 x 100
///     P5        3/8   1303   S0011       210     0            B02 2 x 100, rate 0
///     B4        3/12  1303   S003        315        open      A01 3 x 100
///     P6        2/10  1302   S004        525     0            B02 5 x 100
///     P7        4/10  1304   S002        420     0            B02 4 x 100
struct SupplierStatements : ReportClerkOf<&registerForms> {
    using Values = StatementDocuments::Values;

    // Zero decimals keep the figures whole, so the expected texts have no fractions.
    SupplierStatements() {
        firm.settings.set(setting::quantityDecimals, 0);
        firm.settings.set(setting::priceDecimals, 0);
        firm.add(sup::table, {{sup::supno, "S001"},
                              {sup::supname, "大同五金"},
                              {sup::tel1, "02-2345678"},
                              {sup::addresss, "工廠路1號"}});
        // S0011 begins with the code S001, which shows whether a selection compares whole codes or
        // just their beginnings. S005 has no documents until a test gives it some.
        for (const char* code : {"S0011", "S002", "S003", "S004", "S005"})
            firm.add(sup::table, {{sup::supno, code}, {sup::supname, "廠商" + QString(code)}});
        firm.add(goods::table, {{goods::goodno, "A01"}, {goods::goodname, "螺絲"}});
        firm.add(goods::table, {{goods::goodno, "B02"}, {goods::goodname, "墊片"}});

        slip("P1", on(2, 20), "1302", "S001", {{"A01", 5, 100}});
        returned("B1", on(2, 22), "1302", "S001", {{"A01", 2, 100}});
        slip("P2", on(3, 5), "1303", "S001", {{"A01", 4, 100}, {"B02", 6, 100}});
        // The single line of 1050 already includes its tax, so the header states the split into
        // 1000 and 50 itself. The payment equals the total, which makes this the paid slip of the
        // month.
        slip("P3", on(3, 10), "1303", "S001", {{"A01", 1, 1050}},
             {{inp::taxmark, 2}, {inp::amount, 1000}, {inp::tax, 50}, {inp::moneypay, 1050}});
        returned("B2", on(3, 15), "1303", "S001", {{"A01", 1, 100}});
        returned("B3", on(3, 18), "1303", "S001", {{"B02", 2, 100}}, {{inpback::paymark, 2}, {inpback::moneypay, 210}});
        slip("P4", on(4, 2), "1304", "S001", {{"A01", 3, 100}});
        slip("P5", on(3, 8), "1303", "S0011", {{"B02", 2, 100}}, {{inp::exrate, 0}});
        returned("B4", on(3, 12), "1303", "S003", {{"A01", 3, 100}});
        slip("P6", on(2, 10), "1302", "S004", {{"B02", 5, 100}});
        slip("P7", on(4, 10), "1304", "S002", {{"B02", 4, 100}});
    }

    void slip(const QString& number, Date date, const QString& month, const QString& supplier,
              const std::vector<Line>& lines, Values extra = {}) {
        document(inp::table, ipitem::table, number, date, month, supplier, lines, extra);
    }
    // A return is open by default. Giving `extra` replaces that default as a whole, so a caller
    // that passes other values has to repeat the paymark if the return is to stay open.
    void returned(const QString& number, Date date, const QString& month, const QString& supplier,
                  const std::vector<Line>& lines, Values extra = {{inpback::paymark, 1}}) {
        document(inpback::table, ibitem::table, number, date, month, supplier, lines, extra);
    }
    /// The home figures are the document's own unless `extra` gives them.
    void document(const TableDef& headers, const TableDef& lineTable, const QString& number, Date date,
                  const QString& month, const QString& supplier, const std::vector<Line>& lines, Values extra) {
        // The lines go first because their sum is the amount that the header is built from.
        const Decimal amount = documents_.storeLines(lineTable, number, date, supplier, lines, false);
        Row header = documents_.header(headers, number, date, month, supplier, amount, extra);
        // Columns are matched by name, which lets the inp columns serve for the headers of returns
        // too. For P3 the home amount becomes the 1000 given as its own amount; for Q3 the given
        // 100.44 stays, while its home total is copied from the total of 105.
        for (const auto& [home, own] :
             {std::pair{inp::otamount, inp::tamount}, {inp::oamount, inp::amount}, {inp::otax, inp::tax}})
            if (std::ranges::none_of(extra, [&](const auto& given) { return given.first.name == home.name; }))
                header.set(home, header[own]);
        transacted(firm.store, [&] { firm.store.insert(headers, header); });
    }

    const std::vector<RecordedOutput>& preview() { return previewEach("lcSupno"); }
    static QStringList suppliers(const std::vector<RecordedOutput>& outputs) { return partners(outputs, "lcSupno"); }
    // Gives one entry for each row of the report, so a slip with two lines appears twice in the
    // statement by lines. A return has " a" after its number.
    static QStringList documents(const RecordedOutput& output) {
        QStringList found;
        for (const Row& row : output.report.rows)
            found << row[inp::tradeno] + (row[inp::clsmark] == "a" ? " a" : "");
        return found;
    }
    // Its initialiser runs before the constructor's body, which already stores documents through
    // it.
    StatementDocuments documents_{firm, "supno"};
};

TEST_F(SupplierStatements, ByLinesListsTheMonthsUnpaidSlipsAndOpenReturnsOfEverySupplierOnFile) {
    // From here on the figures can be traced from the table above: brought forward is P1 less B1,
    // 525 - 210 = 315; unpaid slips of the month are P2 with 1050; open returns are B2 with 105.
    clerk.open("psupde").fill("monthsec", "1303");
    // The result is held by reference, so everything wanted from this run is read before the next
    // preview.
    const auto& outputs = preview();
    // S003 has only a return, yet is on file; S002 has nothing of the month, S004 only a balance brought forward.
    ASSERT_THAT(suppliers(outputs), ElementsAre("S001", "S0011", "S003"));
    const RecordedOutput& s001 = outputs[0];
    EXPECT_EQ(s001.report.layout, "rpsupde");
    // The paid P3 and the offset B3 are not listed.
    EXPECT_THAT(documents(s001), ElementsAre("P2", "P2", "B2 a"));
    EXPECT_EQ(figure(s001, "lnPredebt"), 525 - 210);
    EXPECT_EQ(figure(s001, "lnPredent"), 1050);
    EXPECT_EQ(figure(s001, "lnPredent1"), 105);
    // Yet the month's totals count P3, its included tax split, and the offset return too, whose payment adds.
    EXPECT_EQ(figure(s001, "lnNowamount"), 1000 + 1000 - 100 - 200);
    EXPECT_EQ(figure(s001, "lnNowtax"), 50 + 50 - 5 - 10);
    EXPECT_EQ(figure(s001, "lnNowtotpay"), 1050 + 210);
    EXPECT_EQ(s001.report.variables.at("lcAddresss").toText(), "工廠路1號");
    // A lone comma is the empty list of codes.
    EXPECT_EQ(s001.report.variables.at("cSuplist").toText(), ",");
    EXPECT_THAT(s001.texts(), IsSupersetOf({"S001 大同五金", "螺絲", "1,260"}));
    // At rate 0 the slip counts at 1.
    EXPECT_EQ(figure(outputs[1], "lnPredent"), 210);

    // The list keeps exactly its codes, and serves one run.
    clerk.run([&] { clerk.form().set(codeList(sup::supno), ",S001"); });
    EXPECT_THAT(suppliers(preview()), ElementsAre("S001"));
    // The form empties the list after the run, so the next preview goes back to the supplier
    // range.
    EXPECT_EQ(clerk.text("supno_list"), "");
    // In the second format.
    firm.settings.set(setting::statementSecondFormat, true);
    EXPECT_EQ(preview().at(0).report.layout, "rpsupdeb");
    // S002 has its only slip in April, so for March there is nothing to put out.
    clerk.fill("supno", "S002").fill("supno_to", "S002");
    EXPECT_TRUE(preview().empty());
}

// Home totals are kept to two decimals here, while the amount decimals stay at none. The open
// returns are rounded to whole amounts: Q2's 210.4 counts as 210 and Q5's 105.4 as 105. The slips
// keep their cents, so brought forward is 525.37 - 210 = 315.37.
TEST_F(SupplierStatements, ByLinesInHomeDecimalsRoundsReturnsToTheAmountDecimals) {
    firm.settings.set(setting::homeAmountTotals, 2);
    firm.settings.set(setting::homeCurrencyDecimals, 2);
    slip("Q1", on(2, 1), "1302", "S005", {{"A01", 5, 100}}, {{inp::otamount, 525.37_d}});
    returned("Q2", on(2, 2), "1302", "S005", {{"A01", 2, 100}}, {{inpback::paymark, 1}, {inp::otamount, 210.4_d}});
    // Paid in full, so it is missing from the listed lines but still counts in the month's amount,
    // tax and payments.
    slip("Q3", on(3, 1), "1303", "S005", {{"A01", 1, 100}},
         {{inp::exrate, 1.0005_d}, {inp::moneypay, 105}, {inp::oamount, 100.44_d}, {inp::otax, 5.02_d}});
    slip("Q4", on(3, 2), "1303", "S005", {{"B02", 1, 100}});
    returned("Q5", on(3, 3), "1303", "S005", {{"A01", 1, 100}},
             {{inpback::paymark, 1}, {inp::otamount, 105.4_d}, {inp::oamount, 100.38_d}, {inp::otax, 5.02_d}});
    clerk.open("psupde").fill("monthsec", "1303").fill("supno", "S005").fill("supno_to", "S005");
    const RecordedOutput& s005 = preview().at(0);
    EXPECT_THAT(documents(s005), ElementsAre("Q4", "Q5 a"));
    EXPECT_EQ(figure(s005, "lnPredebt"), 525.37_d - 210);
    EXPECT_EQ(figure(s005, "lnPredent"), 105);
    EXPECT_EQ(figure(s005, "lnPredent1"), 105);
    // Rounding touches the totals of returns and not their amounts: Q5 goes in with its cents,
    // which gives 100.44 + 100 - 100.38 = 100.06.
    EXPECT_EQ(figure(s005, "lnNowamount"), 100.44_d + 100 - 100.38_d);
    EXPECT_EQ(figure(s005, "lnNowtax"), 5);
    // The payment is converted at the slip's rate and rounded to two decimals: 105 x 1.0005 =
    // 105.0525, which becomes 105.05.
    EXPECT_EQ(figure(s005, "lnNowtotpay"), 105.05_d);
    EXPECT_EQ(s005.report.variables.at("cIamodec").toText(), "2");
}

// Unlike the statement by lines, this one shows the paid P3, has one row for a document of several
// lines, and leaves the offset B3 out of the totals as well as the list. The amount is therefore
// 1900 and not 1700, and the payments are 1050 without B3's 210.
TEST_F(SupplierStatements, ByDocumentsListsEverySlipOfTheMonthAndOnlyOpenReturns) {
    clerk.open("psupde3").fill("monthsec", "1303");
    const auto& outputs = preview();
    // S003 has no receiving slip at all.
    ASSERT_THAT(suppliers(outputs), ElementsAre("S001", "S0011"));
    const RecordedOutput& s001 = outputs[0];
    EXPECT_EQ(s001.report.layout, "rpsupde3");
    EXPECT_THAT(documents(s001), ElementsAre("P2", "P3", "B2 a"));
    EXPECT_EQ(figure(s001, "lnPredebt"), 525 - 210);
    EXPECT_EQ(figure(s001, "lnPredent"), 1050);
    EXPECT_EQ(figure(s001, "lnPredent1"), 105);
    EXPECT_EQ(figure(s001, "lnAmount"), 1000 + 1000 - 100);
    EXPECT_EQ(figure(s001, "lnTax"), 50 + 50 - 5);
    EXPECT_EQ(figure(s001, "lnTotpay"), 1050);
    EXPECT_EQ(s001.report.variables.at("cPmark").toText(), "0");
    // 1,260 is what remains owed: 315 brought forward + 1050 unpaid - 105 returned.
    EXPECT_THAT(s001.texts(), IsSupersetOf({"S001 大同五金", "1,260"}));

    // A supplier with nothing but a return is told as no data, so the message is expected before
    // the preview key is pressed.
    clerk.fill("supno", "S003").fill("supno_to", "S003").expect("無此查詢資料").keys("{Alt+V}");
}

struct PayablesSummary : SupplierStatements {
    /// The summary's rows, as supplier and the named columns.
    QStringList rows(std::initializer_list<const char*> columns) {
        // Drops the outputs of earlier runs, so that a run without a report gives "none" and not
        // the rows of the one before.
        firm.outputs.clear();
        clerk.photograph().keys("{Alt+V}");
        if (firm.outputs.empty())
            return {"none"};
        // A picture of the report is saved only when the environment variable names a folder; the
        // checks do not depend on it.
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            firm.outputs[0].savePng(folder + "/rptsupde.png");
        QStringList found;
        for (const Row& row : firm.outputs[0].report.rows) {
            QString text = row.value("supno").toText();
            // Figures are written without decimals, so the expected rows hold whole numbers.
            for (const char* column : columns)
                text += " " + row.value(column).toDecimal().toFixed(0);
            found << text;
        }
        return found;
    }
};

TEST_F(PayablesSummary, BringsForwardWhatTheStatementDoesAndLeavesOutSettledReturns) {
    // For S001 the row adds up as 315 + 2100 - 105 - 1050 = 1260 owed to the end of March, and
    // P4's 315 of April brings it to 1575. The 2100 counts P2 and the paid P3; the 105 is B2
    // alone, as the offset B3 would have made it 315.
    clerk.open("ptsupde").fill("monthsec", "1303");
    // punpay nowamo nowback nowpay nowunpay nextamo subtot afback; S004 brings forward, S002 buys later. S001's open
    // return of February lowers what it brings forward, as on its statement.
    EXPECT_THAT(rows({"punpay", "nowamo", "nowback", "nowpay", "nowunpay", "nextamo", "subtot", "afback"}),
                ElementsAre("S001 315 2100 105 1050 1260 315 1575 210", "S0011 0 210 0 0 210 0 210 0",
                            "S002 0 0 0 0 0 420 420 0", "S003 0 0 315 0 -315 0 -315 0", "S004 525 0 0 0 525 0 525 0"));
    EXPECT_THAT(firm.outputs[0].texts(), IsSupersetOf({"S001 大同五金", "1,575"}));
    // Kept by value, to be compared after another form has made its own report.
    const Decimal broughtForward = firm.outputs[0].report.rows[0].value("punpay").toDecimal();
    clerk.keys("{Esc}").open("psupde").fill("monthsec", "1303").fill("supno", "S001").fill("supno_to", "S001");
    EXPECT_EQ(figure(preview().at(0), "lnPredebt"), broughtForward);
    clerk.keys("{Esc}").open("ptsupde").fill("monthsec", "1303");

    // Later months left out; S0011's slip paid in the month leaves it at 0, kept only on request.
    transacted(firm.store, [&] { firm.store.update(inp::table, {{inp::moneypay, 210}}, inp::tradeno == "P5"); });
    // With later months out, S001 falls from 1575 to 1260 and S002, which has only April,
    // disappears.
    clerk.run([&] { clerk.form().set(logicalColumn("chkbox1"), true); });
    EXPECT_THAT(rows({"subtot"}), ElementsAre("S001 1260", "S003 -315", "S004 525"));
    // Brings back S0011, whose 210 - 210 is 0. S002 stays away even so. Both boxes remain ticked
    // for the runs below.
    clerk.run([&] { clerk.form().set(logicalColumn("chkbox2"), true); });
    EXPECT_THAT(rows({"subtot"}), ElementsAre("S001 1260", "S0011 0", "S003 -315", "S004 525"));

    // A project counts only its slips; none at all says so.
    transacted(firm.store, [&] { firm.store.update(inp::table, {{inp::caseno, "C1"}}, inp::tradeno == "P2"); });
    // P2 is the only slip of this project, so P3 drops out of S001's 2100 and the other suppliers
    // have no row.
    clerk.run([&] { clerk.form().set(textColumn("caseno", 10), "C1"); });
    EXPECT_THAT(rows({"nowamo"}), ElementsAre("S001 1050"));
    clerk.run([&] { clerk.form().set(textColumn("caseno", 10), "C9"); });
    clerk.expect("無資料");
    EXPECT_THAT(rows({}), ElementsAre("none"));
}

TEST_F(SupplierStatements, TheShortcutMenuTestsTheRightsOfThePayablesPad) {
    const auto available = [&] {
        QStringList bars;
        for (const OfferedBar& bar : offeredBars(firm.session, clerk.forms(), "suppay"))
            bars << bar.form + (bar.available ? "" : "-");
        return bars;
    };
    EXPECT_THAT(available(), ElementsAre("psupde", "psupde3", "ptsupde"));
    clerk.open("psupde3");
    EXPECT_THAT(available(), ElementsAre("psupde", "psupde3-", "ptsupde"));
    // The checks above ran without user rights; from here the cells decide too.
    firm.settings.set(setting::userRights, true);
    // Both pads are opened first, so that taking one cell away can be seen to change one bar.
    for (const MenuCell cell : {MenuCell{10, 4}, MenuCell{10, 6}, MenuCell{8, 3}, MenuCell{8, 5}})
        firm.session.user.cellRights[cell] = Rights("1111111111");
    // Taking this cell from pad 10 closes ptsupde, although the cells of pad 8 are still granted.
    // psupde3 keeps its dash because it is still open.
    firm.session.user.cellRights[{10, 6}] = Rights("0111111111");
    EXPECT_THAT(available(), ElementsAre("psupde", "psupde3-", "ptsupde-"));
}

} // namespace
} // namespace qnvex::accounts
