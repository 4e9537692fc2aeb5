/*
 * Drives the import of older sales slips through the form, as a clerk would, and checks what the
 * store holds afterwards. The fixture stores one slip and writes a pair of DBF files, OLDA with
 * the headers and OLDB with the lines. The tests open the import on one file of the pair, answer
 * the questions on stored slips and on prices, and read the tables back as joined text. The last
 * test leaves form and files aside and calls the line pricing directly with a table of price
 * rules.
 */
#include "app/exchange/sets/repricing.h"
#include "app/forms.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "platform/dbf/writer.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/transacted.h"

namespace qnvex::app::exchange {
namespace {

// A clerk takes a single function that registers the forms it can open, so both registrations are
// gathered here.
void registerSalesImport(FormRegistry& forms) {
    registerSalesExchange(forms);
    registerOlderSlips(forms);
}

/// The table's columns up to `last`, as the older files carry them.
std::vector<ColumnDef> leading(const TableDef& table, const ColumnDef& last) {
    std::vector<ColumnDef> columns;
    for (const ColumnDef& column : table.columns) {
        // Pushed before the names are compared, so `last` itself is part of the result. A `last`
        // that the table lacks would give all of its columns.
        columns.push_back(column);
        if (column.name == last.name)
            break;
    }
    return columns;
}

// Fields that a row does not name stay unset, so a test states only what it is about. With no rows
// the loop is skipped but the commit still runs, which the tests with empty and foreign files
// need.
void writeFile(const QString& path, const std::vector<ColumnDef>& columns,
               const std::vector<std::vector<std::pair<ColumnDef, Value>>>& rows) {
    dbf::Writer writer(path, columns);
    for (const auto& values : rows) {
        Row row(Shape::of(columns));
        for (const auto& [column, value] : values)
            row.set(column, value);
        writer.append(row);
    }
    writer.commit();
}

// Stored and imported values differ where the tests look: S1 has customer C1 and amount 999 in the
// store, but C2 and 200 in the file, so a result shows which side it came from.
struct OlderSlips : testing::Test {
    OlderSlips() {
        // S1 is stored with two lines; the file brings it again and S3 anew.
        firm.add(outp::table, {{outp::tradeno, "S1"},
                               {outp::ctmno, "C1"},
                               {outp::stno, "A"},
                               {outp::taxmark, 1},
                               {outp::exrate, 1},
                               {outp::amount, 999},
                               {outp::dtgno, "B"}});
        for (int pkno : {1, 2})
            firm.add(opitem::table, {{opitem::tradeno, "S1"},
                                     {opitem::pkno, pkno},
                                     {opitem::goodno, "G"},
                                     {opitem::tradeqty, 1},
                                     {opitem::saleprice, 10},
                                     {opitem::gamount, 10}});
        // The list price of 100 is neither the 10 stored nor the 20 in the file, so the price a
        // line ends up with tells its source.
        firm.add(goods::table, {{goods::goodno, "G"}, {goods::listprice, 100}});
        firm.add(stock::table, {{stock::stno, "A"}});
        for (const char* customer : {"C1", "C2", "C3"})
            firm.add(ctm::table, {{ctm::ctmno, customer}});
        // S1 comes at an exchange rate of 2: amount 200 makes oamount 400, and tax 10 makes the
        // otax of 20 that is expected later, though the row does not name it.
        writeFile(
            folder.filePath("OLDA.DBF"), leading(outp::table, outp::attention),
            {{{outp::tradeno, "S1"},
              {outp::ctmno, "C2"},
              {outp::stno, "A"},
              {outp::taxmark, 1},
              {outp::amount, 200},
              {outp::tax, 10},
              {outp::tamount, 210},
              {outp::exrate, 2},
              {outp::oamount, 400},
              {outp::rem, "備註"}},
             {{outp::tradeno, "S3"}, {outp::ctmno, "C3"}, {outp::stno, "A"}, {outp::exrate, 1}, {outp::amount, 50}}});
        writeFile(folder.filePath("OLDB.DBF"), leading(opitem::table, opitem::okind),
                  {{{opitem::tradeno, "S1"},
                    {opitem::pkno, 2},
                    {opitem::ctmno, "C1"},
                    {opitem::goodno, "G"},
                    {opitem::tradeqty, 3},
                    {opitem::saleprice, 20},
                    {opitem::rem1, "許功蓋"}},
                   {{opitem::tradeno, "S4"},
                    {opitem::pkno, 1},
                    {opitem::ctmno, "C1"},
                    {opitem::goodno, "G"},
                    {opitem::tradeqty, 1},
                    {opitem::saleprice, 20}}});
    }

