/*
 * Opens the print and search forms of orders and quotations through a Clerk and checks what they
 * print, list and answer. OrderPapers fills a TestFirm with master data, saves orders through
 * trade::save and writes quotations straight to their tables; its print() runs a form and hands
 * back the newest entry of firm.outputs, which the tests read for layout, rows and texts.
 * OrderSearches and QuotationSearches build on that fixture with documents that differ in
 * customer, date and data group, and their tests read the clerk's columns and its answer. A
 * setting is changed before the form that should obey it is opened.
 */
#include "core/settings/import.h"
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/goods.h"
#include "schema/tables/qitem.h"
#include "schema/tables/quot.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"
#include "schema/tables/sig.h"
#include "schema/tables/sitem.h"
#include "support/clerk.h"
#include "support/transacted.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Not;

// Sets up the master data alone: customer C1, salesperson S1 and twenty goods. Documents come from
// order() and quotation() or from rows that a test adds itself, so firm.outputs and the document
// tables start without any.
struct OrderPapers : testing::Test {
    OrderPapers() {
        firm.add(ctm::table, {{ctm::ctmno, "C1"},
                              {ctm::ctmname, "永興機械股份有限公司"},
                              {ctm::tel1, "04-23591234"},
                              {ctm::fax1, "04-23590000"},
                              {ctm::attention, "陳先生"}});
        firm.add(sales::table, {{sales::salesno, "S1"}, {sales::salesname, "林業務"}});
        // Codes are padded to two digits, G01 to G20, so that they sort as text in the order of
        // their numbers; the names are not padded, so G01 is 鋁擠型1號. An order or quotation of more
        // than twenty lines would name goods that have no record.
        for (int item = 1; item <= 20; ++item)
            firm.add(goods::table, {{goods::goodno, QString("G%1").arg(item, 2, 10, QChar(u'0'))},
                                    {goods::goodname, QString("鋁擠型%1號").arg(item)},
                                    {goods::unit, "支"}});
    }

    /// An order of so many lines of 2 at 150, saved as the order form saves it.
    QString order(int lines, const QString& customer = "C1") {
        trade::Document draft{Row(salc::table)};
        // With taxmark 1 the tax comes on top of the prices: two lines make 2 x 2 x 150 = 600, the
        // tax 30 and the total 630, figures that the tests look for.
        draft.header.set(salc::datadate, today).set(salc::ctmno, customer).set(salc::taxmark, 1);
        draft.header.set(salc::salesno, "S1").set(salc::ctmpo, "PO-778").set(salc::signo, "01");
        for (int line = 1; line <= lines; ++line)
            draft.lines.emplace_back(sitem::table)
                .set(sitem::goodno, QString("G%1").arg(line, 2, 10, QChar(u'0')))
                .set(sitem::tradeqty, 2)
                .set(sitem::saleprice, 150)
                .set(sitem::shipdate, today.addDays(7));
        // The draft carries no number; the one to print by is read from the header that the save
        // returns.
        return trade::save(firm.session, trade::kinds::customerOrder(), draft).header[salc::salcno];
    }

    // Written to the tables without trade::save, so the totals are worked out here: each line adds
    // 300, its tax 15 and together 315, which for 13 lines gives 3,900, 195 and 4,095. The number
    // is fixed at Q1, so a test can call this once.
    QString quotation(int lines) {
        firm.add(quot::table, {{quot::quotno, "Q1"},
                               {quot::datadate, today},
                               {quot::ctmno, "C1"},
                               {quot::salesno, "S1"},
                               {quot::taxmark, 1},
                               {quot::amount, 300 * lines},
                               {quot::tax, 15 * lines},
                               {quot::tamount, 315 * lines},
                               {quot::vaidity, "報價後三十日內有效"}});
        for (int line = 1; line <= lines; ++line)
            firm.add(qitem::table, {{qitem::quotno, "Q1"},
                                    {qitem::line_no, line},
                                    {qitem::pkno, line},
                                    {qitem::goodno, QString("G%1").arg(line, 2, 10, QChar(u'0'))},
                                    {qitem::tradeqty, 2},
                                    {qitem::saleprice, 150}});
        return "Q1";
    }

