#include "accounts/forms.h"
#include "core/settings/output.h"
#include "core/settings/printing.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sig.h"
#include "support/files.h"
#include "support/report_clerk.h"
#include "support/statement_documents.h"
#include "support/transacted.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gmock/gmock.h>

namespace qnvex::accounts {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;
using Line = DocumentLine;

Date on(int month, int day) {
    return {2024, month, day};
}

/// The documents of four customers, amounts whole:
///
///     document  date  month  customer  tax       total  received  open  lines
///     S3        2/20  1302   C001      added      525       0           A01 5 x 100
///     R1        2/22  1302   C001      added      210             yes   A01 2 x 100
///     S1        3/5   1303   C001      added     1050       0           A01 4 x 100, B02 6 x 100
///     S2        3/10  1303   C001      included  1009    1009           A01 1 x 1009
///     R2        3/15  1303   C001      added      105             yes   A01 1 x 100
///     S4        3/8   1303   C002      added      210       0           B02 2 x 100, rate 0, group B
///     S6        3/28  1304   C002      added      100       0           B02 1 x 100
///     R3        3/12  1303   C003      added      315             yes   A01 3 x 100
///     S5        2/10  1302   C004      added      525       0           B02 5 x 100
struct Statements : ReportClerkOf<&registerForms> {
    using Values = StatementDocuments::Values;

    Statements() {
        firm.settings.set(setting::quantityDecimals, 0);
        firm.settings.set(setting::priceDecimals, 0);
        firm.add(ctm::table, {{ctm::ctmno, "C001"},
                              {ctm::ctmname, "大同商行"},
                              {ctm::tel1, "02-2345678"},
                              {ctm::addressr, "發票路1號"},
                              {ctm::addressc, "公司路2號"},
                              {ctm::addresss, "送貨路3號"},
                              {ctm::areano, "100"},
                              {ctm::ctmkname, "批發"}});
        firm.add(ctm::table, {{ctm::ctmno, "C002"}, {ctm::ctmname, "永興行"}, {ctm::ctmkname, "零售"}});
        firm.add(ctm::table, {{ctm::ctmno, "C003"}, {ctm::ctmname, "南山實業"}});
        firm.add(ctm::table, {{ctm::ctmno, "C004"}, {ctm::ctmname, "東興五金"}});
        firm.add(goods::table, {{goods::goodno, "A01"}, {goods::goodname, "螺絲"}, {goods::gw, 2.5_d}});
        firm.add(goods::table, {{goods::goodno, "B02"}, {goods::goodname, "墊片"}, {goods::gw, 1}});

        slip("S3", on(2, 20), "1302", "C001", {{"A01", 5, 100}});
        returned("R1", on(2, 22), "1302", "C001", {{"A01", 2, 100}});
        slip("S1", on(3, 5), "1303", "C001", {{"A01", 4, 100}, {"B02", 6, 100}});
        slip("S2", on(3, 10), "1303", "C001", {{"A01", 1, 1009}},
             {{outp::taxmark, 2}, {outp::amount, 961}, {outp::tax, 48}, {outp::moneypay, 1009}});
        returned("R2", on(3, 15), "1303", "C001", {{"A01", 1, 100}});
        slip("S4", on(3, 8), "1303", "C002", {{"B02", 2, 100}}, {{outp::exrate, 0}, {outp::dtgno, "B"}});
        slip("S6", on(3, 28), "1304", "C002", {{"B02", 1, 100}});
        returned("R3", on(3, 12), "1303", "C003", {{"A01", 3, 100}});
        slip("S5", on(2, 10), "1302", "C004", {{"B02", 5, 100}});
    }

    /// Tax is added at 5% unless `extra` says otherwise.
    void slip(const QString& number, Date date, const QString& month, const QString& customer,
              const std::vector<Line>& lines, Values extra = {}) {
        document(outp::table, opitem::table, number, date, month, customer, lines, extra);
    }
    void returned(const QString& number, Date date, const QString& month, const QString& customer,
                  const std::vector<Line>& lines) {
        document(outback::table, obitem::table, number, date, month, customer, lines, {{outback::paymark, 1}});
    }
    void document(const TableDef& headers, const TableDef& lineTable, const QString& number, Date date,
                  const QString& month, const QString& customer, const std::vector<Line>& lines, Values extra) {
        const Decimal amount = documents_.storeLines(lineTable, number, date, customer, lines, true);
        Row header = documents_.header(headers, number, date, month, customer, amount, extra);
        if (headers.name == outp::table.name && header[outp::moneypay] == header[outp::tamount])
            header.set(outp::clsmark, "Y");
        transacted(firm.store, [&] { firm.store.insert(headers, header); });
    }

