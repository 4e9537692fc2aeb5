/*
 * Runs the period reports on orders, due lines, goods status, purchase arrivals and quotations
 * against a small set of books and compares the previewed rows with lists worked out by hand. The
 * OrderReports fixture saves a receipt, three orders and two deliveries through trade::save, so
 * shipped quantities and stock come from the real saving, and writes quotations directly. Orders
 * get numbers of their own on saving; two maps translate between these and the names O1 to O3,
 * which lets previewed() return short lines such as "O1 G1". Each test opens one report form,
 * changes its fields step by step and previews again, so later expectations depend on what was
 * filled in before.
 */
#include "core/session/site_files.h"
#include "core/settings/modules.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/case.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/pitem.h"
#include "schema/tables/qitem.h"
#include "schema/tables/quot.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"
#include "schema/tables/sitem.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "schema/tables/tkind.h"
#include "support/first_page.h"
#include "support/report_clerk.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;
namespace kinds = trade::kinds;

// All documents of the fixture fall in one fixed month, so the expected default periods and
// printed dates do not depend on the day of the run.
Date march(int day) {
    return {2024, 3, day};
}

/// Three orders, of which the lines are:
///
///     order  date  customer  salesperson  group  goods  ordered  shipped  due   supplier  price
///     O1     3/5   C1        E1           -      G1     10       10       3/10  S1        10
///     O1     3/5   C1        E1           -      G2     5        0        3/20  S2        20
///     O2     3/1   C2        E2           B      G1     4        1        3/15  S1        10
///     O2     3/1   C2        E2           B      G3     2        3        3/15  -         30
///     O3     3/8   C1        -            A      G2     6        0        3/25  S2        20
///
/// and four quotations, one of them a line whose quotation is gone:
///
///     quotation  date  customer  closing  kind      group  lines (goods quantity price)
///     Q1         3/2   C1        1        外銷      -      G1 10 10
///     Q9         3/3   C2        -        -         -      G1 1 10
///     Q2         3/4   C2        2        外銷批發  B      G2 3 20, G3 1 30
///     Q3         3/6   C1        1        內銷      A      G2 2 20
struct OrderReports : ReportClerkOf<&registerForms> {
    // The order of the steps matters: the goods are received before they are sold, and the orders
    // are saved before sell(), which looks up their numbers. No decimals are kept, so quantities
    // and prices print as whole numbers.
    OrderReports() {
        firm.settings.set(setting::quantityDecimals, 0);
        firm.settings.set(setting::priceDecimals, 0);
        add(stock::table, {{"stno", "A"}, {"stname", "總倉"}});
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同商行"}});
        add(ctm::table, {{"ctmno", "C2"}, {"ctmname", "永興行"}});
        add(sup::table, {{"supno", "S1"}, {"supname", "東興五金"}});
        add(sup::table, {{"supno", "S2"}, {"supname", "南山實業"}});
        add(sales::table, {{"salesno", "E1"}, {"salesname", "王小明"}});
        add(sales::table, {{"salesno", "E2"}, {"salesname", "李大華"}});
        add(goods::table, {{"goodno", "G1"}, {"goodname", "螺絲"}, {"unit", "支"}, {"supno", "S1"}});
        add(goods::table, {{"goodno", "G2"}, {"goodname", "墊片"}, {"unit", "片"}, {"supno", "S2"}});
        add(goods::table, {{"goodno", "G3"}, {"goodname", "螺帽"}, {"unit", "個"}});
        for (const auto& [number, name] : {std::pair{"1", "外銷"}, {"2", "外銷批發"}, {"3", "內銷"}})
            add(tkind::table, {{"tkindno", number}, {"tkindname", name}});

        // What is left after the two deliveries is the stock that the due list shows: 40 - 10 - 1
        // = 29 of G1, 10 of G2 and 5 - 3 = 2 of G3.
        receive({{"G1", 40}, {"G2", 10}, {"G3", 5}});
        order("O1",
              {{"datadate", march(5)}, {"ctmno", "C1"}, {"salesno", "E1"}, {"tkindno", "外銷"}, {"ctmpo", "PO-77"}},
              {{"G1", 10, 10, march(10)}, {"G2", 5, 20, march(20)}});
        order("O2",
              {{"datadate", march(1)},
               {"ctmno", "C2"},
               {"salesno", "E2"},
               {"tkindno", "內銷"},
               {"ctmpo", "PO-77"},
               {"dtgno", "B"}},
              {{"G1", 4, 10, march(15)}, {"G3", 2, 30, march(15)}});
        order("O3", {{"datadate", march(8)}, {"ctmno", "C1"}, {"tkindno", "外銷批發"}, {"dtgno", "A"}},
              {{"G2", 6, 20, march(25)}});
        sell(march(12), "C1", {{"O1", "G1", 10, march(10)}});
        // Three of G3 are delivered where two were ordered. This over-delivered line is needed to
        // show that it counts as neither delivered nor open.
        sell(march(16), "C2", {{"O2", "G1", 1, march(15)}, {"O2", "G3", 3, march(15)}});

        quotation({{"quotno", "Q1"},
                   {"datadate", march(2)},
                   {"ctmno", "C1"},
                   {"condtype", 1},
                   {"tkindno", "外銷"},
                   {"quotrem", "含運費"},
                   {"rem", "急件報價"}},
                  {{"G1", 10, 10}});
        quotation({{"quotno", "Q2"},
                   {"datadate", march(4)},
                   {"ctmno", "C2"},
                   {"condtype", 2},
                   {"tkindno", "外銷批發"},
                   {"dtgno", "B"}},
                  {{"G2", 3, 20}, {"G3", 1, 30}});
        quotation({{"quotno", "Q3"},
                   {"datadate", march(6)},
                   {"ctmno", "C1"},
                   {"condtype", 1},
                   {"tkindno", "內銷"},
                   {"dtgno", "A"}},
                  {{"G2", 2, 20}});
        // A line with no row in quot, so it has neither closing state, kind nor group. It shows
        // which choices need the quotation's header.
        add(qitem::table, {{"quotno", "Q9"},
                           {"datadate", march(3)},
                           {"ctmno", "C2"},
                           {"goodno", "G1"},
                           {"tradeqty", 1},
                           {"saleprice", 10}});
    }