    // Opens the form on the document, prints with Alt+V and closes it with Esc, so the next call
    // starts from a fresh form with its default choices. The result refers into firm.outputs, so a
    // caller finishes with it before printing again. Tests that must click or fill something first
    // open the form themselves.
    const RecordedOutput& print(const char* form, const QString& number, const Rights& rights = {}) {
        clerk.open(form, {.key = number}, rights).keys("{Alt+V}{Esc}");
        return lastPrinted();
    }

    // Needs at least one output, since it takes the last element without a check. A form that is
    // expected to refuse is therefore tested through firm.outputs and not through this.
    const RecordedOutput& lastPrinted() {
        const RecordedOutput& output = firm.outputs.back();
        // With QNVEX_PICTURES set to a folder, each output read here is also saved as a picture.
        // The hyphen keeps a print without prices apart from one with them: rpsalc1.png and
        // rpsalc1-.png. Two prints of the same layout and price right overwrite each other.
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            output.savePng(folder + "/" + output.report.layout + (output.report.showPrices ? "" : "-") + ".png");
        return output;
    }

    // Takes the rows as they were printed, fillers included, so an index counts printed rows and
    // not order lines.
    static QStringList goodsOf(const RecordedOutput& output) {
        QStringList codes;
        for (const Row& row : output.report.rows)
            codes << row.value("goodno").toText();
        return codes;
    }

    // The firm must stay declared before the clerk and the date, because members are initialised
    // in order of declaration and both of these are made from it.
    TestFirm firm;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    salesdocs::registerForms(forms);
                }};
    const Date today = firm.session.today();
};

TEST_F(OrderPapers, OrderPrintsItsCustomerSalespersonAndTotalsAndFillsWholePages) {
    firm.settings.set(setting::orderIsoNumber, "QR-7.2-01");
    firm.settings.set(setting::printFillBlocks, 2);
    const QString number = order(13);
    // Thirteen lines are filled up to twenty rows. Index 13 is the fourteenth row, the first after
    // the goods, and it carries the notice that the rest is blank. The totals are 13 x 2 x 150 =
    // 3,900, 195 tax and 4,095 together.
    const RecordedOutput& output = print("psalc", number);
    EXPECT_EQ(output.report.layout, "rpsalc1");
    EXPECT_EQ(output.report.rows.size(), 20);
    EXPECT_EQ(goodsOf(output)[13], "***以下空白***");
    EXPECT_THAT(output.texts(), IsSupersetOf({"C1 永興機械股份有限公司", "林業務", "PO-778", "外加", "鋁擠型13號",
                                              "3,900", "195", "4,095", "QR-7.2-01"}));

    // Ten lines already come out even, so no row is added, not even for the notice. With the
    // setting at 0 the thirteen lines stay thirteen.
    EXPECT_EQ(print("psalc", order(10)).report.rows.size(), 10);
    firm.settings.set(setting::printFillBlocks, 0);
    EXPECT_EQ(print("psalc", order(13)).report.rows.size(), 13);
}

TEST_F(OrderPapers, OrderLinesPrintAsStoredUnlessAskedByLineNumber) {
    const QString number = order(3);
    // A line inserted later between the first two is stored last.
    transacted(firm.store, [&] {
        // 1.5 puts G03 between the first two lines by number while its place in the table stays
        // the third, so the two ways of sorting give different lists.
        firm.store.update(sitem::table, {{sitem::line_no, 1.5_d}}, sitem::salcno == number && sitem::goodno == "G03");
    });
    EXPECT_THAT(goodsOf(print("psalc", number)), ElementsAre("G01", "G02", "G03"));
    clerk.open("psalc", {.key = number}).click("bylineno").keys("{Alt+V}{Esc}");
    EXPECT_THAT(goodsOf(firm.outputs.back()), ElementsAre("G01", "G03", "G02"));
}

// The order's header is added directly, without lines. The expected message is announced to the
// clerk before the keys that bring it up, and the absence of output shows that Alt+V printed
// nothing.
TEST_F(OrderPapers, OrderWithoutLinesPrintsNothing) {
    firm.add(salc::table, {{salc::salcno, "E1"}, {salc::ctmno, "C1"}, {salc::datadate, today}});
    clerk.open("psalc", {.key = "E1"}).expect("無資料").keys("{Alt+V}{Esc}");
    EXPECT_TRUE(firm.outputs.empty());
}

