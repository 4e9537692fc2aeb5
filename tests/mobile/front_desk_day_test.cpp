// One day at the front desk whose night shift runs past midnight: the four daily reports, the till's receipts and the
// companion's day takings tell the same figures of it.

#include "core/settings/system.h"
#include "mobile/queries/daily_takings.h"
#include "reports/forms.h"
#include "salesdocs/cashier/checkout.h"
#include "salesdocs/front_desk/counter_receipt.h"
#include "salesdocs/front_desk/till_sale.h"
#include "schema/tables/cashin.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/mach.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/possch.h"
#include "schema/tables/preout.h"
#include "schema/tables/stock.h"
#include "support/report_clerk.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::mobile {
namespace {

using testing::ElementsAre;

/// The evening shift 2 from 15:00 to 23:00, the night shift 3 from 23:00 to 07:00 and the morning shift 1; a goods
/// item of 100 and its 5% tax.
struct FrontDeskDay : ClerkAt<&reports::registerForms> {
    FrontDeskDay() {
        settings.set(setting::amountDecimals, 0);
        settings.set(setting::cashierWarehouse, "W1");
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::listprice, 100}});
        firm.add(ctm::table, {{ctm::ctmno, "9999"}, {ctm::ctmname, "現金客"}});
        firm.add(stock::table, {{stock::stno, "W1"}});
        for (const char* terminal : {"POS1", "POS2"})
            firm.add(mach::table, {{mach::machno, terminal}, {mach::stno, "W1"}});
        for (const auto& [code, name, begins, ends] : {std::tuple("1", "早班", "07:00", "15:00"),
                                                       {"2", "晚班", "15:00", "23:00"},
                                                       {"3", "大夜班", "23:00", "07:00"}})
            firm.add(
                possch::table,
                {{possch::schno, code}, {possch::schname, name}, {possch::scbdate, begins}, {possch::scedate, ends}});

        ring(day, "16:00", "2", "POS1", 2); // 210, 300 handed
        ring(day, "20:10", "2", "POS2", 1, "4311222233334444");
        ring(day, "23:30", "3", "POS1", 1); // 105, 200 handed
        ring(day.addDays(1), "00:45", "3", "POS1", 3, "5520111122223333");
        ring(day.addDays(1), "08:00", "1", "POS1", 1); // the next day's
        ring(day, "02:10", "3", "POS2", 1);            // the night before's
        firm.add(preout::table, {{preout::cashino, "P1"},
                                 {preout::datadate, day},
                                 {preout::ctmno, "9999"},
                                 {preout::chkpay, 200},
                                 {preout::preamt, 500}});
        firm.add(outback::table, {{outback::tradeno, "R1"}, {outback::tradedate, day}, {outback::tamount, 105}});
    }

    /// A sale at the till, paid in cash to the next hundred or by card.
    void ring(Date date, const char* time, const char* shift, const char* terminal, int quantity,
              const QString& card = {}) {
        trade::Document sale{Row(outp::table)};
        salesdocs::cashier::startSale(firm.session, sale.header);
        sale.header.set(outp::tradedate, date)
            .set(outp::tradetime, time)
            .set(outp::schno, shift)
            .set(outp::machno, terminal)
            .set(outp::taxmark, 1)
            .set(outp::crdno, salesdocs::cashier::lastFourDigits(card))
            .set(outp::imaxno, 1);
        sale.lines.push_back(Row(opitem::table)
                                 .set(opitem::line_no, 1)
                                 .set(opitem::pkno, 1)
                                 .set(opitem::goodno, "G1")
                                 .set(opitem::tradeqty, quantity)
                                 .set(opitem::saleprice, 100));
        if (card.isEmpty()) {
            const int total = quantity * 105;
            sale.header.set(outp::retcash, (total + 99) / 100 * 100 - total);
        }
        slips << trade::save(firm.session, salesdocs::cashier::cashierKind(), sale).header[outp::tradeno];
    }

    /// What the report of `form` puts out over those days.
    WorkTable report(const QString& form, Date first, Date last) {
        clerk.open(form).fill("tradedate", first.toString(firm.session.dateStyle()));
        clerk.fill("tradedate_to", last.toString(firm.session.dateStyle()));
        WorkTable rows = preview("r" + form).report.rows;
        clerk.keys("{Esc}");
        return rows;
    }

    /// Sales, returns, advances, vouchers, cards and cash, as the companion's six totals.
    static QString sixOf(const WorkTable& rows) {
        return QStringList{rows.sum(outp::tamount).toString(), rows.sum(backpay).toString(),
                           rows.sum(preamt).toString(),        rows.sum(outp::billpay).toString(),
                           rows.sum(outp::crdpay).toString(),  rows.sum(cashTaken).toString()}
            .join(u' ');
    }

    const Date day{2026, 11, 20};
    QStringList slips;
};