    // Serves both orders and quotations; a quotation leaves the due date empty.
    struct Line {
        QString goods;
        int quantity;
        int price;
        Date due = {};
    };
    // The order is given by its test name, and together with goods and due date it tells which
    // order line the delivery belongs to.
    struct Shipment {
        QString order;
        QString goods;
        int quantity;
        Date due;
    };

    // Works for any kind of document, because the kind itself supplies the header table, the line
    // table and the column that holds the number. The number is read from the saved header, as
    // none of the callers sets one.
    QString save(const trade::DocumentKind& kind, const Values& header, const std::vector<Values>& lines) {
        trade::Document draft{rowOf(*kind.table, header)};
        for (const Values& line : lines)
            draft.lines.push_back(rowOf(*kind.lines.table, line));
        return trade::save(firm.session, kind, draft).header.value(kind.number.name).toText();
    }

    void receive(const std::vector<std::pair<QString, int>>& goods) {
        std::vector<Values> lines;
        for (const auto& [code, quantity] : goods)
            lines.push_back({{"goodno", code}, {"tradeqty", quantity}, {"stno", "A"}});
        save(kinds::receiving(), {{"tradedate", march(1)}, {"supno", "S1"}, {"stno", "A"}, {"taxmark", 1}}, lines);
    }

    /// Saves the order under a number of its own, and keeps the name that the test gives it.
    void order(const QString& name, const Values& header, const std::vector<Line>& lines) {
        std::vector<Values> rows;
        for (const Line& line : lines)
            rows.push_back({{"goodno", line.goods},
                            {"tradeqty", line.quantity},
                            {"saleprice", line.price},
                            {"shipdate", line.due}});
        Values full = header;
        // Added here so that the tests can leave it out of their headers.
        full.emplace_back("taxmark", 1);
        const QString number = save(kinds::customerOrder(), full, rows);
        // Both directions are kept: numbers for writing rows that refer to an order, names for
        // turning printed numbers back into O1, O2 and O3.
        numbers[name] = number;
        names[number] = name;
    }

    void sell(Date date, const QString& customer, const std::vector<Shipment>& shipments) {
        std::vector<Values> lines;
        for (const Shipment& shipment : shipments)
            lines.push_back({{"salcno", numbers.at(shipment.order)},
                             {"goodno", shipment.goods},
                             {"tradeqty", shipment.quantity},
                             {"shipdate", shipment.due},
                             {"stno", "A"}});
        save(kinds::salesSlip(), {{"tradedate", date}, {"ctmno", customer}, {"stno", "A"}, {"taxmark", 1}}, lines);
    }

    // Writes the header first, then its lines, and puts the sum on the header at the end, when it
    // is known. No tax is added, so both totals are the same: Q2 gets 3 x 20 + 1 x 30 = 90.
    void quotation(const Values& header, const std::vector<Line>& lines) {
        add(quot::table, header);
        // Copied by position, so each header passed in must begin with these three values in this
        // order. The update below likewise takes the first value as the quotation's number.
        const Values copied(header.begin(), header.begin() + 3); // quotno, datadate, ctmno
        Decimal amount;
        int pkno = 0;
        for (const Line& line : lines) {
            Values values = copied;
            values.insert(
                values.end(),
                {{"pkno", ++pkno}, {"goodno", line.goods}, {"tradeqty", line.quantity}, {"saleprice", line.price}});
            add(qitem::table, values);
            amount += line.quantity * line.price;
        }
        transacted(firm.store, [&] {
            firm.store.update(quot::table, {{quot::amount, amount}, {quot::tamount, amount}},
                              quot::quotno == header.front().second);
        });
    }

    // Sets a choice field by its value instead of by keys. The refresh has to follow, so that the
    // form shows or hides what depends on the choice before the test goes on.
    void choose(const ColumnDef& options, int value) {
        clerk.run([&] {
            clerk.form().set(options, value);
            clerk.form().refresh();
        });
    }