TEST_F(OrderPapers, SalesUnitsAreOfferedWhereTheSettingsUseThem) {
    const QString number = order(2);
    clerk.open("psalc", {.key = number});
    EXPECT_FALSE(clerk.sees("inwunit"));
    clerk.keys("{Esc}");
    // The form was closed first, so print() opens a new one under the changed setting. The layout
    // for sales units is then chosen without any click.
    firm.settings.set(setting::secondQuantityUnit, 1);
    EXPECT_EQ(print("psalc", number).report.layout, "rpsalcw");
}

TEST_F(OrderPapers, CustomLayoutIsABareNameThatMustBeThere) {
    const QString number = order(2);
    struct Case {
        QString typed;
        QString refusal; // empty: it prints
    };
    // Blanks around a name are dropped, as the first case prints udf_rpsalc. An empty name and one
    // without a layout get the same refusal, whereas a name with a folder in it is refused for the
    // path, even where its last part is a layout that exists.
    for (const auto& [typed, refusal] : std::vector<Case>{{"  udf_rpsalc ", ""},
                                                          {"", "報表格式檔未建立!"},
                                                          {"rpnosuch", "報表格式檔未建立!"},
                                                          {"../rpt/rpsalc1", "檔名不可包含路徑"},
                                                          {"/etc/passwd", "檔名不可包含路徑"}}) {
        SCOPED_TRACE(typed.toStdString());
        const size_t before = firm.outputs.size();
        clerk.open("psalc", {.key = number}).click("custom").fill("filename", typed);
        if (!refusal.isEmpty())
            clerk.expect(refusal);
        clerk.keys("{Alt+V}{Esc}");
        EXPECT_EQ(firm.outputs.size(), before + (refusal.isEmpty() ? 1 : 0));
    }
    // The other four cases add no output, so the last one is still that of the first case.
    EXPECT_EQ(firm.outputs.back().report.layout, "udf_rpsalc");
}

TEST_F(OrderPapers, PrintsHaveTheirCallersPriceAndAdjustRight) {
    const QString number = order(2);
    // Any form that lacks the right opens them, as the order form's print button does.
    clerk.open("seeksalc", {}, Rights().without(Right::prices));
    // Taken before the prints are opened, so that each of them is asked for by this one form,
    // which was opened without the price right.
    Form& caller = clerk.form();
    // All four are given the order's number, though it names neither a quotation nor a customer.
    // That is enough here, because the loop looks at the state of the adjust button and leaves
    // with Esc without printing.
    for (const char* print : {"psalc", "psalc1", "pquot", "pctmgood"}) {
        SCOPED_TRACE(print);
        clerk.run([&] { caller.ask(print, {.key = number}); });
        EXPECT_FALSE(clerk.canUse("prgsetbtn"));
        clerk.keys("{Esc}");
    }
    clerk.run([&] { caller.ask("psalc", {.key = number}); }).keys("{Alt+V}{Esc}");
    // The goods name proves that the lines were printed at all. The pattern then covers each
    // figure the order could betray: the price 150, the line amount 300, the sum 600 and the total
    // 630.
    const QString printed = lastPrinted().texts().join(u'|');
    EXPECT_TRUE(printed.contains("鋁擠型1號"));
    EXPECT_FALSE(printed.contains(QRegularExpression(R"(150|300|600|630)"))) << printed.toStdString();
}

