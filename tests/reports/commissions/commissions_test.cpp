/*
 * Checks the commission reports against a few March 2024 slips whose figures can be worked out by
 * hand. The fixture's fill stores the agreements, makes slips and returns through the trade save,
 * gives them fixed numbers and adds a receipt that refers to those numbers. A run opens a report
 * for that month and returns the chosen columns of each previewed line as one text, to compare
 * with the expected ones. Some tests then alter stored rows and preview again, move slips to
 * history, or keep the books on a server.
 */
#include "core/settings/system.h"
#include "reports/forms.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmcomm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "schema/tables/stock.h"
#include "support/report_clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/carry_forward/carry_forward.h"
#include "trade/document/columns.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// C1 pays on sales, 3% to 甲 and 2% to 乙; C2 on collections, 10% to 丙. Each slip is 10 of G at 100 with 5% added,
/// saved through the slips' own save, which copies the agreement onto it:
///   O1 C1 03-05  1,000  甲 30, 乙 20; its salesperson S1 earned 40 of it (comamt)
///   R1 C1 03-10  returns 2 of O1: 200 before tax                 甲 -6, 乙 -4; S1 -8
///   O2 C2 03-06  1,000  丙 100, collected half (525 of 1,050) by E1 on 03-20     丙 50
///   R2 C2 03-12  returns 1 of O2: 100, offset by E1 on 03-20                     丙 -10
/// After the slips were saved C1's rates went up to 9%: nothing of that shows.
struct Commissions : ReportClerk {
    Commissions() {
        settings.set(setting::dateStyle, 2);
        add(goods::table, {{"goodno", "G"}});
        add(sales::table, {{"salesno", "S1"}, {"salesname", "業務一"}});
        for (const QString code : {"C1", "C2"})
            add(ctm::table, {{"ctmno", code}, {"ctmname", "客戶" + code}});
    }

    // Takes the books as a parameter, so the same story can be written to the firm's own store or
    // to a server's. The order matters: agreements come before sales, since a save copies the
    // rates in force; each slip comes before its return; and the change of C1's rate comes last,
    // when no slip may pick it up.
    void fill(Session& books) {
        Store& into = books.store;
        transacted(into, [&] { into.insert(stock::table, rowOf(stock::table, {{"stno", "A"}})); });
        // Takes the shares by value, so that the customer and the mode can be added to them before
        // the row is built. Mode 1 earns on sales, mode 2 on collections.
        const auto agree = [&](const QString& customer, int mode, std::vector<std::pair<ColumnDef, Value>> shares) {
            shares.insert(shares.end(), {{ctmcomm::ctmno, customer}, {ctmcomm::rmode, mode}});
            Row row(ctmcomm::table);
            for (const auto& [column, value] : shares)
                row.set(column, value);
            transacted(into, [&] { into.insert(ctmcomm::table, row); });
        };
        agree("C1", 1, {{ctmcomm::idname1, "甲"}, {ctmcomm::rate1, 3}, {ctmcomm::idname2, "乙"}, {ctmcomm::rate2, 2}});
        agree("C2", 2, {{ctmcomm::idname1, "丙"}, {ctmcomm::salesname1, "業務一"}, {ctmcomm::rate1, 10}});
        sell(books, "O1", "C1", Date(2024, 3, 5));
        sell(books, "O2", "C2", Date(2024, 3, 6));
        // Written straight to the slip after its save: 40 on 1,000 is the 4% at which R1's 200
        // gives back 8.
        transacted(into, [&] {
            into.update(outp::table, {{outp::comamt, 40}, {outp::salesno, "S1"}}, outp::tradeno == "O1");
        });
        giveBack(books, "R1", "C1", "O1", 2, Date(2024, 3, 10));
        giveBack(books, "R2", "C2", "O2", 1, Date(2024, 3, 12));
        transacted(into, [&] {
            // The 420 paid is the 525 collected on O2 less R2's 105, which is 100 with 5% tax.
            into.insert(cashin::table, Row(cashin::table)
                                           .set(cashin::cashino, "E1")
                                           .set(cashin::ctmno, "C2")
                                           .set(cashin::datadate, Date(2024, 3, 20))
                                           .set(cashin::cashpay, 420));
            into.insert(
                cashtra::table,
                Row(cashtra::table).set(cashtra::cashino, "E1").set(cashtra::tradeno, "O2").set(cashtra::tpay, 525));
            // Ties R2 to receipt E1; the reports list its -10 under E1, not under R2.
            into.insert(cashtrb::table, Row(cashtrb::table)
                                            .set(cashtrb::cashino, "E1")
                                            .set(cashtrb::tradeno, "R2")
                                            .set(cashtrb::cashmark, true));
            into.update(ctmcomm::table, {{ctmcomm::rate1, 9}}, ctmcomm::ctmno == "C1");
        });
    }