    /// Each row's values of those columns, with blanks between them.
    QStringList previewed(const QString& layout, const std::vector<Name>& columns = {"salcno", "goodno"}) {
        QStringList lines;
        for (const Row& row : preview(layout).report.rows) {
            QStringList cells;
            for (const Name& column : columns) {
                const QString value = row.value(column).toText();
                // Any cell that equals a saved order number is shown by its test name. Numbers
                // that a test adds itself, such as O8 or P00007, are not in the map and come out
                // as they are.
                cells << (names.contains(value) ? names.at(value) : value);
            }
            // An empty cell still leaves its blank, so a row without a supplier begins with a
            // space, as in " G3 O2".
            lines << cells.join(u' ');
        }
        return lines;
    }

    void expectNothing() {
        // Earlier previews are dropped first, so that anything found afterwards was made by this
        // Alt+V. The form stays open and the test can go on with it.
        firm.outputs.clear();
        clerk.expect("無資料").keys("{Alt+V}");
        EXPECT_THAT(firm.outputs, IsEmpty());
    }

    std::map<QString, QString> numbers, names; // of orders
    // The values that the tests give it are 1 for delivered, 2 for open and 3 for all lines; the
    // forms open on 1.
    const ColumnDef delivery = integerColumn("ptype");
    const ColumnDef sortOrder = integerColumn("sortorder");
};

TEST_F(OrderReports, PeriodOrdersAreDeliveredOpenOrAll) {
    clerk.open("pdaysc").photograph();
    EXPECT_EQ(clerk.text("datadate"), firm.session.format(march(1)));
    // The period offered runs from the first order date to the last, 3/1 to 3/8.
    EXPECT_EQ(clerk.text("datadate_to"), firm.session.format(march(8)));
    EXPECT_THAT(previewed("rpdaysc"), ElementsAre("O1 G1"));

    // The over-delivered line of O2 is neither delivered nor open.
    choose(delivery, 2);
    // O1 G2 and O3 G2 have nothing shipped and O2 G1 has 1 of 4. O2 G3 shipped 3 of 2 and comes
    // back only under the choice of all lines below.
    EXPECT_THAT(previewed("rpdaysc"), ElementsAre("O1 G2", "O2 G1", "O3 G2"));
    EXPECT_EQ(firm.outputs[0].report.variables.at("cPtype"), Value("未交"));
    choose(delivery, 3);
    EXPECT_THAT(previewed("rpdaysc"), ElementsAre("O1 G1", "O1 G2", "O2 G1", "O2 G3", "O3 G2"));
    // Until this click the list goes by order number. Afterwards it goes by date, so O2 of 3/1
    // comes before O1 of 3/5.
    clerk.click("bysalcno");
    EXPECT_THAT(previewed("rpdaysc"), ElementsAre("O2 G1", "O2 G3", "O1 G1", "O1 G2", "O3 G2"));

    // The three limits work together: the date leaves out O2, and goods up to G1 leave out the G2
    // lines of O1 and O3.
    clerk.fill("datadate", firm.session.format(march(5))).fill("ctmno", "C1").fill("goodno_to", "G1");
    EXPECT_THAT(previewed("rpdaysc"), ElementsAre("O1 G1"));
}

