/*
 * Previews two lists drawn from the lines of sales slips: the accessories that went out or came
 * back in a period, and the refills falling due in one. The fixture writes customers, goods and
 * slip heads, both live and carried forward; a test then hangs its own lines on those slips and
 * opens its form. The lines copy customer and date from the slip they name, so the slip must be
 * stored before them. Clicking the history box takes the carried-forward tables out of both lists.
 */
#include "core/settings/modules.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/hopitembl.h"
#include "schema/tables/houtp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outp.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// Slips S1 and S2 of this period, S0 of the month before, H1 carried forward and H0 the carry-forward's opening.
struct SalesOfAPeriod : ReportClerk {
    SalesOfAPeriod() {
        firm.settings.set(setting::historyTables, true);
        for (const QString code : {"C1", "C2"})
            add(ctm::table, {{"ctmno", code}, {"ctmname", "客戶" + code}, {"tel1", "02-" + code}});
        for (const QString code : {"A1", "A2", "K1"})
            add(goods::table, {{"goodno", code}, {"goodname", "貨品" + code}, {"unit", "箱"}});
        slip(outp::table, "S0", "C1", Date(2024, 2, 20));
        slip(outp::table, "S1", "C1", Date(2024, 3, 5));
        slip(outp::table, "S2", "C2", Date(2024, 3, 9));
        slip(houtp::table, "H1", "C2", Date(2024, 3, 2));
        slip(houtp::table, "H0", "C1", Date(2024, 3, 1), 1);
    }

    // The opening argument goes into hmark, where 1 marks the slip that opens a carry-forward.
    void slip(const TableDef& table, const QString& number, const QString& customer, Date date, int opening = 0) {
        add(table,
            {{"tradeno", number}, {"ctmno", customer}, {"tradedate", date}, {"salesno", "S1"}, {"hmark", opening}});
    }
    // A direction of "-" stands for an accessory that left, "+" for one that came back. The row
    // has no hmark of its own, so whether it belongs to an opening is known from its slip alone.
    void accessory(const TableDef& table, const QString& number, const QString& direction, int quantity, int line) {
        // The kind of slip table follows from the address of the line table, so callers must pass
        // the schema's own object, not a copy. Reading houtp under outp's name lets the same outp
        // columns serve both. A number without a slip yields a blank row, and so a line without
        // customer or date.
        const Row slip =
            firm.store.firstOrBlank(from(&table == &opitembl::table ? outp::table : houtp::table, outp::table.name)
                                        .where(outp::tradeno == number));
        add(table, {{"tradeno", number},
                    {"ctmno", slip[outp::ctmno]},
                    {"tradedate", slip[outp::tradedate]},
                    {"line_no", line},
                    {"pkno", line},
                    {"goodno", "K1"},
                    {"ttype", direction},
                    {"tradeqty", quantity},
                    {"stno", "A"}});
    }
    // Numbers the sold lines across all slips of a test, so that no two share a pkno.
    int lines = 0;
    void sale(const TableDef& table, const QString& number, const QString& goodsItem, Date refill, int opening = 0) {
        const Row slip =
            firm.store.firstOrBlank(from(&table == &opitem::table ? outp::table : houtp::table, outp::table.name)
                                        .where(outp::tradeno == number));
        add(table, {{"tradeno", number},
                    {"ctmno", slip[outp::ctmno]},
                    {"tradedate", slip[outp::tradedate]},
                    {"goodno", goodsItem},
                    {"tradeqty", 3},
                    {"inpdate", refill},
                    {"pkno", ++lines},
                    {"hmark", opening}});
    }
};

TEST_F(SalesOfAPeriod, TheAccessoriesThatLeftAndCameBackWithTheSlipsOfThePeriod) {
    accessory(opitembl::table, "S0", "-", 9, 1);
    accessory(opitembl::table, "S1", "-", 4, 1);
    accessory(opitembl::table, "S1", "+", 1, 2);
    accessory(opitembl::table, "S2", "-", 2, 1);
    accessory(hopitembl::table, "H1", "-", 5, 1);
    // H0 is dated 1 March, within the period; only its mark as an opening keeps these 7 out.
    accessory(hopitembl::table, "H0", "-", 7, 1);
    clerk.open("pdayobl").fill("tradedate", "2024/03/01").fill("tradedate_to", "2024/03/31");
    const std::vector<Name> columns{"tradeno", "ttype", "tradeqty"};
    // In order of the slips' dates: H1 of the 2nd, S1 of the 5th, S2 of the 9th. S0 is of
    // February.
    EXPECT_THAT(previewed("rpdayobl", columns), ElementsAre("H1 - 5", "S1 - 4", "S1 + 1", "S2 - 2"));
    // The two directions are totalled apart: 5 + 4 + 2 = 11 left and 1 came back.
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"11.00", "1.00", "貨品K1"}));
    clerk.click("history");
    EXPECT_THAT(previewed("rpdayobl", columns), ElementsAre("S1 - 4", "S1 + 1", "S2 - 2"));
    clerk.fill("tradedate", "2024/04/01").fill("tradedate_to", "2024/04/30").expect("無此資料").keys("{Alt+V}");
}

TEST_F(SalesOfAPeriod, RefillsAreDueFromEachCustomersLatestSaleOfTheGoods) {
    sale(opitem::table, "S0", "A1", Date(2024, 3, 10)); // C1 bought A1 again on S1
    sale(opitem::table, "S1", "A1", Date(2024, 4, 2));
    sale(opitem::table, "S1", "A2", Date(2024, 3, 25));
    sale(opitem::table, "S2", "A1", Date(2024, 5, 9));   // after the period
    sale(hopitem::table, "H1", "A2", Date(2024, 3, 20)); // C2's only sale of A2
    sale(hopitem::table, "H0", "A2", Date(2024, 3, 30), 1);
    // The criterion is the day of the refill, not of the sale.
    clerk.open("pproinp").fill("inpdate", "2024/03/01").fill("inpdate_to", "2024/04/30");
    const std::vector<Name> columns{"ctmno", "goodno", "tradeno", "inpdate"};
    // S0's refill of 10 March lies within the period too, so only the later sale on S1 keeps it
    // out. Within a customer the rows go by refill date, which puts A2 before A1.
    EXPECT_THAT(previewed("rpproinp", columns),
                ElementsAre("C1 A2 S1 2024-03-25", "C1 A1 S1 2024-04-02", "C2 A2 H1 2024-03-20"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"客戶: C1 客戶C1  電話: 02-C1", "合計 3 項"}));

    // Without the history, C2 has bought nothing; and C1's sale of A1 on S0 is still superseded by S1.
    clerk.click("history");
    EXPECT_THAT(previewed("rpproinp", columns), ElementsAre("C1 A2 S1 2024-03-25", "C1 A1 S1 2024-04-02"));
    // The latest refill of all is S2's, on 9 May, so June is empty.
    clerk.fill("inpdate", "2024/06/01").fill("inpdate_to", "2024/06/30").expect("無此資料").keys("{Alt+V}");
}

} // namespace
} // namespace qnvex::reports
