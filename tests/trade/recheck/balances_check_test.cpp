// The balances that partners keep of their documents, points and advances, spoiled by hand or by older programs: each
// difference is listed, and OK writes what the documents give, within the range, logging each change.

#include "core/session/activity_log.h"
#include "core/settings/system.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hcashin.h"
#include "schema/tables/obitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "schema/tables/sprepay.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/transacted.h"
#include "trade/forms.h"
#include "trade/recheck/balances_check.h"
#include "trade/settlement/advance.h"
#include "trade/trading_firm.h"

namespace qnvex::trade {
namespace {

// Each recheck is reached in two ways over one stored firm: by calling its functions with the
// session, and through its form with the clerk.
class BalancesCheck : public TradingFirm {
protected:
    BalancesCheck() {
        // With these settings a unit of G earns 2 points: 10 sold less 3 returned leaves 7 units,
        // counted as 14 points.
        transacted(store, [&] {
            store.update(goods::table, {{goods::pointtype, 2}, {goods::pointqty, 2}}, goods::goodno == "G");
        });
        for (const char* customer : {"C1", "C3"})
            add(ctm::table, {{ctm::ctmno, customer}});
        // C2 names C1 in rctmno1, so the points of C2's purchases are counted for C1, and C2's own
        // count stays 0.
        add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::rctmno1, "C1"}});
        // This supplier has the same number as a customer, which lets the advances test write "C1"
        // on both ledgers.
        add(sup::table, {{sup::supno, "C1"}});
    }

    /// "code what stored counted" of each difference.
    static QStringList listed(const WorkTable& differences) {
        // A points difference has no text in its what column, which leaves two blanks together;
        // simplified() closes them, giving "C1 99 14".
        QStringList rows;
        for (const Row& row : differences)
            rows << QString("%1 %2 %3 %4")
                        .arg(row[balancecheck::code], row[balancecheck::what], row[balancecheck::stored].toString(),
                             row[balancecheck::counted].toString())
                        .simplified();
        return rows;
    }

    Clerk clerk{*this, registerForms};
};

TEST_F(BalancesCheck, PointsAreWhatTheSlipsEarnedLessWhatTheReturnsTookBack) {
    const QString slip = enter(sale, 10, {{outp::ctmno, "C2"}}).header[outp::tradeno];
    enter(kinds::salesReturn(), 3, {{outback::ctmno, "C2"}, {outback::otradeno, slip}});
    enter(sale, 1, {{outp::ctmno, "C3"}});
    // A customer who is not on file has no balance to list.
    enter(sale, 1, {{outp::ctmno, "C4"}});
    EXPECT_TRUE(pointDifferences(session, {}).empty());

    // The empty condition spoils every customer at once. C3's count is 2, for its single unit.
    transacted(store, [&] { store.update(ctm::table, {{ctm::pointqty, 99}}, {}); });
    EXPECT_EQ(listed(pointDifferences(session, {})), (QStringList{"C1 99 14", "C2 99 0", "C3 99 2"}));
    EXPECT_EQ(listed(pointDifferences(session, {"C2", "C3"})), (QStringList{"C2 99 0", "C3 99 2"}));

    // The setting must come before the recheck, because the log rows compared below are written
    // while it runs. C3 is outside the range and keeps its 99.
    settings.set(setting::activityLog, true);
    EXPECT_EQ(recheckPoints(session, {"C1", "C2"}), 2);
    EXPECT_EQ(listed(pointDifferences(session, {})), (QStringList{"C3 99 2"}));
    QStringList logged;
    for (const Row& row : store.fetch(from(syszrlog::table)))
        logged << row[syszrlog::tradeno] + " " + row[syszrlog::rem];
    EXPECT_EQ(logged, (QStringList{"C1 99 → 14", "C2 99 → 0"}));

    // Each message is announced before the click that raises it. The first OK corrects C3, the one
    // difference left, and the second finds nothing more.
    clerk.open("chkctmpoint").photograph();
    clerk.expect("更新完成,共更新 1 筆").click("確定");
    clerk.expect("客戶點數檢核無誤").click("確定");
    EXPECT_EQ(stored(ctm::pointqty, ctm::ctmno == "C3"), 2);
}

TEST_F(BalancesCheck, AdvancesAreWhatWasPaidLessWhatWriteOffsSpentLiveOrCarriedForward) {
    for (const Ledger* ledger : {&receivables(), &payables()}) {
        SCOPED_TRACE(ledger->advances.name.toString().toStdString());
        Row advance(ledger->advances);
        advance.setValue(ledger->partner.name, "C1");
        // 100 USD at a rate of 30 also puts 3000 on the home currency balance.
        advance.set(preout::datadate, day)
            .set(preout::cashpay, 100)
            .set(preout::curtype, "USD")
            .set(preout::exrate, 30);
        save(session, advanceKind(*ledger), {advance});
        Row spent(*ledger->oldWriteOffs);
        spent.setValue(ledger->partner.name, "C1");
        spent.set(hcashin::curtype, "USD").set(hcashin::exrate, 30).set(hcashin::prepay, 40);
        // Inserted straight into the store, so the balances stay at 100 and 3000 while the counts
        // drop by 40 USD and by 40 × 30 = 1200, to 60 and 1800.
        transacted(store, [&] { store.insert(*ledger->oldWriteOffs, spent); });
        EXPECT_EQ(listed(advanceDifferences(session, *ledger, {})),
                  (QStringList{"C1 USD 100 60", "C1 本幣 3000 1800"}));

        // A balance that went missing comes back, and one of another currency goes to nothing.
        transacted(store, [&] { store.remove(ledger->balances, {}); });
        Row other(ledger->balances);
        other.setValue(ledger->partner.name, "C1");
        other.set(cprepay::curtype, "JPY").set(cprepay::prepay, 5);
        transacted(store, [&] { store.insert(ledger->balances, other); });
        // The three writes are USD back at 60, JPY from 5 to 0, and the partner's home currency
        // balance from 3000 to 1800.
        EXPECT_EQ(recheckAdvances(session, *ledger, {}), 3);
        EXPECT_TRUE(advanceDifferences(session, *ledger, {}).empty());
        // The value is read by column name, so the customer's column definition serves the
        // supplier table too.
        EXPECT_EQ(store.first(from(ledger->partners))->value(ctm::prepay.name).toDecimal(), 1800);
    }
    clerk.open("chkall").click("客戶預收檢核").photograph();
    clerk.expect("客戶預收檢核無誤").click("確定");
}

} // namespace
} // namespace qnvex::trade