TEST_F(OrderReports, PeriodOrdersOnTheServerAreTheFilesAndComeAPartAtATime) {
    NEEDS_TEST_SERVER();
    const std::vector<Name> columns{"salcno", "goodno", "datadate", "ctmno", "tradeqty", "shipqty", "saleprice"};
    // Lists the report in all six combinations of three delivery states and two sort orders.
    // Clicking bysalcno twice for each state returns it to where it was, so each run begins alike
    // and whole runs can be compared. The extra entry after each list records whether the currency
    // heading was printed.
    const auto everyWay = [&] {
        QStringList seen;
        for (const int state : {1, 2, 3}) {
            choose(delivery, state);
            for (int click = 0; click < 2; ++click) {
                seen << previewed("rpdaysc", columns);
                seen << (firm.outputs[0].texts().contains("幣別") ? "in currencies" : "in ours");
                clerk.click("bysalcno");
            }
        }
        return seen;
    };
    clerk.open("pdaysc");
    const QStringList onFile = everyWay();
    // Ordered 2, shipped 3, at 30: the last three columns of the over-delivered line.
    EXPECT_THAT(onFile, testing::Contains("O2 G3 2024-03-01 C2 2 3 30"));
    EXPECT_THAT(onFile, testing::Not(testing::Contains("in currencies")));
    // A line in another currency shows the currency column.
    add(sitem::table, {{"salcno", "F1"},
                       {"goodno", "G1"},
                       {"ctmno", "C1"},
                       {"datadate", march(2)},
                       {"tradeqty", 1},
                       {"shipqty", 1},
                       {"curtype", "USD"},
                       {"exrate", 30.5_d}});
    const QStringList inCurrencies = everyWay();
    // The line was added without a price, which reads as 0.
    EXPECT_THAT(inCurrencies, testing::Contains("F1 G1 2024-03-02 C1 1 1 0"));
    EXPECT_THAT(inCurrencies, testing::Contains("in currencies"));
    // The lists from the files were taken before the move; the form is then closed and opened
    // again, and must give the very same lists from the server.
    Store& server = moveBooksToTestServer(firm);
    clerk.keys("{Esc}").open("pdaysc");
    EXPECT_EQ(everyWay(), inCurrencies);

    // A long period's first page takes a part of its lines from the server, however many there are.
    int numbered = 0;
    // Adds that many lines and returns how many rows the server hands over until the first page is
    // there. The counter runs on between calls, so no line repeats: five lines share an order
    // number, 0 to 4 making M00000, and the dates go round from 3/1 to 3/7, inside the form's
    // period.
    const auto firstPage = [&](int more) {
        std::vector<Row> lines;
        for (int i = 0; i < more; ++i, ++numbered)
            lines.push_back(Row(sitem::table)
                                .set(sitem::salcno, QString("M%1").arg(numbered / 5, 5, 10, QChar('0')))
                                .set(sitem::goodno, "G1")
                                .set(sitem::ctmno, "C1")
                                .set(sitem::datadate, march(1 + numbered % 7))
                                .set(sitem::tradeqty, Decimal(1)));
        transacted(server, [&] { server.insertAll(sitem::table, lines); });
        return rowsToFirstPage(clerk.form(), server);
    };
    choose(delivery, 3);
    // The two are measured one after the other, the first with 1,200 added lines and the second
    // with 3,600 in all. Equal counts show that the first page does not cost more when the list
    // grows.
    const qint64 some = firstPage(1200), many = firstPage(2400);
    EXPECT_GT(some, 0);
    EXPECT_EQ(many, some);
    EXPECT_LT(some, 1200);
    // The whole list is still complete: 1,200 + 2,400 added lines, the five of the fixture and F1.
    EXPECT_EQ(previewed("rpdaysc").size(), 3600 + 6);
}

// O1 and O3 are for project K1, O2 for K2. A project's lines are the period list's lines of that project, in its
// order; still to deliver, order by order.
TEST_F(OrderReports, AProjectsOrdersAreThePeriodListsLinesOfThatProject) {
    for (const auto& [name, project] : {std::pair{"O1", "K1"}, {"O2", "K2"}, {"O3", "K1"}})
        transacted(firm.store, [&] {
            firm.store.update(salc::table, {{salc::caseno, Term(project)}}, salc::salcno == numbers.at(name));
        });
    add(case_::table, {{"caseno", "K1"}, {"casename", "新廠房"}});
    add(case_::table, {{"caseno", "K2"}, {"casename", "門市整修"}});
    clerk.open("pcasedaysc").fill("caseno", "K1").fill("caseno_to", "K2");
    choose(delivery, 3);
    clerk.click("bysalcno");
    // The project goes before the date: O2 is the oldest order, of 3/1, but belongs to K2 and so
    // comes last.
    EXPECT_THAT(previewed("rpcasedaysc", {"caseno", "salcno", "goodno"}),
                ElementsAre("K1 O1 G1", "K1 O1 G2", "K1 O3 G2", "K2 O2 G1", "K2 O2 G3"));
    EXPECT_THAT(firm.outputs.front().texts(), testing::Contains("K1 小計"));
    clerk.click("opentotals");
    // The delivery choice is still 3, so the layout with open amounts keeps O1 G1 too, although
    // nothing of it is left to deliver.
    EXPECT_THAT(previewed("rpcasedaysc2", {"caseno", "salcno", "goodno"}),
                ElementsAre("K1 O1 G1", "K1 O1 G2", "K1 O3 G2", "K2 O2 G1", "K2 O2 G3"));
    clerk.fill("caseno", "K2");
    EXPECT_THAT(previewed("rpcasedaysc2", {"caseno", "salcno", "goodno"}), ElementsAre("K2 O2 G1", "K2 O2 G3"));
}

TEST_F(OrderReports, PeriodOrdersAreNarrowedByKindListsAndDataGroups) {
    // Added without an order header, so that its kind and data group cannot be known.
    add(sitem::table, {{"salcno", "O8"}, {"datadate", march(6)}, {"ctmno", "C1"}, {"goodno", "G1"}, {"tradeqty", 1}});
    clerk.open("pdaysc");
    choose(delivery, 3);
    // An order keeps the name of its kind: 外銷 is not 外銷批發. A line whose order is gone has no kind to test.
    clerk.fill("tkindname", "外銷");
    EXPECT_THAT(previewed("rpdaysc"), ElementsAre("O1 G1", "O1 G2", "O8 G1"));
    EXPECT_EQ(firm.outputs[0].report.variables.at("lcTkindno"), Value("外銷"));

    // The lists are entered with a leading comma. They narrow one preview and are then emptied, so
    // the second preview has all six lines again: five of the fixture and O8.
    clerk.fill("tkindname", "").fill("ctmno_list", ",C2").fill("goodno_list", ",G3");
    EXPECT_THAT(previewed("rpdaysc"), ElementsAre("O2 G3"));
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    EXPECT_EQ(previewed("rpdaysc").size(), 6);

    // O2 belongs to group B and drops out. O1 has no group and O8 no order, and both stay along
    // with O3 of group A.
    firm.session.user.groups = {true, "A"};
    EXPECT_THAT(previewed("rpdaysc"), ElementsAre("O1 G1", "O1 G2", "O3 G2", "O8 G1"));
}

