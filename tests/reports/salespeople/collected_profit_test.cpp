#include "core/settings/modules.h"
#include "core/settings/system.h"
#include "reports/forms.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/hcashin.h"
#include "schema/tables/hcashtra.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "support/copied_lines.h"
#include "support/first_page.h"
#include "support/report_clerk.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// The goods' costs: O1 2 × 30 + 1 × 10, O2 5 × 4, O4 (in USD) 1 × 2, the return R1 1 × 30, HO1 carried forward
/// 1 × 20. The slips' taxes: O1 10 added to 200, O2 5 within 105, O4 none, R1 1 added to 20, HO1 10 added to 200.
/// The receipts, each taking off the tax of what it took in of its slips and the whole tax of the returns it offsets
/// (a tax typed on the receipt is not read):
///   E1 S1 03-05 cash 147, typed tax 5, settles 168 of O1 and offsets R1    tax 8 - 1, cost 70 - 30, profit 100
///   E2 S1 04-10 cheque 84, keeps a cost of 55, settles O2 at 105 less 21   tax 5 × 84 / 105 = 4, cost 55, profit 25
///   E3 S2 03-20 USD 10 at 30, settles O4                                     300, cost 60, profit 240
///   E4 S1 03-31 an allowance of 20 alone                                     nothing received
///   H1 S2 04-01 cash 42, carried forward, settles 42 of HO1                  tax 2, cost 20, profit 20
struct CollectedProfit : ReportClerk {
    CollectedProfit() {
        firm.settings.set(setting::dateStyle, 2);
        firm.settings.set(setting::historyTables, true);
        for (const QString code : {"S1", "S2"})
            add(sales::table, {{"salesno", code}, {"salesname", "業務" + code}});
        costs(opitem::table, "O1", {{2, 30}, {1, 10}});
        costs(opitem::table, "O2", {{5, 4}});
        costs(opitem::table, "O4", {{1, 2}});
        costs(obitem::table, "R1", {{1, 30}});
        costs(hopitem::table, "HO1", {{1, 20}});
        taxed(outp::table, "O1", 1, 200, 10);
        taxed(outp::table, "O2", 2, 105, 0);
        taxed(outp::table, "O4", 3, 10, 0);
        taxed(outback::table, "R1", 1, 20, 1);
        taxed(houtp::table, "HO1", 1, 200, 10);
        receipt(cashin::table, "E1", "S1", Date(2024, 3, 5), {{"cashpay", 147}, {"taxpay", 5}});
        add(cashtra::table, {{"cashino", "E1"}, {"tradeno", "O1"}, {"tpay", 168}});
        add(cashtrb::table, {{"cashino", "E1"}, {"tradeno", "R1"}, {"cashmark", true}});
        receipt(cashin::table, "E2", "S1", Date(2024, 4, 10), {{"checkpay", 84}, {"cost", 55}});
        add(cashtra::table, {{"cashino", "E2"}, {"tradeno", "O2"}, {"tpay", 105}, {"tdis", 21}});
        receipt(cashin::table, "E3", "S2", Date(2024, 3, 20), {{"cashpay", 10}, {"exrate", 30}});
        add(cashtra::table, {{"cashino", "E3"}, {"tradeno", "O4"}, {"tpay", 10}});
        receipt(cashin::table, "E4", "S1", Date(2024, 3, 31), {{"dispay", 20}});
        receipt(hcashin::table, "H1", "S2", Date(2024, 4, 1), {{"cashpay", 42}});
        add(hcashtra::table, {{"cashino", "H1"}, {"tradeno", "HO1"}, {"tpay", 42}});
    }

    void costs(const TableDef& table, const QString& number, std::initializer_list<std::pair<int, int>> goods) {
        for (const auto& [quantity, cost] : goods)
            add(table,
                {{"tradeno", number}, {"goodno", "G1"}, {"tradeqty", quantity}, {"cost", cost}, {"pkno", ++lines}});
    }

    int lines = 0;

    /// A slip or return of that tax type, amount before any added tax, and tax.
    void taxed(const TableDef& table, const QString& number, int taxmark, int amount, int tax) {
        add(table,
            {{"tradeno", number}, {"taxmark", taxmark}, {"amount", amount}, {"tax", tax}, {"tamount", amount + tax}});
    }

    void receipt(const TableDef& table, const QString& number, const QString& salesperson, Date date, Values paid) {
        paid.insert(paid.end(), {{"cashino", number}, {"salesno", salesperson}, {"datadate", date}});
        add(table, paid);
    }
};

TEST_F(CollectedProfit, EachSalespersonsReceiptsLessTheTaxAndTheCostOfWhatTheySettled) {
    clerk.open("psprofit").fill("datadate", "2024/03/01").fill("datadate_to", "2024/03/31");
    const std::vector<Name> columns{"salesno", "amount", "taxpay", "cost", "profit", "pqty1"};
    EXPECT_THAT(previewed("rpsprofit", columns), ElementsAre("S1 147 7 40 100 71.429", "S2 300 0 60 240 80"));
    clerk.fill("datadate_to", "2024/04/30");
    EXPECT_THAT(previewed("rpsprofit", columns), ElementsAre("S1 231 11 95 125 56.818", "S2 342 2 80 260 76.471"));
    clerk.click("history");
    EXPECT_THAT(previewed("rpsprofit", {"salesno", "profit"}), ElementsAre("S1 125", "S2 240"));
}