TEST_F(OrderPapers, PackingOrderLayoutFollowsTheSettings) {
    firm.add(sig::table, {{sig::signo, "01"}, {sig::line_1, "交貨請附送貨單"}, {sig::line_8, "第八行"}});
    const QString number = order(2);
    struct Case {
        bool eightLines, hidesPrices, printsAmounts;
        const char* layout;
    };
    // The unit price depends on hidesPrices alone, but the total is printed when prices are shown
    // or when amounts are asked for. For rpsalcb, prices are hidden and amounts printed, so 150.00
    // is missing and 630 is there.
    for (const Case& c : {Case{false, false, false, "rpsalca"}, Case{false, true, false, "rpsalcno3a"},
                          Case{false, true, true, "rpsalcb"}, Case{true, false, true, "rpsalca8"},
                          Case{true, true, false, "rpsalcno8a"}, Case{true, true, true, "rpsalcb8"}}) {
        SCOPED_TRACE(c.layout);
        firm.settings.set(setting::eightFooterLines, c.eightLines);
        firm.settings.set(setting::packagePrintHidesPrices, c.hidesPrices);
        firm.settings.set(setting::packageOrderPrintsAmounts, c.printsAmounts);
        const RecordedOutput& output = print("psalc1", number);
        EXPECT_EQ(output.report.layout, c.layout);
        EXPECT_EQ(output.texts().contains("150.00"), !c.hidesPrices);
        EXPECT_EQ(output.texts().contains("630"), !c.hidesPrices || c.printsAmounts);
        // The order names footer 01, yet its first line stays empty as long as footers are not
        // chosen per document.
        EXPECT_EQ(output.report.variables.at("cLine_1"), QString());
    }
    // The settings of the last case, eight footer lines among them, still hold for this print;
    // what changes is that the footer named by the order's signo is now taken from the sig table.
    firm.settings.set(setting::footerChosenPerDocument, true);
    const RecordedOutput& output = print("psalc1", number);
    EXPECT_EQ(output.report.variables.at("cLine_8"), "第八行");
    EXPECT_TRUE(output.texts().join(u'|').contains("交貨請附送貨單"));
}

TEST_F(OrderPapers, QuotationFormatsChooseTheirLayoutAndOnlyCopiesAreFilled) {
    firm.settings.set(setting::printFillBlocks, 2);
    const QString number = quotation(13);
    struct Case {
        const char* format; // the key that chooses it
        bool custom;
        const char* layout;
        int rows;
    };
    // Thirteen lines become twenty rows except on rpquotf. The last case makes the same format
    // choice but prints on a custom layout, and there the rows are filled again.
    for (const Case& c : {Case{"", false, "rpquot", 20}, Case{"{Right}{Right}", false, "rpquot2", 20},
                          Case{"{Right}", false, "rpquotf", 13}, Case{"{Right}", true, "udf_rpquot", 20}}) {
        SCOPED_TRACE(c.layout);
        // The keys go to the format field, so it must have the focus first. The form is opened
        // anew for each case, which lets the Right keys count from the default format.
        clerk.open("pquot", {.key = number}).form().moveTo("format");
        clerk.keys(c.format);
        if (c.custom)
            clerk.click("custom");
        clerk.photograph().keys("{Alt+V}{Esc}");
        EXPECT_EQ(lastPrinted().report.layout, c.layout);
        EXPECT_EQ(lastPrinted().report.rows.size(), c.rows);
    }
    EXPECT_THAT(print("pquot", number).texts(),
                IsSupersetOf({"報價單", "C1 永興機械股份有限公司", "陳先生", "林業務", "報價後三十日內有效", "4,095"}));

    // One without lines prints its header all the same.
    firm.add(quot::table, {{quot::quotno, "Q0"}, {quot::datadate, today}, {quot::ctmno, "C1"}});
    // printFillBlocks is still 2, yet no filler rows are made when there are no lines at all. An
    // order without lines, by contrast, is not printed.
    const RecordedOutput& empty = print("pquot", "Q0");
    EXPECT_TRUE(empty.report.rows.empty());
    EXPECT_THAT(empty.texts(), Contains("C1 永興機械股份有限公司"));
}

TEST_F(OrderPapers, CustomerGoodsListPrintsItsLinesWithTheirGoods) {
    clerk.open("pctmgood", {.key = "C1"}).expect("無資料").keys("{Alt+V}{Esc}");
    EXPECT_TRUE(firm.outputs.empty());

    // C1 now gets a list of two lines. GONE has no goods record, but its line must print with the
    // customer's own code YX-9; the line of C2 must not appear.
    firm.add(ctmgood::table, {{ctmgood::ctmno, "C1"}, {ctmgood::indate, today}, {ctmgood::rem, "年度合約價"}});
    firm.add(cgitem::table,
             {{cgitem::ctmno, "C1"}, {cgitem::goodno, "G02"}, {cgitem::ctmgno, "YX-2"}, {cgitem::saleprice, 142}});
    firm.add(cgitem::table, {{cgitem::ctmno, "C1"}, {cgitem::goodno, "GONE"}, {cgitem::ctmgno, "YX-9"}});
    firm.add(cgitem::table, {{cgitem::ctmno, "C2"}, {cgitem::goodno, "G03"}, {cgitem::ctmgno, "OTHER"}});
    const QStringList texts = print("pctmgood", "C1").texts();
    EXPECT_THAT(texts, IsSupersetOf({"C1 永興機械股份有限公司", "年度合約價", "YX-2", "鋁擠型2號", "142.00", "YX-9"}));
    EXPECT_THAT(texts, Not(Contains("OTHER")));
    EXPECT_THAT(print("pctmgood", "C1", Rights().without(Right::prices)).texts(), Not(Contains("142.00")));
}