TEST_F(OrderReports, PeriodOrdersPrintOpenAmountsOrInTheSitesOwnLayout) {
    // The site's layout takes over rpdaysc and changes its title, so the title is what tells the
    // two apart on the printed page.
    writeSiteFile(firm.session.folder, "rpt", "udf_rpdaysc.yaml", "based_on: rpdaysc\ntitle: 本店訂單表\n");
    clerk.open("pdaysc");
    choose(delivery, 2);
    clerk.click("opentotals");
    const RecordedOutput& open = preview("rpdaysc2");
    // Open amounts are what is still to ship at the order's price: O1 G2 5 x 20 = 100, O2 G1 (4 -
    // 1) x 10 = 30, O3 G2 6 x 20 = 120, together 250.
    EXPECT_THAT(open.texts(), IsSupersetOf({"100", "30", "120", "250"}));

    // A custom layout excludes the other choices: ticking it shows the file name, already filled
    // in, and clears both opentotals and bysalcno.
    clerk.click("custom");
    EXPECT_TRUE(clerk.sees("filename"));
    EXPECT_EQ(clerk.text("filename"), "udf_rpdaysc");
    EXPECT_FALSE(clerk.form().entries().value("opentotals").toBool());
    EXPECT_FALSE(clerk.form().entries().value("bysalcno").toBool());
    EXPECT_THAT(preview("udf_rpdaysc").texts(), IsSupersetOf({"本店訂單表"}));
    clerk.fill("filename", "").expect("請輸入報表名稱").keys("{Alt+V}");
    // What is typed names a layout of the working folder, never a path.
    clerk.fill("filename", "../rpt/udf_rpdaysc").expect("檔名不可包含路徑").keys("{Alt+V}");

    // The reverse holds as well: opentotals takes the custom layout back, hides its name and sorts
    // by order number again.
    clerk.click("opentotals");
    EXPECT_TRUE(clerk.form().entries().value("bysalcno").toBool());
    EXPECT_FALSE(clerk.sees("filename"));
    preview("rpdaysc2");
    // The period now runs from 3/9 to 3/8, after the last order, so there is nothing to print.
    clerk.fill("datadate", firm.session.format(march(9)));
    expectNothing();
}

TEST_F(OrderReports, DueLinesCarryTheStockOfTheirGoods) {
    clerk.open("psdaysc");
    EXPECT_EQ(clerk.text("shipdate"), firm.session.format(march(10)));
    EXPECT_EQ(clerk.text("shipdate_to"), firm.session.format(march(25)));
    const std::vector<Name> columns{"salcno", "goodno", "quantity"};
    // The quantity is the stock of the goods, not that of the line: 40 received less 11 delivered
    // leaves 29 of G1, which is why both G1 lines below show the same figure.
    EXPECT_THAT(previewed("rpsdaysc", columns), ElementsAre("O1 G1 29"));
    choose(delivery, 2);
    EXPECT_THAT(previewed("rpsdaysc", columns), ElementsAre("O1 G2 10", "O2 G1 29", "O3 G2 10"));

    // One order is listed in part, by the due dates of its lines.
    choose(delivery, 3);
    clerk.fill("shipdate_to", firm.session.format(march(15)));
    // O1 G2 is due on 3/20 and falls outside, while G1 of the same order, due on 3/10, stays.
    EXPECT_THAT(previewed("rpsdaysc", columns), ElementsAre("O1 G1 29", "O2 G1 29", "O2 G3 2"));
    clerk.fill("goodno_list", ",G1").fill("ctmno_list", ",C2");
    EXPECT_THAT(previewed("rpsdaysc", columns), ElementsAre("O2 G1 29"));
}