TEST_F(CollectedProfit, AYearOfEachSalespersonsCollectedProfitByMonth) {
    clerk.open("pyscash").fill("year", "2024");
    EXPECT_THAT(previewed("rpyscash", {"salesno", "feb", "mar", "apr", "subtot"}),
                ElementsAre("S1 0 100 25 125", "S2 0 240 20 260"));
    EXPECT_EQ(variable("cM1").toText(), "2024/01");
    EXPECT_EQ(variable("cM12").toText(), "2024/12");
    clerk.fill("salesno", "S2").fill("salesno_to", "S2");
    EXPECT_THAT(previewed("rpyscash", {"salesno", "subtot"}), ElementsAre("S2 260"));
}

/// Three duplicate invoices of 100 each hold 5 of tax each, as their list gives it: 15 in all, not 14.286.
TEST_F(CollectedProfit, TheTaxWithinDuplicateInvoicesIsEachInvoicesRoundedTax) {
    for (const QString number : {"D1", "D2", "D3"}) {
        taxed(outp::table, number, 2, 100, 0);
        add(cashtra::table, {{"cashino", "E5"}, {"tradeno", number}, {"tpay", 100}});
    }
    receipt(cashin::table, "E5", "S2", Date(2024, 5, 2), {{"cashpay", 300}});
    clerk.open("psprofit").fill("datadate", "2024/05/01").fill("datadate_to", "2024/05/31");
    EXPECT_THAT(previewed("rpsprofit", {"salesno", "amount", "taxpay", "cost", "profit"}),
                ElementsAre("S2 300 15 0 285"));
}

/// On the server the same figures, with the receipts and slips carried forward, a receipt in another currency, a return
/// offset, and a slip's tax within its total taken in at a share of no end (10 × 100 / 210): the server adds up each
/// receipt's costs and taxes, so that as many rows come from it for four times the lines, and for a receipt that
/// settles many more slips.
TEST_F(CollectedProfit, OnTheServerEachReceiptsCostsAndTaxesAreAddedUpThere) {
    NEEDS_TEST_SERVER();
    int slips = 0;
    const auto settled = [&](Store& books, const QString& receipt, int count) {
        const auto put = [&](const TableDef& table, const NamedValues& values) {
            Row row(table);
            for (const auto& [name, value] : values)
                row.setValue(name, value);
            transacted(books, [&] { books.insert(table, row); });
        };
        for (int slip = 0; slip < count; ++slip) {
            const QString number = QString("P%1").arg(++slips, 3, 10, QChar('0'));
            for (const auto& [quantity, cost] : {std::pair(1, 40), std::pair(2, 25)})
                put(opitem::table,
                    {{"tradeno", number}, {"goodno", "G1"}, {"tradeqty", quantity}, {"cost", cost}, {"pkno", ++lines}});
            put(outp::table, {{"tradeno", number}, {"taxmark", 2}, {"amount", 210}, {"tax", 0}, {"tamount", 210}});
            put(cashtra::table, {{"cashino", receipt}, {"tradeno", number}, {"tpay", 100}});
        }
    };
    receipt(cashin::table, "E5", "S1", Date(2024, 4, 20), {{"cashpay", 300}});
    settled(store, "E5", 3);
    const std::vector<Name> columns{"salesno", "amount", "taxpay", "cost", "profit", "pqty1"};
    const auto shown = [&] {
        clerk.open("psprofit")
            .fill("salesno", "S1")
            .fill("salesno_to", "S2")
            .fill("datadate", "2024/03/01")
            .fill("datadate_to", "2024/04/30");
        QStringList rows = previewed("rpsprofit", columns);
        clerk.keys("{Alt+H}");
        return rows;
    };
    const QStringList onFile = shown();
    ASSERT_THAT(onFile, ElementsAre("S1 531 25 365 141 27.866", "S2 342 2 80 260 76.471"));
    Store& server = moveBooksToTestServer(firm);
    const auto& connection = dynamic_cast<const OdbcConnection&>(server.connection());
    qint64 before = connection.traffic().rows;
    EXPECT_EQ(shown(), onFile);
    const qint64 rows = connection.traffic().rows - before;
    // Every line three times more.
    for (const TableDef* table : {&opitem::table, &obitem::table, &hopitem::table}) {
        const std::vector<Row> copies = copiesOfEachLine(server, *table, 3);
        transacted(server, [&] { server.insertAll(*table, copies); });
    }
    before = connection.traffic().rows;
    shown();
    EXPECT_EQ(connection.traffic().rows - before, rows);
    // Twenty more slips that the receipt settles.
    settled(server, "E5", 20);
    before = connection.traffic().rows;
    shown();
    EXPECT_EQ(connection.traffic().rows - before, rows);
}

} // namespace
} // namespace qnvex::reports