    /// Previews the form on top, and returns what each customer's statement was.
    const std::vector<RecordedOutput>& preview() { return previewEach("lcCtmno"); }
    static QStringList customers(const std::vector<RecordedOutput>& outputs) { return partners(outputs, "lcCtmno"); }
    static QStringList documents(const RecordedOutput& output) {
        QStringList found;
        for (const Row& row : output.report.rows)
            found << row[outp::tradeno] + (row[outp::clsmark] == "a" || row[outp::clsmark] == "u"
                                               ? " " + row[outp::clsmark]
                                               : QString());
        return found;
    }
    StatementDocuments documents_{firm, "ctmno"};
};

TEST_F(Statements, ByLinesListsTheMonthsOpenSlipsAndReturnsOfCustomersWithSlips) {
    clerk.open("pctmde4").fill("monthsec", "1303");
    const auto& outputs = preview();
    // C003 has only a return, and C004 no line of the month.
    ASSERT_THAT(customers(outputs), ElementsAre("C001", "C002"));
    const RecordedOutput& c001 = outputs[0];
    EXPECT_EQ(c001.report.layout, "rpctmde4");
    // The settled S2 is not listed, yet counts in the month's totals, its included tax split out.
    EXPECT_THAT(documents(c001), ElementsAre("S1", "S1", "R2 a"));
    EXPECT_EQ(figure(c001, "lnPredebt"), 525 - 210);
    EXPECT_EQ(figure(c001, "lnPredent"), 1050);
    EXPECT_EQ(figure(c001, "lnPredent1"), 105);
    EXPECT_EQ(figure(c001, "lnAmount"), 1000 + 961 - 100);
    EXPECT_EQ(figure(c001, "lnTax"), 50 + 48 - 5);
    EXPECT_EQ(figure(c001, "lnTotpay"), 1009);
    EXPECT_EQ(c001.report.variables.at("lcAddressc").toText(), "公司路2號");
    EXPECT_THAT(c001.texts(), IsSupersetOf({"C001 大同商行", "1,260"}));
    // At rate 0 the slip counts at 1.
    EXPECT_EQ(figure(outputs[1], "lnPredent"), 210);

    // A list of customers serves one run.
    clerk.run([&] { clerk.form().set(codeList(ctm::ctmno), ",C002,C009"); });
    EXPECT_THAT(customers(preview()), ElementsAre("C002"));
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    clerk.fill("ctmno", "C003").fill("ctmno_to", "C003").expect("無此查詢資料").keys("{Alt+V}");
}

TEST_F(Statements, ByLinesWithWeightsTotalsEachCategoryOfGoods) {
    firm.settings.set(setting::statementWithWeights, true);
    clerk.open("pctmde4").fill("monthsec", "1303");
    const RecordedOutput& c001 = preview().at(0);
    EXPECT_EQ(c001.report.layout, "rpctmdew4");
    EXPECT_THAT(documents(c001), ElementsAre("S1", "S1", "S2", "R2 a"));
    // The balance brought forward is the standard statement's, the earlier open return R1 taken off; the included
    // tax is cut rather than rounded.
    EXPECT_EQ(figure(c001, "lnPredebt"), 525 - 210);
    EXPECT_EQ(figure(c001, "lnAmount"), 1000 + 960 - 100);
    EXPECT_EQ(figure(c001, "lnTax"), 50 + 49 - 5);
    EXPECT_EQ(figure(c001, "lnTamount"), 1050 + 1009);
    EXPECT_EQ(figure(c001, "lnMoneypay"), 1009);
    // The return line keeps its weight and amount positive; the category totals take them off.
    const Row& returnLine = c001.report.rows[3];
    EXPECT_EQ(returnLine[outp::unpay], 2.5_d);
    EXPECT_EQ(returnLine[numberColumn("tpay")], 100);
    EXPECT_EQ(c001.report.variables.at("cRemark").toText(),
              "類別  A  重量總計           10.00 金額總計            1309\r"
              "類別  B  重量總計            6.00 金額總計             600\r");
    EXPECT_EQ(figure(c001, "lnTgw"), 16);
    EXPECT_EQ(figure(c001, "lnTpay"), 1909);
}

TEST_F(Statements, ByLinesWithWeightsRoundsANegativeHalfAwayFromZero) {
    // A line of -1 at 210.50 is -211 on every page of the slip, not -210.
    firm.settings.set(setting::statementWithWeights, true);
    slip("S7", on(3, 20), "1303", "C004", {{"B02", -1, 210.5_d}, {"B02", 1, 100.5_d}});
    clerk.open("pctmde4").fill("monthsec", "1303").fill("ctmno", "C004").fill("ctmno_to", "C004");
    const RecordedOutput& c004 = preview().at(0);
    ASSERT_THAT(documents(c004), ElementsAre("S7", "S7"));
    EXPECT_EQ(c004.report.rows[0][numberColumn("tpay")], -211);
    EXPECT_EQ(c004.report.rows[1][numberColumn("tpay")], 101);
    EXPECT_EQ(figure(c004, "lnTpay"), -110);
}

TEST_F(Statements, OfTheMonthPutsTheBalanceBroughtForwardFirst) {
    clerk.open("pctmde3").fill("monthsec", "1303");
    const auto& outputs = preview();
    ASSERT_THAT(customers(outputs), ElementsAre("C001", "C002", "C003", "C004"));
    EXPECT_EQ(outputs[0].report.layout, "rpctmde3");
    EXPECT_THAT(documents(outputs[0]), ElementsAre("上期未收 u", "S1", "R2 a"));
    EXPECT_EQ(outputs[0].report.rows[0][outp::tamount], 315);
    // The stored split of the included tax.
    EXPECT_EQ(figure(outputs[0], "lnAmount"), 1000 + 961 - 100);
    EXPECT_THAT(documents(outputs[1]), ElementsAre("S4"));
    EXPECT_THAT(documents(outputs[2]), ElementsAre("R3 a"));
    EXPECT_EQ(figure(outputs[2], "lnPredent1"), 315);
    EXPECT_THAT(documents(outputs[3]), ElementsAre("上期未收 u"));
    EXPECT_EQ(outputs[3].report.rows[0][outp::tamount], 525);

    // A site's script may leave the balance out; C004 then has nothing to be told.
    clerk.form().switches["pnoshowupdebt"] = true;
    EXPECT_THAT(customers(preview()), ElementsAre("C001", "C002", "C003"));
    EXPECT_THAT(documents(firm.outputs.at(0)), ElementsAre("S1", "R2 a"));
    clerk.form().switches["pnoshowupdebt"] = false;

    // Another data group's slip is in no row and no figure.
    firm.session.user.groups = {.restricted = true, .list = "A"};
    EXPECT_THAT(customers(preview()), ElementsAre("C001", "C003", "C004"));

    // F4 stops the run after the statement in hand.
    firm.prompter.whenProgress = [&](const QString& part) {
        if (part == "C003")
            QCoreApplication::postEvent(&clerk.form(), new QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier));
    };
    EXPECT_THAT(customers(preview()), ElementsAre("C001"));
    firm.prompter.whenProgress = {};