TEST_F(OrderReports, GoodsStatusKeepsToTheSalespeopleAndSuppliersInRange) {
    clerk.open("pscbal");
    EXPECT_EQ(clerk.text("salesno"), "E1");
    EXPECT_EQ(clerk.text("supno_to"), "S2");
    EXPECT_THAT(previewed("rpscbal"), ElementsAre("O1 G1"));
    choose(delivery, 3);
    // O3 has no salesperson and G3 no main supplier.
    EXPECT_THAT(previewed("rpscbal"), ElementsAre("O1 G1", "O1 G2", "O2 G1"));
    // An empty lower end lets in goods without a supplier, since blank sorts before S2, and G3
    // appears. O3 stays out until the salesperson's lower end is blank too.
    clerk.fill("supno", "");
    EXPECT_THAT(previewed("rpscbal"), ElementsAre("O1 G1", "O1 G2", "O2 G1", "O2 G3"));
    // Both ends left blank take every supplier, as a blank range does on every panel.
    clerk.fill("supno_to", "").fill("salesno", "");
    EXPECT_THAT(previewed("rpscbal"), ElementsAre("O1 G1", "O1 G2", "O2 G1", "O2 G3", "O3 G2"));

    clerk.fill("supno_to", "S2").fill("supno_list", ",S2");
    EXPECT_THAT(previewed("rpscbal"), ElementsAre("O1 G2", "O3 G2"));

    // By due date, but sorted by the order date.
    choose(integerColumn("datekind"), 2);
    EXPECT_FALSE(clerk.sees("datadate"));
    clerk.fill("shipdate", firm.session.format(march(15))).fill("shipdate_to", firm.session.format(march(20)));
    choose(sortOrder, 2);
    // Two of these lines are due on 3/15 and one on 3/20. O2 was ordered on 3/1 and O1 on 3/5,
    // hence O2 first. G3 is back because the supplier list was used up by the preview before.
    EXPECT_THAT(previewed("rpscbal"), ElementsAre("O2 G1", "O2 G3", "O1 G2"));
    choose(sortOrder, 4);
    // The fourth sort goes by supplier and prints on another layout; the goods without a supplier
    // lead.
    EXPECT_THAT(previewed("rpscbal1", {"supno", "goodno", "salcno"}), ElementsAre(" G3 O2", "S1 G1 O2", "S2 G2 O1"));
}

// Sixty orders of ten lines, saved out of the order of their numbers, more than the first part that a long list is read
// in: each sort lists every line once, in its order, lines that tie as they were saved.
TEST_F(OrderReports, GoodsStatusOfManyLinesKeepsToTheOrderChosen) {
    for (int at = 0; at < 60; ++at) {
        // 7 and 60 have no common factor, so each number from 0 to 59 comes up once, but in the
        // order P00000, P00007, P00014 and so on. The saved order therefore differs from the order
        // of the numbers.
        const QString number = QString("P%1").arg(at * 7 % 60, 5, 10, QChar(u'0'));
        const Date ordered = march(1 + at % 9);
        add(salc::table, {{"salcno", number}, {"datadate", ordered}, {"ctmno", "C1"}, {"salesno", "E1"}});
        for (int line = 0; line < 10; ++line)
            add(sitem::table, {{"salcno", number},
                               {"datadate", ordered},
                               {"ctmno", "C1"},
                               {"goodno", QString("G%1").arg(1 + (at + line) % 3)},
                               {"tradeqty", 1000 + at * 10 + line},
                               {"shipdate", march(10 + line % 5)}});
    }
    const std::vector<Name> columns{"salcno", "goodno", "tradeqty"};
    // Read in order of row id, which is the order of saving and the starting point for the
    // expected lists.
    const WorkTable saved = firm.store.fetch(from(sitem::table).orderBy({from(sitem::table).idColumn()}));
    const auto expected = [&](const std::vector<Name>& keys) {
        std::vector<const Row*> lines;
        for (const Row& line : saved)
            lines.push_back(&line);
        // The sort must be stable: lines equal in all keys keep the order of their ids, which is
        // what the report promises for ties. It moves pointers into saved, not rows.
        std::ranges::stable_sort(lines, [&](const Row* one, const Row* other) {
            for (const Name& key : keys)
                if (one->value(key) != other->value(key))
                    return one->value(key) < other->value(key);
            return false;
        });
        QStringList listed;
        for (const Row* line : lines) {
            QStringList cells;
            for (const Name& column : columns) {
                const QString value = line->value(column).toText();
                cells << (names.contains(value) ? names.at(value) : value);
            }
            listed << cells.join(u' ');
        }
        return listed;
    };
    clerk.open("pscbal");
    choose(delivery, 3);
    clerk.fill("supno", "").fill("supno_to", "").fill("salesno", "");
    // Pairs each value of the sort field with the columns that should decide it. The third one
    // prints on rpscbal1.
    const std::pair<int, std::vector<Name>> sorts[] = {
        {1, {"salcno", "datadate"}}, {2, {"datadate"}}, {3, {"goodno", "datadate"}}};
    for (const auto& [sort, keys] : sorts) {
        choose(sortOrder, sort);
        const QStringList listed = previewed(sort == 3 ? "rpscbal1" : "rpscbal", columns);
        EXPECT_EQ(listed, expected(keys)) << sort;
        // 60 x 10 added lines and the five of the fixture. G3 and O3 count among them because the
        // blank ranges take lines without a supplier or salesperson.
        EXPECT_EQ(listed.size(), 605);
    }
}