    // Serves sales and return lines alike through the columns they share; stno is set only where
    // the table has that column.
    static Row line(const TableDef& table, int quantity) {
        Row line(table);
        line.set(trade::common::goodno, "G").set(trade::common::tradeqty, quantity).set(trade::common::saleprice, 100);
        if (line.has(trade::common::stno.name))
            line.set(trade::common::stno, "A");
        return line;
    }

    void sell(Session& books, const QString& number, const QString& customer, const Date& day) {
        const Row header = Row(outp::table)
                               .set(outp::tradeno, number)
                               .set(outp::ctmno, customer)
                               .set(outp::tradedate, day)
                               .set(outp::stno, "A")
                               .set(outp::taxmark, 1);
        // The save draws a number of its own, so the slip is renamed at once; returns and receipts
        // can then refer to it as O1 or O2.
        renumber(books.store, trade::save(books, trade::kinds::salesSlip(), {header, {line(opitem::table, 10)}}),
                 outp::table, opitem::table, number);
    }

    void giveBack(Session& books, const QString& number, const QString& customer, const QString& slip, int quantity,
                  const Date& day) {
        // otradeno names the slip being returned, which must therefore be saved and renamed
        // already. It ties the return to that slip's rates: R1 takes back 3% and 2% of 200, which
        // is 6 and 4.
        const Row header = Row(outback::table)
                               .set(outback::tradeno, number)
                               .set(outback::ctmno, customer)
                               .set(outback::otradeno, slip)
                               .set(outback::tradedate, day)
                               .set(outback::stno, "A")
                               .set(outback::taxmark, 1);
        renumber(books.store,
                 trade::save(books, trade::kinds::salesReturn(), {header, {line(obitem::table, quantity)}}),
                 outback::table, obitem::table, number);
    }

    /// The number that the save drew becomes the one that the story names.
    static void renumber(Store& books, const trade::Document& saved, const TableDef& headers, const TableDef& lines,
                         const QString& number) {
        const QString drawn = saved.header[outp::tradeno];
        for (const TableDef* table : {&headers, &lines})
            transacted(books, [&] {
                // One column definition serves headers and lines of both kinds, because the match
                // is qualified with the name of the table being updated.
                return books.update(*table, {{outp::tradeno, number}}, Term(in(table->name, outp::tradeno)) == drawn);
            });
    }

    QStringList run(const char* form, const char* layout, const std::vector<Name>& columns) {
        clerk.open(form).fill("tradedate", "2024/03/01").fill("tradedate_to", "2024/03/31");
        return previewed(layout, columns);
    }
};