// Adds orders that each differ in one respect that a search may test: O4 has a customer without a
// record, O5 belongs to the group OTHERS, O6 is thirty days old, and O1 to O3 differ in customer
// and purchase number. They have no lines, as the searches read headers.
struct OrderSearches : OrderPapers {
    OrderSearches() {
        firm.add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::ctmname, "大同五金行"}});
        const auto add = [&](const char* number, const char* customer, int daysAgo, const char* ctmpo,
                             const char* group = "") {
            firm.add(salc::table, {{salc::salcno, number},
                                   {salc::ctmno, customer},
                                   {salc::datadate, today.addDays(-daysAgo)},
                                   {salc::ctmpo, ctmpo},
                                   {salc::tamount, 1050},
                                   {salc::salesno, "S1"},
                                   {salc::dtgno, group}});
        };
        add("O1", "C1", 0, "A1");
        add("O2", "C1", 0, "A12");
        add("O3", "C2", 0, "PO-1234567890-X");
        add("O4", "GONE", 0, "A1");
        add("O5", "C1", 0, "B7", "OTHERS");
        add("O6", "C1", 30, "A1");
    }
};

TEST_F(OrderSearches, QueryFindsByDatesCustomerAndTheCustomersNumber) {
    struct Case {
        QString customer, ctmpo;
        std::vector<QString> found;
    };
    firm.session.user.groups.restricted = true;
    // With both fields empty, O4 drops out for its unknown customer, O5 for its group and O6 for
    // its date. The purchase numbers fit a comparison of the first ten characters: PO-1234567899
    // finds PO-1234567890-X, since both begin with PO-1234567, but the nine characters of
    // PO-123456 do not match, nor does A1 find A12.
    for (const auto& [customer, ctmpo, found] : std::vector<Case>{{"", "", {"O1", "O2", "O3"}},
                                                                  {"C1", "", {"O1", "O2"}},
                                                                  {"", "A1", {"O1"}},
                                                                  {"", "PO-1234567899", {"O3"}},
                                                                  {"", "PO-1234567", {"O3"}},
                                                                  {"", "PO-123456", {}}}) {
        SCOPED_TRACE((customer + "/" + ctmpo).toStdString());
        clerk.ask("salcsfmt");
        if (!customer.isEmpty())
            clerk.fill("ctmno", customer);
        if (!ctmpo.isEmpty())
            clerk.form().set(salc::ctmpo, ctmpo);
        clerk.keys("{F3}").photograph();
        EXPECT_EQ(clerk.formName(), "looksalc");
        EXPECT_EQ(clerk.column("salcno"), QStringList(found.begin(), found.end()));
        clerk.keys("{Esc}");
        // Leaving the list gives an answer with an empty key. Leaving the query form itself gives
        // no answer at all, as the next test shows.
        EXPECT_EQ(clerk.answer()->key, "");
    }
}

TEST_F(OrderSearches, TypedNumberWinsAndCancelGivesNothing) {
    // A known number fills in the order's customer and locks that field, and F3 then answers at
    // once without showing the list.
    clerk.ask("salcsfmt").fill("salcno", "O2");
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_FALSE(clerk.canUse("ctmno"));
    clerk.keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "O2");
    // The order form then shows its first order.
    clerk.ask("salcsfmt").fill("salcno", "O2").expect("此資料不在檔內").fill("salcno", "O99");
    EXPECT_EQ(clerk.text("ctmno"), "");
    EXPECT_EQ(clerk.text("datadate"), "");
    clerk.keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "O99");
    clerk.ask("salcsfmt").keys("{Esc}");
    EXPECT_FALSE(clerk.answer());
    clerk.ask("salcsfmt").keys("{F3}{Enter}");
    EXPECT_EQ(clerk.answer()->key, "O1");
}