TEST_F(OrderReports, GoodsStatusListsTheSlipsThatDeliveredEachLine) {
    firm.settings.set(setting::historyTables, true);
    // A slip of the year before that exists in the history table alone, so O2 G1 has one delivery
    // there and one among the current slips.
    add(hopitem::table, {{"tradeno", "H0000001"},
                         {"tradedate", Date(2023, 12, 28)},
                         {"salcno", numbers.at("O2")},
                         {"goodno", "G1"},
                         {"shipdate", march(15)},
                         {"tradeqty", 2}});
    clerk.open("pscbal");
    choose(delivery, 3);
    choose(integerColumn("shape"), 2);
    // Maps order and goods, as in "O1G1", to the text that the report builds from the slips of
    // that line.
    const auto shipments = [&] {
        std::map<QString, QString> shipped;
        for (const Row& row : preview("rpscbal2").report.rows)
            shipped[names.at(row.value("salcno").toText()) + row.value("goodno").toText()] =
                row.value("remark").toText();
        return shipped;
    };
    std::map<QString, QString> shipped = shipments();
    const QString heading = "銷貨日期      銷貨單號      銷貨數量  \r" + QString(38, u'-') + "\r";
    const QString slip =
        firm.store.first(from(opitem::table).where(opitem::salcno == numbers["O1"]))->value("tradeno").toText();
    // Years are counted from 1911, so 2024 prints as 113 and 2023 as 112. The slip number is
    // padded to ten characters, and each entry ends with a carriage return.
    EXPECT_EQ(shipped["O1G1"], heading + "113.03.12     " + slip.leftJustified(10) + "    10\r");
    EXPECT_EQ(shipped["O1G2"], "");
    EXPECT_THAT(shipped["O2G1"].toStdString(),
                testing::StartsWith((heading + "112.12.28     H0000001      2\r").toStdString()));
    // Two returns belong to the heading and its rule, and one to each of the two slips. Without
    // the history slip, three remain.
    EXPECT_EQ(shipped["O2G1"].count(u'\r'), 4);
    // Each slip on a line of its own.
    QStringList printed;
    // The report row holds carriage returns, but on the printed page they must have become line
    // breaks, so the texts of the pages are read here instead of the row.
    for (const report::Page& page : firm.outputs.at(0).pages.pages)
        for (const report::TextItem& item : page.texts)
            printed << item.text;
    EXPECT_TRUE(printed.join(u'|').contains("-\n112.12.28     H0000001      2\n113.03.16"));

    clerk.click("history");
    shipped = shipments();
    EXPECT_EQ(shipped["O2G1"].count(u'\r'), 3);

    firm.settings.set(setting::secondQuantityUnit, 1);
    // A fresh form goes back to delivered lines, of which O1 G1 is the one. Sales units, the sort
    // by goods and the slips together lead to rpscbal33.
    clerk.keys("{Esc}").open("pscbal").click("salesunits");
    choose(sortOrder, 3);
    choose(integerColumn("shape"), 2);
    EXPECT_THAT(previewed("rpscbal33", {"goodno", "salcno"}), ElementsAre("G1 O1"));
}

TEST_F(OrderReports, PurchaseArrivalsAreThoseOfTheOrdersOfOneCustomerPurchaseOrder) {
    // A name for an order that does not exist. Purchase line P4 refers to it and must not turn up
    // in any of the lists.
    numbers["O9"] = "O99999";
    for (const auto& [number, order, goods] :
         {std::tuple{"P2", "O1", "G1"}, {"P1", "O2", "G1"}, {"P1", "O1", "G2"}, {"P3", "O3", "G2"}, {"P4", "O9", "G2"}})
        add(pitem::table,
            {{"pono", number}, {"salcno", numbers.at(order)}, {"goodno", goods}, {"supno", "S1"}, {"tradeqty", 5}});
    firm.settings.set(setting::totalDecimalsRule, 1);
    firm.settings.set(setting::totalDecimals, 3);
    const std::vector<Name> columns{"pono", "salcno", "goodno"};

    clerk.open("psppg");
    // With no purchase number typed, the list holds the orders that have none themselves. That is
    // O3, while O1 and O2 share PO-77.
    EXPECT_THAT(previewed("rpsppg", columns), ElementsAre("P3 O3 G2"));
    EXPECT_EQ(firm.outputs[0].report.variables.at("cAmodec"), Value(0));
    clerk.expect("此資料不在檔內").fill("ctmpo", "PO-9").fill("ctmpo", "PO-77");
    EXPECT_THAT(previewed("rpsppg", columns), ElementsAre("P1 O1 G2", "P1 O2 G1", "P2 O1 G1"));
    EXPECT_EQ(firm.outputs[0].report.variables.at("cCtmpo"), Value("PO-77"));
    firm.session.user.groups = {true, "A"};
    // P1 O2 G1 goes, as O2 is of group B; O1 has no group and stays.
    EXPECT_THAT(previewed("rpsppg", columns), ElementsAre("P1 O1 G2", "P2 O1 G1"));

    clerk.keys("{Esc}").open("pdaysc");
    // The same settings give 3 decimals here but 0 on the arrivals report, which therefore does
    // not take its amounts' decimals from them.
    EXPECT_EQ(preview("rpdaysc").report.variables.at("cAmodec"), Value(3));
}

