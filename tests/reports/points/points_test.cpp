#include "core/settings/system.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "support/report_clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/carry_forward/carry_forward.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// G adds 1.5 points a unit and H is redeemed for 10. C2's points go to C1; C3 is of data group N.
struct CustomerPoints : ReportClerk {
    /// Keeps the books in the session's store, the file's or the server's.
    void fill(Session& books) {
        const auto row = [](const TableDef& table, const NamedValues& values) { return rowOf(table, values); };
        transacted(books.store, [&] {
            books.store.insert(
                goods::table,
                row(goods::table, {{"goodno", "G"}, {"pointtype", 2}, {"pointqty", Decimal::scaled(15, 1)}}));
            books.store.insert(stock::table, row(stock::table, {{"stno", "A"}}));
            books.store.insert(goods::table, row(goods::table, {{"goodno", "H"}, {"pointtype", 3}, {"pointqty", 10}}));
            books.store.insert(ctm::table, row(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同"}}));
            books.store.insert(ctm::table, row(ctm::table, {{"ctmno", "C2"}, {"ctmname", "永豐"}, {"rctmno1", "C1"}}));
            books.store.insert(ctm::table, row(ctm::table, {{"ctmno", "C3"}, {"ctmname", "三信"}, {"dtgno", "N"}}));
        });
        sell(books, "C2", Date(2025, 3, 1), 10, 0);
        slip = sell(books, "C1", Date(2025, 3, 12), 4, 1);
        other = sell(books, "C3", Date(2025, 3, 20), 2, 0);
        sell(books, "C2", Date(2025, 4, 2), 6, 0);
        trade::Document returned{Row(outback::table)
                                     .set(outback::ctmno, "C2")
                                     .set(outback::tradedate, Date(2025, 3, 15))
                                     .set(outback::stno, "A")};
        returned.lines = {Row(obitem::table).set(obitem::goodno, "G").set(obitem::tradeqty, 3)};
        back = trade::save(books, trade::kinds::salesReturn(), returned).header[outback::tradeno];
    }

    static QString sell(Session& books, const QString& customer, Date day, Decimal earning, Decimal redeemed) {
        trade::Document draft{
            Row(outp::table).set(outp::ctmno, customer).set(outp::tradedate, day).set(outp::stno, "A")};
        draft.lines = {Row(opitem::table).set(opitem::goodno, "G").set(opitem::tradeqty, earning)};
        if (!redeemed.isZero())
            draft.lines.push_back(Row(opitem::table).set(opitem::goodno, "H").set(opitem::tradeqty, redeemed));
        return trade::save(books, trade::kinds::salesSlip(), draft).header[outp::tradeno];
    }

    /// The movements of March, as "holder number kind customer earned spent opening balance".
    QStringList march() {
        clerk.open("ppointio");
        period(Date(2025, 3, 5), Date(2025, 3, 31));
        return previewed("rpppointio",
                         {"ctmno", "tradeno", "kind", "customer", "addpoint", "usepoint", "opening", "balance"});
    }

    void period(Date first, Date last) {
        clerk.fill("tradedate", firm.session.format(first)).fill("tradedate_to", firm.session.format(last));
    }

    /// Pays the slip of 03-01 at the counter and carries the slips forward up to 03-05: the documents moved.
    int carryForwardTheFirstSlip() {
        transacted(store, [&] {
            store.update(outp::table, {{outp::moneypay, outp::tamount}, {outp::unpay, Decimal()}},
                         outp::tradedate == Date(2025, 3, 1));
        });
        firm.settings.set(setting::closingDate, Date(2025, 3, 5));
        const trade::CarryForwardCriteria criteria{.until = Date(2025, 3, 5), .kinds = {&outp::table}};
        return trade::carryForward(firm.session, criteria, trade::previewCarryForward(firm.session, criteria),
                                   "outptran")
            .documents;
    }

    QString slip, other, back;
};

TEST_F(CustomerPoints, MovementsShowEachDocumentWithTheBalanceAfterItFromTheBalanceBefore) {
    fill(firm.session);
    EXPECT_THAT(march(), ElementsAre("C1 " + slip + " 銷貨 C1 6 10 15 11", "C1 " + back + " 銷退 C2 -4.5 0 15 6.5",
                                     "C3 " + other + " 銷貨 C3 3 0 0 3"));
    const QString printed = preview("rpppointio").texts().join(u'|');
    EXPECT_TRUE(printed.contains("點數客戶: C1 大同　期初點數: 15.00")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("期末點數: 6.50")) << printed.toStdString();

    groupTheUngrouped("Z");
    firm.session.user.groups = {true, "N"};
    EXPECT_THAT(previewed("rpppointio", {"ctmno", "balance"}), ElementsAre("C3 3"));
    firm.session.user.groups = {};
    period(Date(2025, 5, 1), Date(2025, 5, 31));
    clerk.expect("無此資料");
    previewed("rpppointio", {"ctmno"}, 0);
}

TEST_F(CustomerPoints, BalancesAreThoseHeldAndTheirTotal) {
    fill(firm.session);
    clerk.open("pctmpoint");
    EXPECT_THAT(previewed("rpctmpoint", {"ctmno", "pointqty"}), ElementsAre("C1 15.5", "C3 3"));
    EXPECT_TRUE(shows("rpctmpoint", "18.50"));
    choose("ptype", "{Right}");
    EXPECT_THAT(previewed("rpctmpoint", {"ctmno", "rctmno1", "pointqty"}), ElementsAre("C1  15.5", "C2 C1 0", "C3  3"));
}

TEST_F(CustomerPoints, AfterACarryForwardTheBalancesAreAsTheyWere) {
    fill(firm.session);
    const QStringList before = march();
    clerk.open("pctmpoint");
    const QStringList held = previewed("rpctmpoint", {"ctmno", "pointqty"});
    // The first slip, paid at the counter, moves with the day; its points stay live on an opening slip.
    EXPECT_EQ(carryForwardTheFirstSlip(), 1);
    EXPECT_EQ(march(), before);
    clerk.open("pctmpoint");
    EXPECT_EQ(previewed("rpctmpoint", {"ctmno", "pointqty"}), held);
}

// A slip of C1 on 03-02 stays unpaid while the one of 03-01 before it moves: the opening slip that holds its points,
// dated the last day carried forward, falls after a movement listed in the period.
TEST_F(CustomerPoints, AfterACarryForwardIntoThePeriodEachBalanceFollowsFromTheOneBefore) {
    fill(firm.session);
    const QString unpaid = sell(firm.session, "C1", Date(2025, 3, 2), 2, 0);
    transacted(store, [&] {
        store.update(outp::table, {{outp::tamount, 100}, {outp::unpay, 100}}, outp::tradeno == unpaid);
    });
    ASSERT_EQ(carryForwardTheFirstSlip(), 1);
    clerk.open("ppointio");
    period(Date(2025, 3, 1), Date(2025, 3, 31));
    // What the slip carried forward earned counts before the period, the movements that stayed live after it.
    EXPECT_THAT(previewed("rpppointio", {"ctmno", "tradeno", "addpoint", "usepoint", "opening", "balance"}),
                ElementsAre("C1 " + unpaid + " 3 0 15 18", "C1 " + slip + " 6 10 15 14",
                            "C1 " + back + " -4.5 0 15 9.5", "C3 " + other + " 3 0 0 3"));
}

TEST_F(CustomerPoints, OnTheServerRouteTheyAreReadFromTheServersBooks) {
    NEEDS_TEST_SERVER();
    fill(keepBooksIn(firm.session, newTestDatabase()));
    EXPECT_THAT(march(), ElementsAre("C1 " + slip + " 銷貨 C1 6 10 15 11", "C1 " + back + " 銷退 C2 -4.5 0 15 6.5",
                                     "C3 " + other + " 銷貨 C3 3 0 0 3"));
    clerk.open("pctmpoint");
    EXPECT_THAT(previewed("rpctmpoint", {"ctmno", "pointqty"}), ElementsAre("C1 15.5", "C3 3"));
    EXPECT_FALSE(store.any(from(outp::table)));
}

} // namespace
} // namespace qnvex::reports