    clerk.keys("{Esc}").open("pctmdekd").fill("monthsec", "1303").fill("ctmkname", "批發");
    EXPECT_THAT(customers(preview()), ElementsAre("C001"));
    EXPECT_EQ(firm.outputs.at(0).report.layout, "rpctmdekd");
}

TEST_F(Statements, ASitesOwnLayoutGetsWhatItPrintsOfTheDocuments) {
    slip("S7", on(3, 6), "1303", "C001", {{"B02", 1, 100}}, {{outp::salesno, "E7"}});
    clerk.open("pctmde3").fill("monthsec", "1303").fill("ctmno", "C001").fill("ctmno_to", "C001");
    // The shipped layout prints no salesperson, and the documents are read without one.
    EXPECT_FALSE(preview().at(0).report.rows[2].has(outp::salesno.name));

    putFile(firm.folder.filePath("rpt/rpctmde3.yaml"),
            "title: 客戶對帳單\ncolumns:\n  單號: tradeno\n  業務: salesno\n  客戶: ctmno\n");
    const RecordedOutput& own = preview().at(0);
    EXPECT_THAT(documents(own), ElementsAre("上期未收 u", "S1", "S7", "R2 a"));
    EXPECT_EQ(own.report.rows[2][outp::salesno], "E7");
    EXPECT_EQ(own.report.rows[3][outp::ctmno], "C001");
    EXPECT_THAT(own.texts(), IsSupersetOf({"E7"}));
}