TEST_F(OrderSearches, PickersListEveryOrderOfTheUsersGroups) {
    firm.session.user.groups.restricted = true;
    clerk.ask("seeksalc").photograph();
    // Unlike the query, the picker drops neither the old O6 nor O4, whose customer name stays
    // blank; the user's groups alone take out O5.
    EXPECT_THAT(clerk.column("salcno"), ElementsAre("O1", "O2", "O3", "O4", "O6"));
    EXPECT_EQ(clerk.cell(3, "ctmname"), "");
    // The key is a starting point and need not exist: as text O25 falls after O2 and before O3, so
    // the list begins at O3.
    clerk.keys("{Esc}").ask("seeksalc", {.key = "O25"});
    EXPECT_THAT(clerk.column("salcno"), ElementsAre("O3", "O4", "O6"));
    clerk.keys("{Esc}");

    // This picker sorts by the customer's purchase number and answers with that instead of the
    // order number. A key beyond the last entry leaves the whole list standing.
    clerk.ask("seeksalc1", {.key = "ZZ"}).photograph();
    EXPECT_THAT(clerk.column("ctmpo"), ElementsAre("A1", "A1", "A1", "A12", "PO-1234567890-X"));
    clerk.clickCell(2, "tamount", Qt::LeftButton).keys("{Enter}");
    EXPECT_EQ(clerk.answer()->key, "A1");
}

TEST_F(OrderSearches, BrowseWindowOpensOnTheCallersOrderAndSeeks) {
    clerk.ask("looksalcbrs", {.key = "O3"}).photograph();
    EXPECT_EQ(clerk.cell(2, "ctmname"), "大同五金行");
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.answer()->key, "O3");
    // The groups are not restricted in this test, so O5 can be reached by typing it in the seek
    // field.
    clerk.ask("looksalcbrs").fill("getkey1", "O5").keys("{Enter}");
    EXPECT_EQ(clerk.answer()->key, "O5");
}

// The quotations differ as the orders above do: Q2 has an unknown customer, Q3 another group and
// Q5 an older date. Each remark is 300 characters long, to show where a list cuts it.
struct QuotationSearches : OrderPapers {
    QuotationSearches() {
        const auto add = [&](const char* number, const char* customer, int daysAgo, const char* group = "") {
            firm.add(quot::table, {{quot::quotno, number},
                                   {quot::ctmno, customer},
                                   {quot::datadate, today.addDays(-daysAgo)},
                                   {quot::tamount, 315},
                                   {quot::rem, QString(300, u'備')},
                                   {quot::dtgno, group}});
        };
        add("Q1", "C1", 0);
        add("Q2", "GONE", 0);
        add("Q3", "C1", 0, "OTHERS");
        add("Q5", "C1", 10);
    }
};

TEST_F(QuotationSearches, QueryListsQuotationsOfKnownCustomersAndGroups) {
    firm.session.user.groups.restricted = true;
    clerk.ask("quosfmt").keys("{F3}").photograph();
    EXPECT_EQ(clerk.formName(), "lookquot");
    // One of the four is left, as each of the others fails one condition. Its remark is cut to the
    // first 100 characters.
    EXPECT_THAT(clerk.column("quotno"), ElementsAre("Q1"));
    EXPECT_EQ(clerk.cell(0, "remark"), QString(100, u'備'));
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.answer()->key, "Q1");

    // A typed number is looked up without regard to the dates, so Q5 is found although the list
    // above left it out.
    clerk.ask("quosfmt").fill("quotno", "Q5");
    EXPECT_EQ(clerk.text("datadate"), firm.session.format(today.addDays(-10)));
    clerk.keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "Q5");
}

TEST_F(QuotationSearches, PickerAndBrowseWindowListTheUsersQuotations) {
    firm.session.user.groups.restricted = true;
    // Q15 falls between Q1 and Q2 as text, so the picker begins at Q2. The browse window below
    // lists from Q1 all the same and uses its key to place the cursor on Q5.
    clerk.ask("seekquot", {.key = "Q15"}).photograph();
    EXPECT_THAT(clerk.column("quotno"), ElementsAre("Q2", "Q5"));
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.answer()->key, "Q2");
    clerk.ask("lookquotbrs", {.key = "Q5"}).photograph();
    EXPECT_THAT(clerk.column("quotno"), ElementsAre("Q1", "Q2", "Q5"));
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.answer()->key, "Q5");
}

} // namespace
} // namespace qnvex
