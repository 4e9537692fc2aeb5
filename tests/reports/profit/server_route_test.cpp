#include "core/calendar/calendar.h"
#include "core/output/layout_run.h"
#include "core/settings/modules.h"
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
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
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using ReportClerk = ReportClerkOf<&registerForms>;

/// On 1 March 2024: salesperson S1's slip O1 to C1 adds the tax, with two lines alike and one unalike, one of them
/// without a cost; S2's slip O2 to C2 includes it, in another currency at 30; S1's return R1 of C1 and his slip H1
/// carried forward.
struct ProfitOnTheServer : ReportClerk {
    ProfitOnTheServer() {
        firm.settings.set(setting::historyTables, true);
        firm.settings.set(setting::zeroCostTakesAverage, true);
        firm.settings.set(setting::statisticsDeductReturns, true);
    }

    /// The rows that the server sends for the form's first page of the day's sales.
    qint64 firstPageRowsOfTheDay(const char* form, Store& server) {
        clerk.open(form).fill("tradedate", firm.session.format(day)).fill("tradedate_to", firm.session.format(day));
        const qint64 rows = rowsToFirstPage(clerk.form(), server);
        clerk.keys("{Alt+H}");
        return rows;
    }

    void fill(Store& books) {
        const auto put = [&](const TableDef& table, const Values& values) {
            transacted(books, [&] { books.insert(table, rowOf(table, values)); });
        };
        put(ctm::table, {{"ctmno", "C1"}, {"ctmkname", "批發"}});
        put(ctm::table, {{"ctmno", "C2"}, {"ctmkname", "零售"}});
        for (const char* code : {"S1", "S2"})
            put(sales::table, {{"salesno", code}});
        put(goods::table, {{"goodno", "G1"}, {"cost", 7}});
        put(goods::table, {{"goodno", "G2"}, {"cost", 3.5_d}, {"notaxmk", 1}});
        int number = 0;
        const auto slip = [&](const TableDef& slips, const TableDef& lines, const char* code, const char* customer,
                              const char* seller, int taxmark, Decimal rate,
                              std::initializer_list<std::tuple<const char*, Decimal, Decimal, Decimal>> items) {
            Decimal amount;
            for (const auto& [goods, quantity, price, cost] : items) {
                put(lines, {{"tradeno", code},
                            {"ctmno", customer},
                            {"tradedate", day},
                            {"goodno", goods},
                            {"tradeqty", quantity},
                            {"saleprice", price},
                            {"cost", cost},
                            {"exrate", rate},
                            {"pkno", ++number}});
                amount += quantity * price;
            }
            put(slips, {{"tradeno", code},
                        {"tradedate", day},
                        {"ctmno", customer},
                        {"salesno", seller},
                        {"sender", "D1"},
                        {"taxmark", taxmark},
                        {"exrate", rate},
                        {"amount", amount},
                        {"tax", (amount / 20).rounded(0)},
                        {"tamount", amount + (amount / 20).rounded(0)}});
        };
        slip(outp::table, opitem::table, "O1", "C1", "S1", 1, 1,
             {{"G1", 3, 10.5_d, 6}, {"G1", 3, 10.5_d, 6}, {"G2", 1, 99, 0}});
        slip(outp::table, opitem::table, "O2", "C2", "S2", 2, 30, {{"G1", 2, 1.25_d, 0.5_d}, {"G2", 7, 3, 2}});
        slip(outback::table, obitem::table, "R1", "C1", "S1", 1, 1, {{"G1", 1, 10.5_d, 0}});
        slip(houtp::table, hopitem::table, "H1", "C1", "S1", 1, 1, {{"G2", 4, 20, 1.5_d}});
    }

    /// Each report's rows as the columns that its layout reads, and its figures, at the day with history.
    /// A form named with a box after a '+' is run with that box ticked.
    QStringList printed(const QString& named) {
        const QStringList parts = named.split(u'+');
        const QString& form = parts.front();
        clerk.open(form);
        for (const QString& box : parts.mid(1))
            clerk.click(box);
        for (const char* period : {"tradedate", "period2"})
            if (clerk.form().entries().has(period))
                clerk.fill(period, firm.session.format(day)).fill(QString(period) + "_to", firm.session.format(day));
        if (clerk.form().entries().has("salesno") && !clerk.form().entries().has("salesno_to"))
            clerk.fill("salesno", "S1");
        if (clerk.form().entries().has(withHistory.name) && !clerk.form().entries()[withHistory])
            clerk.click("history");
        QStringList shown;
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        for (const RecordedOutput& output : firm.outputs) {
            const std::set<QString> read = namesReadBy(firm.session, output.report.layout);
            const WorkTable rows = output.report.stream ? output.report.stream->all() : output.report.rows;
            for (const Row& row : rows) {
                QStringList cells;
                for (const QString& name : read)
                    if (row.shape()->find(Name(name)) >= 0)
                        cells << name + "=" + row.value(Name(name)).toText();
                shown << cells.join(u' ');
            }
            for (const auto& [name, value] : output.report.variables)
                shown << name + ": " + value.toText();
        }
        clerk.keys("{Alt+H}");
        return shown;
    }