TEST_F(Commissions, EachSharerEarnsAtTheRatesOnTheSlipOnSalesOrOnCollectionsLessReturns) {
    fill(firm.session);
    // The last column sums the four before it: 乙 20 - 4 = 16, 丙 50 - 10 = 40, 甲 30 - 6 = 24. The
    // 50 is 10% of 500, half of O2 before tax, as 525 is half of 1,050.
    EXPECT_THAT(run("ptsacomm", "rptsacomm", {"idname", "saledcomm", "retcomm", "collcomm", "offcomm", "comm"}),
                ElementsAre("乙 20 -4 0 0 16", "丙 0 0 50 -10 40", "甲 30 -6 0 0 24"));
    // What the sales earned is what the slips hold, and a slip collected in full earns all it holds.
    EXPECT_EQ(store.value(outp::totcomm, from(outp::table).where(outp::tradeno == "O1")), 50);
    // The empty condition matches every row, here E1's payment on O2. Paid in full, O2 earns 丙
    // 100, and R2's 10 off that leaves 90.
    transacted(store, [&] { store.update(cashtra::table, {{cashtra::tpay, 1050}}, Condition()); });
    EXPECT_THAT(run("ptsacomm", "rptsacomm", {"idname", "collcomm", "comm"}),
                ElementsAre("乙 0 16", "丙 100 90", "甲 0 24"));

    // The base is the amount before tax, so 1,050 collected counts as 1,000. tradeno is the
    // document that earns and slipno the slip whose rates apply, so R2 appears as an offset of O2
    // under receipt E1.
    EXPECT_THAT(run("psacomm", "rpsacomm", {"idname", "tradeno", "kind", "slipno", "basis", "base", "comm"}),
                ElementsAre("乙 O1 銷貨 O1 銷貨 1000 20", "乙 R1 銷退 O1 銷貨 -200 -4", "丙 E1 收款 O2 收款 1000 100",
                            "丙 E1 沖銷退 O2 收款 -100 -10", "甲 O1 銷貨 O1 銷貨 1000 30",
                            "甲 R1 銷退 O1 銷貨 -200 -6"));
    clerk.fill("idname", "丙");
    EXPECT_THAT(previewed("rpsacomm", {"tradeno", "comm"}), ElementsAre("E1 100", "E1 -10"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("分攤人員: 丙  業務一"));
    // A sharer named after the salesperson is named once.
    transacted(store, [&] { store.update(outp::table, {{outp::salesname1, "丙"}}, outp::tradeno == "O2"); });
    // The name was changed on slip O2 and not in the agreement, so the heading must follow the
    // slip.
    previewed("rpsacomm", {"tradeno"});
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("分攤人員: 丙"));
    EXPECT_FALSE(firm.outputs[0].texts().join("|").contains("丙  丙"));
}

TEST_F(Commissions, ACustomersCommissionsOnSalesAndOnCollectionsAndItsStatement) {
    fill(firm.session);
    EXPECT_THAT(run("pctmcomm", "rpctmcomm", {"ctmno", "tradeno", "salecomm", "cashcomm"}),
                ElementsAre("C1 O1 30 0", "C1 O1 20 0", "C1 R1 -6 0", "C1 R1 -4 0", "C2 E1 0 50", "C2 E1 0 -10"));
    // The rate of 甲 is 3, as it stood when O1 was saved, though C1's agreement now says 9.
    EXPECT_THAT(run("pctmdec", "rpctmdec", {"ctmno", "tradeno", "idname", "rate", "comm"}),
                ElementsAre("C1 O1 甲 3 30", "C1 O1 乙 2 20", "C1 R1 甲 3 -6", "C1 R1 乙 2 -4", "C2 E1 丙 10 50",
                            "C2 E1 丙 10 -10"));
    clerk.fill("ctmno", "C2").fill("ctmno_to", "C2");
    EXPECT_THAT(previewed("rpctmdec", {"tradeno", "comm"}), ElementsAre("E1 50", "E1 -10"));
}

TEST_F(Commissions, ASalespersonsCommissionIsTheSlipsOwnLessReturnsAtItsRate) {
    fill(firm.session);
    // The rate is worked back from the amount on the slip, 40 / 1,000 = 4%, and the return is
    // charged at it: -200 × 4% = -8.
    EXPECT_THAT(run("pscom", "rpscom", {"salesno", "tradeno", "kind", "base", "rate", "comm"}),
                ElementsAre("S1 O1 銷貨 1000 4 40", "S1 R1 銷退 -200 4 -8"));
}