TEST_F(Statements, MailingCarriesTheChosenAddressAndFooter) {
    clerk.open("pctmde5").fill("monthsec", "1303").fill("monthsec_to", "1303");
    clerk.run([&] { clerk.form().set(integerColumn("padd"), 3); });
    auto outputs = preview();
    ASSERT_THAT(customers(outputs), ElementsAre("C001", "C002", "C003", "C004"));
    EXPECT_EQ(outputs[0].report.layout, "rpctmde5");
    EXPECT_EQ(outputs[0].report.variables.at("lcAddressc").toText(), "送貨路3號");
    // A zero balance brought forward still heads the documents.
    EXPECT_THAT(documents(outputs[1]), ElementsAre("上期未收 u", "S4"));
    EXPECT_EQ(outputs[1].report.rows[0][outp::tamount], 0);

    firm.settings.set(setting::statementFooter, "01");
    firm.add(sig::table, {{sig::signo, "01"}, {sig::line_1, "請於月底前付款 "}, {sig::line_3, "謝謝"}});
    clerk.run([&] { clerk.form().set(integerColumn("ptype"), 2); });
    outputs = preview();
    EXPECT_EQ(outputs[0].report.layout, "rpctmde6l");
    EXPECT_EQ(outputs[0].report.variables.at("cline").toText(), "\r請於月底前付款\r\r謝謝\r\r\r\r\r");
    EXPECT_THAT(outputs[0].texts(), IsSupersetOf({"大同商行 台啟", "請於月底前付款謝謝"}));

    // Over dates, the slip of 3/28 billed in April belongs to March.
    clerk.keys("{Esc}").open("pctmded").fill("tradedate", firm.session.format(on(3, 1)));
    clerk.fill("tradedate_to", firm.session.format(on(3, 31)));
    outputs = preview();
    ASSERT_THAT(customers(outputs), ElementsAre("C001", "C002", "C003", "C004"));
    EXPECT_EQ(outputs[1].report.layout, "rpctmded");
    EXPECT_THAT(documents(outputs[1]), ElementsAre("上期未收 u", "S4", "S6"));
}

TEST_F(Statements, TheAmountDueAgreesAcrossTheStatementsAndWithTheSlips) {
    // C001 owes on S3 and S1, and has R1 and R2 to come off.
    const Decimal owed = 525 + 1050 - 210 - 105;
    const auto due = [&](const QString& form, const std::vector<std::pair<QString, QString>>& entries) {
        clerk.open(form);
        for (const auto& [control, text] : entries)
            clerk.fill(control, text);
        const RecordedOutput& c001 = preview().at(0);
        EXPECT_EQ(c001.report.variables.at("lcCtmno").toText(), "C001");
        clerk.keys("{Esc}");
        return figure(c001, "lnPredebt") + figure(c001, "lnPredent") - figure(c001, "lnPredent1");
    };
    EXPECT_EQ(due("pctmde", {{"monthsec", "1303"}}), owed);
    EXPECT_EQ(due("pctmde4", {{"monthsec", "1303"}}), owed);
    firm.settings.set(setting::statementWithWeights, true);
    EXPECT_EQ(due("pctmde4", {{"monthsec", "1303"}}), owed); // with weights too
    firm.settings.set(setting::statementWithWeights, false);
    EXPECT_EQ(due("pctmde3", {{"monthsec", "1303"}}), owed);
    EXPECT_EQ(due("pctmdekd", {{"monthsec", "1303"}}), owed);
    EXPECT_EQ(due("pctmde5", {{"monthsec", "1302"}, {"monthsec_to", "1303"}}), owed);
    EXPECT_EQ(due("pctmded",
                  {{"tradedate", firm.session.format(on(2, 1))}, {"tradedate_to", firm.session.format(on(3, 31))}}),
              owed);
}

} // namespace
} // namespace qnvex::accounts