    /// Opens the sales import on a file of the pair and presses "匯入".
    Clerk& importing(Clerk& clerk, const QString& file) {
        // Leaves the clerk at the first question or message, so callers chain their answers on.
        // Only one file is named; the other half of the pair is found from it.
        return clerk.ask("outputi").fill("importpath", folder.filePath(file)).click("cmdolder");
    }

    // Gives each row as its values joined by bars, an unset value as empty text. The query asks
    // for no order, so the expected lists rest on the order in which the store hands out its rows.
    QStringList stored(const TableDef& table, const std::vector<ColumnDef>& columns) {
        QStringList rows;
        for (const Row& row : firm.store.fetch(from(table).select({columns.begin(), columns.end()}))) {
            QStringList values;
            for (const ColumnDef& column : columns)
                values << row.value(column.name).toText();
            rows << values.join('|');
        }
        return rows;
    }

    TestFirm firm;
    // Deleted with its files when the fixture goes, so the same file names can be used in each
    // test.
    QTemporaryDir folder;
};

// Answer 1 replaces a stored slip, 2 keeps it and takes only the new ones, 3 cancels the import.
TEST_F(OlderSlips, ThePairReplacesOrKeepsItsSlipsAsTheAnswerSays) {
    const std::vector<ColumnDef> shown{outp::tradeno, outp::ctmno, outp::amount, outp::otax, outp::dtgno};
    struct Case {
        const char* answer;
        QStringList headers;
    };
    // With answer 1 the 20 is tax 10 at rate 2, and the B comes from the store. S3 has no dtgno,
    // hence the bar at the end of its text.
    const Case cases[] = {
        // Replaced in the fields of the file, the rest kept, the home-currency tax following the tax.
        {"1", {"S1|C2|200|20|B", "S3|C3|50|0|"}},
        {"2", {"S1|C1|999|0|B", "S3|C3|50|0|"}},
        {"3", {"S1|C1|999|0|B"}},
    };
    for (const Case& c : cases) {
        // The cases share one firm, so the slips of the case before must go first. An S3 left
        // behind would count as stored already and would spoil the case that expects S1 alone.
        for (const Row& row : firm.store.fetch(from(outp::table)))
            transacted(firm.store, [&] { firm.store.remove(outp::table, row.id()); });
        firm.add(
            outp::table,
            {{outp::tradeno, "S1"}, {outp::ctmno, "C1"}, {outp::stno, "A"}, {outp::amount, 999}, {outp::dtgno, "B"}});
        Clerk clerk(firm, registerSalesImport);
        importing(clerk, "OLDA.DBF").photograph("inchoice").fill("answer", c.answer).keys("{F3}");
        // Cancelling ends the import, so the question on prices follows only answers 1 and 2.
        // Answering it with 2 leaves the prices of the file.
        if (QString(c.answer) != "3")
            clerk.fill("answer", "2").expect("匯入存檔成功!").keys("{F3}");
        clerk.keys("{Esc}");
        EXPECT_EQ(stored(outp::table, shown), c.headers) << c.answer;
    }
}

TEST_F(OlderSlips, TheLinesGoOntoTheirLinesAndPricedAfreshTotalTheirSlip) {
    // Rule 0 takes the list price, and amounts without decimals are what turn a tax of 15.5 into
    // 16.
    firm.settings.set(setting::salesPriceRule, 0);
    firm.settings.set(setting::amountDecimals, 0);
    Clerk clerk(firm, registerSalesImport);
    importing(clerk, "OLDB.DBF").fill("answer", "1").keys("{F3}");
    // The second question, on prices, is answered with 1 here, which prices the imported lines
    // afresh.
    clerk.photograph("overpri").fill("answer", "1").expect("匯入存檔成功!").keys("{F3}{Esc}");
    // Line 2 of S1 at the list price, line 1 as it was; S4 comes without a header, S3 without lines.
    EXPECT_EQ(stored(opitem::table, {opitem::tradeno, opitem::pkno, opitem::tradeqty, opitem::saleprice}),
              QStringList({"S1|1|1|10", "S1|2|3|100", "S4|1|1|100"}));
    EXPECT_EQ(stored(outp::table, {outp::tradeno, outp::amount, outp::tax, outp::tamount}),
              QStringList({"S1|310|16|326", "S3|50|0|0"}));

    // Without a fresh price the lines come as the file has them, and the slip the totals of its file.
    importing(clerk, "OLDB.DBF").fill("answer", "1").keys("{F3}");
    clerk.fill("answer", "2").expect("匯入存檔成功!").keys("{F3}{Esc}");
    EXPECT_EQ(stored(opitem::table, {opitem::pkno, opitem::saleprice}), QStringList({"1|10", "2|20", "1|20"}));
    // The lines now come to 10 + 3 x 20 = 70, so the 200 shows that the header of the file was
    // taken and not totalled again.
    EXPECT_EQ(firm.store.value(outp::amount, from(outp::table).where(outp::tradeno == "S1")), 200);

    // Skipped, S1 stays; cancelled, nothing is asked further.
    transacted(firm.store, [&] { firm.store.remove(opitem::table, opitem::tradeno == "S4"); });
    // S4 was just removed, so its return at 20 shows that skipping holds back only the slips
    // already stored.
    importing(clerk, "OLDB.DBF").fill("answer", "2").keys("{F3}");
    clerk.fill("answer", "2").expect("匯入存檔成功!").keys("{F3}{Esc}");
    EXPECT_EQ(stored(opitem::table, {opitem::tradeno, opitem::saleprice}), QStringList({"S1|10", "S1|20", "S4|20"}));
    importing(clerk, "OLDB.DBF").fill("answer", "3").keys("{F3}{Esc}");
    EXPECT_EQ(firm.store.count(from(opitem::table)), 3);

    // A file without rows still asks about the prices, and then ends without a word.
    writeFile(folder.filePath("NONEA.DBF"), leading(outp::table, outp::attention), {});
    writeFile(folder.filePath("NONEB.DBF"), leading(opitem::table, opitem::okind), {});
    // No slip of an empty file can be stored already, so the first answer typed goes to the
    // question on prices.
    importing(clerk, "NONEB.DBF").fill("answer", "1").keys("{F3}{Esc}");
    EXPECT_EQ(firm.store.count(from(opitem::table)), 3);
}

TEST_F(OlderSlips, WrongNamesKindsAndWritesChangeNothing) {
    Clerk clerk(firm, registerSalesImport);
    clerk.ask("outputi").fill("importpath", folder.filePath("OLDC.DBF"));
    // The message is expected before the click that raises it. No OLDC was ever written, yet the
    // message speaks of the wrong kind of file, so the name is judged before the file is looked
    // for.
    clerk.expect("所選擇匯入的檔案,不是銷貨檔,無法匯入").click("cmdolder");

    // A file of purchase orders under the older name.
    writeFile(folder.filePath("POA.DBF"), {textColumn("pono", 20), textColumn("supno", 10)}, {});
    clerk.fill("importpath", folder.filePath("POA.DBF")).expect("POA.DBF 不是本作業的資料檔").click("cmdolder");

    // A file that the store refuses to take changes nothing, the slip it would have replaced included.
    transacted(firm.store, [&] {
        // In SQLite RAISE(FAIL) stops the statement but neither undoes earlier changes nor ends
        // the transaction. S1 therefore stays as it was only if the import itself rolls back.
        firm.store.execute({"CREATE TRIGGER broken BEFORE INSERT ON outp BEGIN SELECT RAISE(FAIL, 'broken'); END"});
    });
    clerk.fill("importpath", folder.filePath("OLDA.DBF")).click("cmdolder");
    clerk.fill("answer", "1").keys("{F3}").fill("answer", "2").expect("存檔不成功,請重存!").keys("{F3}");

    QFile lines(folder.filePath("OLDB.DBF"));
    // Cutting the end off leaves the file shorter than the rows it was written with. Asserted,
    // because with a whole file the message expected next would not come.
    ASSERT_TRUE(lines.resize(lines.size() - 40));
    clerk.fill("importpath", folder.filePath("OLDB.DBF")).expect("OLDB.DBF").click("cmdolder").keys("{Esc}");
    EXPECT_EQ(stored(outp::table, {outp::tradeno, outp::ctmno}), QStringList({"S1|C1"}));
    EXPECT_EQ(stored(opitem::table, {opitem::saleprice}), QStringList({"10", "10"}));
}

// The discount rules 2 and 3 also set saleprice2 to the price before discount and discrate to the
// rate; the others leave both alone.
TEST(OlderLinePrices, EachSalesPriceRuleWithOrWithoutDealerLevelsPricesALineOfTheOlderSalesFile) {
    TestFirm firm;
    firm.add(goods::table, {{goods::goodno, "G"},
                            {goods::listprice, 100},
                            {goods::listprice5, 50},
                            {goods::listprice6, 40},
                            {goods::discrate, 90}});
    // The `outside` of a customer picks the dealer's list price: 5 leads to listprice5, while 6
    // gives a price of 0 although listprice6 holds 40.
    firm.add(ctm::table, {{ctm::ctmno, "C5"}, {ctm::outside, 5}, {ctm::discrate, 80}});
    firm.add(ctm::table, {{ctm::ctmno, "C6"}, {ctm::outside, 6}, {ctm::discrate, 80}});
    firm.add(opitem::table, {{opitem::ctmno, "C5"}, {opitem::goodno, "G"}, {opitem::saleprice, 66}});
    // Carried-forward lines do not count for the older file.
    firm.add(hopitem::table, {{hopitem::ctmno, "C6"}, {hopitem::goodno, "G"}, {hopitem::saleprice, 55}});
    struct Case {
        int rule;
        bool levels;
        const char* customer;
        const char* goods;
        Decimal price, before, rate;
    };
    // Rule 2 for C5 takes the customer's 80% of 100, giving 80, or with levels 80% of 50, giving
    // 40. Rule 3 takes the 90% of the goods. Under rule 1 the last price of 66 gives way to the
    // level price of 50 once levels are on, and rules 5 and 6 keep the line's own 10.
    const Case cases[] = {
        {0, false, "C5", "G", 100, 11, 12}, {0, true, "C5", "G", 50, 11, 12},   {0, true, "C6", "G", 0, 11, 12},
        {1, false, "C5", "G", 66, 11, 12},  {1, false, "C6", "G", 0, 11, 12},   {1, true, "C5", "G", 50, 11, 12},
        {2, false, "C5", "G", 80, 100, 80}, {2, true, "C5", "G", 40, 50, 80},   {2, false, "C5", "X", 0, 0, 80},
        {3, false, "C5", "G", 90, 100, 90}, {4, false, "C5", "G", 100, 11, 12}, {4, true, "C5", "G", 50, 11, 12},
        {5, true, "C5", "G", 10, 11, 12},   {6, true, "C5", "G", 10, 11, 12},
    };
    for (const Case& c : cases) {
        firm.settings.set(setting::salesPriceRule, c.rule);
        firm.settings.set(setting::dealerPrices, c.levels);
        Row line(Shape::of(leading(opitem::table, opitem::okind)));
        // The starting values 10, 11 and 12 match no result of a price rule, so a field left alone
        // can be told from one that was set.
        line.set(opitem::ctmno, c.customer).set(opitem::goodno, c.goods).set(opitem::saleprice, 10);
        line.set(opitem::saleprice2, 11).set(opitem::discrate, 12);
        PriceSources sources(firm.session);
        olderLinePrices.price(sources, line, nullptr);
        const QString name = QString("rule %1 levels %2 %3 %4").arg(c.rule).arg(c.levels).arg(c.customer, c.goods);
        EXPECT_EQ(line[opitem::saleprice], c.price) << name.toStdString();
        EXPECT_EQ(line[opitem::saleprice2], c.before) << name.toStdString();
        EXPECT_EQ(line[opitem::discrate], c.rate) << name.toStdString();
    }
}

} // namespace
} // namespace qnvex::app::exchange
