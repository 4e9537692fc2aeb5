/*
 * Stores a few counter sales, runs three consumer reports over one week and compares their rows as
 * joined text. The helper week() opens a report, fills in the dates, previews it and reads the
 * rows from the output that the firm collected. The second test moves part of the sales to the
 * history tables and expects the same rows, so live and carried sales must be read together.
 */
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/catalogue.h"
#include "schema/tables/consumer.h"
#include "schema/tables/goods.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "support/clerk.h"
#include "support/transacted.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs {
namespace {

using testing::ElementsAre;

/// Counter sales of one week: 王美麗 buys 2 cups at 100 and a flask at 250.5, 陳志明 3 cups at 100, and a sale
/// that names no consumer 5 cups; another of 陳志明's comes a month later.
struct ConsumerReports : testing::Test {
    // Two sales are there to be left out: U3 names no consumer, and U4 falls 30 days later. If
    // either were counted, the 杯類 quantity would exceed the 2 + 3 = 5 expected below.
    ConsumerReports() {
        firm.add(consumer::table, {{consumer::consno, "P1"}, {consumer::consname, "王美麗"}});
        firm.add(consumer::table, {{consumer::consno, "P2"}, {consumer::consname, "陳志明"}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "保溫杯"}, {goods::kindno, "杯類"}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "保溫瓶"}, {goods::kindno, "瓶類"}});
        sale("U1", "P1", day, {{"G1", 2, 100}, {"G2", 1, 250.5_d}});
        sale("U2", "P2", day.addDays(1), {{"G1", 3, 100}});
        sale("U3", "", day.addDays(2), {{"G1", 5, 100}});
        sale("U4", "P2", day.addDays(30), {{"G1", 9, 100}});
    }

    struct Line {
        const char* goods;
        Decimal quantity, price;
    };

    // Writes the header and its lines straight to the tables, without the sales form. Lines are
    // numbered from 1 within the sale, and the date is repeated on them.
    void sale(const QString& number, const QString& who, Date date, std::vector<Line> lines) {
        firm.add(upoi::table,
                 {{upoi::upno, number}, {upoi::tradedate, date}, {upoi::ctmno, "C1"}, {upoi::consno, who}});
        for (int at = 0; const Line& line : lines)
            firm.add(upoitem::table, {{upoitem::upno, number},
                                      {upoitem::tradedate, date},
                                      {upoitem::line_no, ++at},
                                      {upoitem::goodno, line.goods},
                                      {upoitem::tradeqty, line.quantity},
                                      {upoitem::saleprice, line.price}});
    }

    /// The rows that the report of the week gives, as those columns' values.
    QStringList week(const QString& form, const std::vector<const char*>& columns) {
        // Both ends of the period are included, so day to day + 6 makes seven days.
        clerk.open(form)
            .fill("tradedate", firm.session.format(day))
            .fill("tradedate_to", firm.session.format(day.addDays(6)));
        // Outputs pile up in the firm, so earlier ones are dropped; index 0 is then the report
        // just asked for, here and in the tests that look at it afterwards.
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        EXPECT_EQ(firm.outputs.size(), 1u);
        QStringList rows;
        // EXPECT lets the function go on after a failure, and ASSERT cannot be used where a value
        // is returned, so this keeps index 0 from being read in an empty list.
        if (firm.outputs.empty())
            return rows;
        // Saves a picture named after the report's layout, only when the environment variable
        // names a folder; the checks do not depend on it.
        if (const char* pictures = getenv("QNVEX_PICTURES"))
            firm.outputs[0].savePng(QString(pictures) + "/" + firm.outputs[0].report.layout + ".png");
        for (const Row& row : firm.outputs[0].report.held().rows) {
            QStringList values;
            for (const char* column : columns)
                values << row.value(column).toText();
            rows << values.join(u' ');
        }
        return rows;
    }

    // Initialised before the constructor's body runs, which already dates the sales by it.
    const Date day{2025, 3, 10};
    TestFirm firm;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    trade::registerForms(forms);
                    registerForms(forms);
                }};
};

TEST_F(ConsumerReports, ListRankAndTotalByCategoryTheWeeksSalesOfConsumersOnly) {
    // The flask at 250.5 is shown as 251, rounded on its line. The totals add the rounded amounts:
    // 200 + 251 = 451 for P1, and 751 with the 300 of P2.
    EXPECT_THAT(week("pdaycons", {"consno", "upno", "goodno", "amount"}),
                ElementsAre("P1 U1 G1 200", "P1 U1 G2 251", "P2 U2 G1 300"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"消費者: P1 王美麗", "小計 2 筆", "合計 3 筆", "751"}));
    EXPECT_THAT(week("pconstot", {"rank", "consno", "tradeqty", "amount"}), ElementsAre("1 P1 3 451", "2 P2 3 300"));
    EXPECT_THAT(week("pconskind", {"kindno", "tradeqty", "amount"}), ElementsAre("杯類 5 500", "瓶類 1 251"));
    // The last report is still open, so only its dates change. Days 40 and 41 lie beyond U4 on day
    // 30, and an empty period must give a message instead of a report.
    clerk.fill("tradedate", firm.session.format(day.addDays(40)));
    clerk.fill("tradedate_to", firm.session.format(day.addDays(41))).expect("無此資料").keys("{Alt+V}");
}

// The week's first two sales carried forward to history are bought as they were.
TEST_F(ConsumerReports, CountTheSalesCarriedForwardAsTheLiveOnes) {
    transacted(firm.store, [&] {
        for (const TableDef* table : {&upoi::table, &upoitem::table}) {
            // Both tables have the sale number column, so one condition, bound to the table at
            // hand, picks the headers and then their lines.
            const Condition carried = oneOf(in(table->name, upoi::upno), QStringList{"U1", "U2"});
            for (const Row& row : firm.store.fetch(from(*table).where(carried)))
                firm.store.insert(*historyTwin(*table), Row(*historyTwin(*table)).copyFrom(row));
            // Removed only after the rows were copied, and by the same condition, so a sale is
            // never in both places when the reports run; otherwise it would count twice.
            firm.store.remove(*table, carried);
        }
    });
    EXPECT_THAT(week("pdaycons", {"consno", "upno", "goodno", "amount"}),
                ElementsAre("P1 U1 G1 200", "P1 U1 G2 251", "P2 U2 G1 300"));
    EXPECT_THAT(week("pconstot", {"rank", "consno", "tradeqty", "amount"}), ElementsAre("1 P1 3 451", "2 P2 3 300"));
    EXPECT_THAT(week("pconskind", {"kindno", "tradeqty", "amount"}), ElementsAre("杯類 5 500", "瓶類 1 251"));
}

} // namespace
} // namespace qnvex::salesdocs