TEST_F(OrderReports, QuotationsAreListedByClosingKindAndTexts) {
    const std::vector<Name> columns{"quotno", "goodno"};
    clerk.open("pdayqc").photograph();
    EXPECT_EQ(clerk.text("datadate"), firm.session.format(march(2)));
    // The form opens on one closing state, that of Q1 and Q3; the value 5 below takes all of them.
    EXPECT_THAT(previewed("rpdayqc1", columns), ElementsAre("Q1 G1", "Q3 G2"));
    choose(integerColumn("closing"), 5);
    // The line whose quotation is gone is listed only when nothing is asked of its quotation.
    const RecordedOutput& all = preview("rpdayqc1");
    EXPECT_EQ(all.report.rows.size(), 5);
    // The sum over all lines is 100 + 10 + 60 + 30 + 40 = 240, that of the lone line Q9 included.
    EXPECT_THAT(all.texts(), IsSupersetOf({"240", "已結", "未結"}));
    EXPECT_EQ(all.report.variables.at("lcCondtype"), Value("全部"));
    EXPECT_THAT(previewed("rpdayqc1", columns), ElementsAre("Q1 G1", "Q9 G1", "Q2 G2", "Q2 G3", "Q3 G2"));
    choose(sortOrder, 2);
    EXPECT_THAT(previewed("rpdayqc1", columns), ElementsAre("Q1 G1", "Q2 G2", "Q2 G3", "Q3 G2", "Q9 G1"));
    choose(sortOrder, 3);
    // The third sort goes by customer and then by date: Q1 and Q3 of C1, then Q9 of 3/3 and Q2 of
    // 3/4 of C2.
    EXPECT_THAT(previewed("rpdayqc1", columns), ElementsAre("Q1 G1", "Q3 G2", "Q9 G1", "Q2 G2", "Q2 G3"));

    // A kind selects those whose names begin with it.
    clerk.fill("tkindname", "外銷");
    EXPECT_THAT(previewed("rpdayqc1", columns), ElementsAre("Q1 G1", "Q2 G2", "Q2 G3"));
    clerk.fill("tkindname", "外銷批發");
    EXPECT_THAT(previewed("rpdayqc1", columns), ElementsAre("Q2 G2", "Q2 G3"));
    // The two texts are found anywhere inside the stored ones: 運費 is the end of 含運費, and 急件 the
    // beginning of 急件報價.
    clerk.fill("tkindname", "").fill("quotrem", "運費");
    EXPECT_THAT(previewed("rpdayqc1", columns), ElementsAre("Q1 G1"));
    clerk.fill("quotrem", "").fill("remark", "急件");
    EXPECT_THAT(previewed("rpdayqc1", columns), ElementsAre("Q1 G1"));
    clerk.fill("remark", "").fill("ctmno", "C1");
    // A single customer changes the layout to rpdayqc, and the form shows that customer's name.
    EXPECT_THAT(previewed("rpdayqc", columns), ElementsAre("Q1 G1", "Q3 G2"));
    EXPECT_EQ(clerk.text("ctmname"), "大同商行");

    clerk.fill("ctmno", "").fill("goodno_list", ",G2");
    // The sort by customer still holds, so Q3 of C1 precedes Q2 of C2. The goods list is spent
    // after this preview, and the next has all five lines.
    EXPECT_THAT(previewed("rpdayqc1", columns), ElementsAre("Q3 G2", "Q2 G2"));
    EXPECT_EQ(previewed("rpdayqc1", columns).size(), 5);
    firm.session.user.groups = {true, "A"};
    // Q1 without a group passes, but Q9 does not: with no quotation there is no group to test. The
    // order list treats a line without its order the other way and keeps it.
    EXPECT_THAT(previewed("rpdayqc1", columns), ElementsAre("Q1 G1", "Q3 G2"));
    EXPECT_EQ(firm.outputs[0].report.variables.at("lcCondtype"), Value("全部 資料群組:A"));
}

TEST_F(OrderReports, QuotationSummaryHasARowForEachQuotation) {
    clerk.open("pdayqc").click("summary");
    EXPECT_FALSE(clerk.sees("goodno"));
    // The rows come from the quotations and not from their lines, so Q9, which has a line alone,
    // cannot appear here.
    EXPECT_THAT(previewed("rpdayqc1t", {"quotno"}), ElementsAre("Q1", "Q3"));
    choose(integerColumn("closing"), 5);
    clerk.fill("ctmno", "C2");
    EXPECT_THAT(previewed("rpdayqct", {"quotno", "tamount"}), ElementsAre("Q2 90"));
    clerk.fill("ctmno", "").fill("goodno_list", ",G1");
    // The goods fields are hidden, yet the goods list still selects the quotations that have such
    // a line.
    EXPECT_THAT(previewed("rpdayqc1t", {"quotno"}), ElementsAre("Q1"));
    // The last quotation is of 3/6, so a period from 3/7 is empty.
    clerk.fill("datadate", firm.session.format(march(7)));
    expectNothing();
    clerk.click("summary");
    EXPECT_TRUE(clerk.sees("goodno"));
}

} // namespace
} // namespace qnvex::salesdocs