TEST_F(FrontDeskDay, TheReportsTheTillsReceiptsAndTheCompanionAgreeOnANightShiftPastMidnight) {
    ASSERT_EQ(slips.size(), 6);
    // The night shift's two sales, before and after midnight, are one shift of the day it began.
    const WorkTable shifts = report("pdateclass", day, day);
    EXPECT_THAT(listed(shifts, {"schno", "machno", "slips", "tamount", "cashtaken", "crdpay", "restprepay", "drawer"}),
                ElementsAre("  0 0 0 0 300 300", "2 POS1 1 210 210 0 0 210", "2 POS2 1 105 0 105 0 0",
                            "3 POS1 2 420 105 315 0 105"));
    const WorkTable sales = report("pdatesales", day, day);
    const WorkTable documents = report("psdatesales", day, day);
    const QString dayFigures = "735 105 500 0 420 315";
    EXPECT_EQ(sixOf(shifts), dayFigures);
    EXPECT_EQ(sixOf(sales), dayFigures);
    EXPECT_EQ(sixOf(documents), dayFigures);
    EXPECT_EQ(shifts.sum(trade::tally::drawer), 615); // the cash less the return, with the advance's cash

    // The card slips with their numbers as the till keeps them: four digits.
    const WorkTable cards = report("pcard", day, day);
    EXPECT_THAT(listed(cards, {"tradeno", "crdno", "crdpay"}),
                ElementsAre(slips[1] + " 4444 105", slips[3] + " 3333 315"));

    // The till's receipts of the shift day's sales took what their cash and cards did.
    Decimal collected;
    for (const Row& document : documents)
        if (const auto receipt = salesdocs::cashier::receiptOf(store, document[outp::tradeno]))
            collected += receipt->header[cashin::totpay];
    EXPECT_EQ(collected, documents.sum(cashTaken) + documents.sum(outp::crdpay));

    // The companion counts each day as the reports do, the night after midnight with the day it began, and lists
    // the documents that it counts.
    const auto companion = [&](const DayTakings& taken) {
        return QStringList{taken.sales.toString(),    taken.returns.toString(), taken.advances.toString(),
                           taken.vouchers.toString(), taken.cards.toString(),   taken.cash.toString()}
            .join(u' ');
    };
    const Date before = day.addDays(-1), after = day.addDays(1);
    for (Date each = before; each <= after; each = each.addDays(1)) {
        SCOPED_TRACE(day.daysTo(each));
        const DayTakings taken = dailyTakings(firm.session, {.day = each});
        EXPECT_EQ(companion(taken), sixOf(report("pdatesales", each, each)));
        if (each == day) {
            EXPECT_EQ(companion(taken), dayFigures);
        }
        QStringList listed;
        for (const Row& row : wholeList(store, taken.rows))
            listed << row[outp::tradeno];
        EXPECT_EQ(listed.contains(slips[3]), each == day) << "the night's sale after midnight";
    }
    EXPECT_EQ(sixOf(report("pdatesales", before, after)), "945 105 500 0 420 525");
}

} // namespace
} // namespace qnvex::mobile