// C3 has no agreement, so its slip O3 and return R3, both settled, go to history with the rest of their days.
TEST_F(Commissions, ASalespersonsCommissionCarriedForwardIsStillEarned) {
    fill(firm.session);
    add(ctm::table, {{"ctmno", "C3"}, {"ctmname", "客戶C3"}});
    sell(firm.session, "O3", "C3", Date(2024, 3, 2));
    // An amount of 60 on 1,000 makes 6%, apart from O1's 4%, so a mix-up of the two slips' rates
    // would show. R3's five pieces, 500, give back 30.
    transacted(store, [&] {
        store.update(outp::table, {{outp::comamt, 60}, {outp::salesno, "S1"}}, outp::tradeno == "O3");
    });
    giveBack(firm.session, "R3", "C3", "O3", 5, Date(2024, 3, 4));
    transacted(store, [&] {
        store.update(outp::table, {{outp::moneypay, outp::tamount}, {outp::unpay, Decimal()}}, outp::tradeno == "O3");
        store.update(outback::table, {{outback::paymark, 2}}, outback::tradeno == "R3");
    });
    const QStringList before = run("pscom", "rpscom", {"tradeno", "kind", "base", "rate", "comm"});
    EXPECT_THAT(before,
                ElementsAre("O3 銷貨 1000 6 60", "R3 銷退 -500 6 -30", "O1 銷貨 1000 4 40", "R1 銷退 -200 4 -8"));

    firm.settings.set(setting::closingDate, Date(2024, 3, 4));
    // The cut falls between 03-04 and 03-05: O3 and R3 move, which makes the two documents
    // counted, and O1, a day later, stays.
    const trade::CarryForwardCriteria criteria{.until = Date(2024, 3, 4), .kinds = {&outp::table, &outback::table}};
    EXPECT_EQ(
        trade::carryForward(firm.session, criteria, trade::previewCarryForward(firm.session, criteria), "outptran")
            .documents,
        2);
    EXPECT_EQ(run("pscom", "rpscom", {"tradeno", "kind", "base", "rate", "comm"}), before);
    // A return of the slip made after it went to history gives back at its rate too.
    giveBack(firm.session, "R4", "C3", "O3", 1, Date(2024, 3, 25));
    // One piece of O3 at 100 gives back 6% of it, 6, though O3 itself is now in history; R4's date
    // puts it last.
    EXPECT_EQ(run("pscom", "rpscom", {"tradeno", "kind", "comm"}).last(), "R4 銷退 -6");
    // Leaves history out. R4 drops out together with its slip O3, although the return was made
    // after the move.
    clerk.click("history");
    EXPECT_THAT(previewed("rpscom", {"tradeno", "comm"}), ElementsAre("O1 40", "R1 -8"));
}

// The commission reports open on this month, as the points report and the other reports of a period do: a return dated
// after the month's last sale is in it, and nothing of the next month.
TEST_F(Commissions, TheCommissionReportsOpenOnThisMonthAsThePointsReportDoes) {
    fill(firm.session);
    const Date today = firm.session.today();
    for (const char* form : {"pscom", "psacomm", "ptsacomm", "pctmcomm", "pctmdec", "ppointio"}) {
        SCOPED_TRACE(form);
        clerk.open(form);
        EXPECT_EQ(clerk.form().entries().value("tradedate"), Value(today.firstOfMonth()));
        EXPECT_EQ(clerk.form().entries().value("tradedate_to"), Value(today.lastOfMonth()));
        clerk.keys("{Esc}");
    }
}

TEST_F(Commissions, AnEmptyPeriodSaysSo) {
    fill(firm.session);
    for (const char* form : {"pctmdec", "pctmcomm", "psacomm", "ptsacomm", "pscom"}) {
        SCOPED_TRACE(form);
        clerk.open(form).fill("tradedate", "2024/05/01").fill("tradedate_to", "2024/05/31");
        // Cleared so that the check below speaks for this form alone: the message must come in
        // place of an empty preview.
        firm.outputs.clear();
        clerk.expect("無此資料").keys("{Alt+V}");
        EXPECT_TRUE(firm.outputs.empty());
        clerk.keys("{Esc}");
    }
}

TEST_F(Commissions, OnTheServerRouteTheyAreReadFromTheServersBooks) {
    NEEDS_TEST_SERVER();
    fill(keepBooksIn(firm.session, newTestDatabase()));
    EXPECT_THAT(run("ptsacomm", "rptsacomm", {"idname", "comm"}), ElementsAre("乙 16", "丙 40", "甲 24"));
    // The firm's own store holds no slips, so the figures above can have come only from the
    // server.
    EXPECT_FALSE(store.any(from(outp::table)));
}

} // namespace
} // namespace qnvex::reports