    const Date day{2024, 3, 1};
};

/// Each profit report that the server adds up shows on the server route what it shows of the same books on the file,
/// to the last digit.
TEST_F(ProfitOnTheServer, EachProfitReportShowsWhatTheFileShows) {
    NEEDS_TEST_SERVER();
    const char* const forms[] = {"pctmtotc", "poprofit",   "pctmtot2",    "psaltotc", "psaltot1", "ptotsend",
                                 "pckpro",   "pctmksales", "pdsalesgood", "psaledob", "pogtot",   "pprofit",
                                 "pdob",     "pgktot",     "pginout",     "pmoutavg", "pdcgpro",  "pdcgpro+withback"};
    fill(store);
    std::map<QString, QStringList> onFile;
    for (const char* form : forms) {
        onFile[form] = printed(form);
        EXPECT_GT(onFile[form].size(), 1) << form;
    }
    // The return counts where it is asked for.
    EXPECT_NE(onFile["pdcgpro+withback"], onFile["pdcgpro"]);
    Store& server = keepBooksIn(firm.session, newTestDatabase()).store;
    fill(server);
    const auto& connection = dynamic_cast<const OdbcConnection&>(server.connection());
    std::map<QString, qint64> rows;
    for (const char* form : forms) {
        const qint64 before = connection.traffic().rows;
        EXPECT_EQ(printed(form), onFile[form]) << form;
        rows[form] = connection.traffic().rows - before;
    }
    // Every line three times more, alike in every column but its number on the slip: the server's answers are as many.
    for (const TableDef* table : {&opitem::table, &obitem::table, &hopitem::table}) {
        const std::vector<Row> copies = copiesOfEachLine(server, *table, 3);
        transacted(server, [&] { server.insertAll(*table, copies); });
    }
    for (const char* form : forms) {
        const qint64 before = connection.traffic().rows;
        printed(form);
        EXPECT_EQ(connection.traffic().rows - before, rows[form]) << form;
    }
}

/// A year of each salesperson's goods comes to the pages a run of salespeople at a time: the rows of the first page
/// are as many however many goods the next salesperson sold.
TEST_F(ProfitOnTheServer, TheGoodsOfEachSalespersonComeARunOfSalespeopleAtATime) {
    NEEDS_TEST_SERVER();
    Store& server = keepBooksIn(firm.session, newTestDatabase()).store;
    fill(server);
    const auto sold = [&](const char* slip, const char* goods, int items) {
        std::vector<Row> lines;
        for (int item = 0; item < items; ++item) {
            Row line(opitem::table);
            line.setValue("tradeno", slip)
                .setValue("tradedate", day)
                .setValue("goodno", QString("%1%2").arg(goods).arg(item, 3, 10, QChar('0')))
                .setValue("tradeqty", 1)
                .setValue("saleprice", 2)
                .setValue("cost", 1)
                .setValue("exrate", 1)
                .setValue("pkno", 1000 + item);
            lines.push_back(line);
        }
        transacted(server, [&] { server.insertAll(opitem::table, lines); });
    };
    const auto firstPageRows = [&] { return firstPageRowsOfTheDay("pdsalesgood", server); };
    // Within the range of goods that the form opens with, G1 to G2.
    sold("O1", "G1A", 500);
    const qint64 rows = firstPageRows();
    sold("O2", "G1B", 500);
    EXPECT_EQ(firstPageRows(), rows);
}

/// A year's slips come to the pages of their profit a run of customers at a time: the rows of the first page are as
/// many however many slips the next customer has.
TEST_F(ProfitOnTheServer, TheSlipsOfTheirProfitComeARunOfCustomersAtATime) {
    NEEDS_TEST_SERVER();
    Store& server = keepBooksIn(firm.session, newTestDatabase()).store;
    fill(server);
    int number = 0;
    const auto sold = [&](const char* customer, int count) {
        std::vector<Row> slips, lines;
        for (int slip = 0; slip < count; ++slip) {
            const QString code = QString("N%1").arg(++number, 5, 10, QChar('0'));
            Row header(outp::table);
            header.setValue("tradeno", code)
                .setValue("tradedate", day)
                .setValue("ctmno", customer)
                .setValue("salesno", "S1")
                .setValue("taxmark", 1)
                .setValue("exrate", 1)
                .setValue("amount", 2)
                .setValue("tamount", 2);
            slips.push_back(header);
            Row line(opitem::table);
            line.setValue("tradeno", code)
                .setValue("ctmno", customer)
                .setValue("tradedate", day)
                .setValue("goodno", "G1")
                .setValue("tradeqty", 1)
                .setValue("saleprice", 2)
                .setValue("cost", 1)
                .setValue("exrate", 1)
                .setValue("pkno", 1);
            lines.push_back(line);
        }
        transacted(server, [&] {
            server.insertAll(outp::table, slips);
            server.insertAll(opitem::table, lines);
        });
    };
    const auto firstPageRows = [&] { return firstPageRowsOfTheDay("poprofit", server); };
    sold("C1", 500);
    const qint64 rows = firstPageRows();
    sold("C2", 500);
    EXPECT_EQ(firstPageRows(), rows);
}

} // namespace
} // namespace qnvex::reports
