// A customer's points: earned and spent by the goods that a sale names, taken back by a return, kept by the points
// customer, and undone exactly by an edit or a delete, whatever the goods' settings have become since. No sale spends
// more than its points customer holds.

#include "core/settings/modules.h"
#include "core/settings/system.h"
#include "schema/tables/cashin.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "support/transacted.h"
#include "trade/carry_forward/carry_forward.h"
#include "trade/posting/points.h"
#include "trade/recheck/balances_check.h"
#include "trade/settlement/write_off.h"
#include "trade/trading_firm.h"

namespace qnvex::trade {
namespace {

class Points : public TradingFirm {
protected:
    Points() {
        // G adds 1.5 points a unit, H is redeemed for 10.
        transacted(store, [&] {
            store.update(goods::table, {{goods::pointtype, 2}, {goods::pointqty, Decimal::scaled(15, 1)}},
                         goods::goodno == "G");
            store.update(goods::table, {{goods::pointtype, 3}, {goods::pointqty, 10}}, goods::goodno == "H");
        });
        add(ctm::table, {{ctm::ctmno, "C1"}});
        add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::rctmno1, "C1"}});
    }

    /// A slip of the customer with `earning` of G and `redeemed` of H.
    Document slipDraft(const DocumentKind& kind, const QString& customer, Decimal earning, Decimal redeemed) const {
        Document slip = draft(kind, earning, {{outp::ctmno, customer}, {common::saleprice, 10}});
        if (!redeemed.isZero())
            slip.lines.push_back(line(opitem::table, redeemed, {{common::goodno, "H"}}));
        return slip;
    }

    Decimal balance(const QString& customer) { return stored(ctm::pointqty, ctm::ctmno == customer); }

    /// What the slip keeps: "earned spent whose".
    static QString kept(const Document& slip) {
        return slip.header[outp::addpoint].toString() + " " + slip.header[outp::usepoint].toString() + " " +
               slip.header[outp::rctmno1];
    }
};

TEST_F(Points, EachSaleEarnsAndSpendsAndItsEditAndDeleteUndoExactlyThat) {
    transacted(store, [&] { store.update(ctm::table, {{ctm::pointqty, 10}}, ctm::ctmno == "C1"); });
    for (const DocumentKind& kind : {kinds::salesSlip(), kinds::simpleSalesSlip(), kinds::cashierSlip()}) {
        SCOPED_TRACE(kind.caption.toStdString());
        Document slip = save(session, kind, slipDraft(kind, "C1", 10, 1));
        EXPECT_EQ(kept(slip), "15 10 C1");
        EXPECT_EQ(balance("C1"), 15);

        slip.lines.at(0).set(opitem::tradeqty, 20);
        slip = save(session, kind, slip);
        EXPECT_EQ(kept(slip), "30 10 C1");
        EXPECT_EQ(balance("C1"), 30);

        // What the goods earn now is for later sales: the stored slip takes back what it earned.
        transacted(store, [&] { store.update(goods::table, {{goods::pointqty, 4}}, goods::goodno == "G"); });
        remove(kind, slip);
        EXPECT_EQ(balance("C1"), 10);
        transacted(store, [&] {
            store.update(goods::table, {{goods::pointqty, Decimal::scaled(15, 1)}}, goods::goodno == "G");
        });
    }
}

TEST_F(Points, ThePointsGoToThePointsCustomerThatTheSlipNamed) {
    Document slip = save(session, sale, slipDraft(sale, "C2", 4, 0));
    EXPECT_EQ(kept(slip), "6 0 C1");
    EXPECT_EQ(balance("C1"), 6);
    EXPECT_EQ(balance("C2"), 0);

    // Named no longer, or a points customer that has left the file: the customer keeps its own points from then on.
    transacted(store, [&] { store.update(ctm::table, {{ctm::rctmno1, "C9"}}, ctm::ctmno == "C2"); });
    slip = save(session, sale, *load(store, sale, slip.header[outp::tradeno]));
    EXPECT_EQ(kept(slip), "6 0 C2");
    EXPECT_EQ(balance("C1"), 0);
    EXPECT_EQ(balance("C2"), 6);

    // A slip without points names nobody.
    EXPECT_EQ(kept(save(session, sale, draft(sale, 3, {{outp::ctmno, "C1"}, {common::goodno, "X"}}))), "0 0 ");
}

TEST_F(Points, AReturnTakesBackWhatItsGoodsEarnedAndGivesBackWhatTheySpent) {
    const DocumentKind returns = kinds::salesReturn();
    transacted(store, [&] { store.update(ctm::table, {{ctm::pointqty, 20}}, ctm::ctmno == "C1"); });
    const QString slip = save(session, sale, slipDraft(sale, "C2", 10, 2)).header[outp::tradeno];
    EXPECT_EQ(balance("C1"), 15);
    Document returned = draft(returns, 4, {{outback::ctmno, "C2"}, {outback::otradeno, slip}});
    returned.lines.push_back(line(obitem::table, 1, {{common::goodno, "H"}}));
    // A deduction copied from the slip moves no goods, and no points.
    returned.lines.push_back(line(obitem::table, 3, {{obitem::gmark, "1"}}));
    returned = save(session, returns, returned);
    EXPECT_EQ(balance("C1"), 15 - 6 + 10);

    returned.lines.at(0).set(obitem::tradeqty, 10);
    returned = save(session, returns, returned);
    EXPECT_EQ(balance("C1"), 15 - 15 + 10);
    remove(returns, returned);
    EXPECT_EQ(balance("C1"), 15);
}

TEST_F(Points, AReturnKeepsWhatItTookBackWhenTheGoodsPointsChangeAfterIt) {
    const DocumentKind returns = kinds::salesReturn();
    transacted(store, [&] { store.update(goods::table, {{goods::pointqty, 2}}, goods::goodno == "G"); });
    const QString slip = save(session, sale, slipDraft(sale, "C2", 7, 0)).header[outp::tradeno];
    Document returned = save(session, returns, draft(returns, 3, {{outback::ctmno, "C2"}, {outback::otradeno, slip}}));
    EXPECT_EQ(balance("C1"), 8);

    // G earns 3 a unit from now on: the return still took back the 6 that its save took, for the check, the points
    // movements and its own delete alike.
    transacted(store, [&] { store.update(goods::table, {{goods::pointqty, 3}}, goods::goodno == "G"); });
    EXPECT_TRUE(pointDifferences(session, {}).empty());
    EXPECT_EQ(recheckPoints(session, {}), 0);
    EXPECT_EQ(balance("C1"), 8);
    QStringList moved;
    for (const PointsEntry& entry : pointsEntries(store))
        moved << entry.number + " " + entry.holder + " " + entry.points.net().toString();
    moved.sort();
    EXPECT_EQ(moved, (QStringList{returned.header[outback::tradeno] + " C1 -6", slip + " C1 14"}));

    // An edit of the return takes back its new quantity at what the slip's units earned.
    returned.lines.at(0).set(obitem::tradeqty, 2);
    returned = save(session, returns, returned);
    EXPECT_EQ(balance("C1"), 10);
    EXPECT_TRUE(pointDifferences(session, {}).empty());
    transacted(store, [&] { store.update(goods::table, {{goods::pointqty, 5}}, goods::goodno == "G"); });
    remove(returns, returned);
    EXPECT_EQ(balance("C1"), 14);
    EXPECT_TRUE(pointDifferences(session, {}).empty());
}

TEST_F(Points, AReturnTakesBackWhatItsSlipEarnedForThoseUnitsLiveOrCarriedForward) {
    const DocumentKind returns = kinds::salesReturn();
    for (const bool carried : {false, true}) {
        SCOPED_TRACE(carried ? "carried forward" : "live");
        transacted(store, [&] { store.update(goods::table, {{goods::pointqty, 2}}, goods::goodno == "G"); });
        const Document slip = save(session, sale, slipDraft(sale, "C1", 4, 0));
        const QString number = slip.header[outp::tradeno];
        EXPECT_EQ(kept(slip), "8 0 C1");
        if (carried) {
            save(session, writeOffKind(receivables()),
                 receiptDraft("C1", number, slip.header[outp::tamount], 0, slip.header[outp::tamount]));
            settings.set(setting::closingDate, day);
            const CarryForwardCriteria criteria{.until = day, .kinds = {&outp::table, &cashin::table}};
            carryForward(session, criteria, previewCarryForward(session, criteria), "outptran");
            ASSERT_FALSE(store.any(from(outp::table).where(outp::tradeno == number)));
            settings.set(setting::closingDate, Date());
        }
        // G earns 3 a unit from now on; the slip's units earned 2 each, and that is what coming back takes.
        transacted(store, [&] { store.update(goods::table, {{goods::pointqty, 3}}, goods::goodno == "G"); });
        Document returned =
            save(session, returns, draft(returns, 4, {{outback::ctmno, "C1"}, {outback::otradeno, number}}));
        EXPECT_EQ(returned.header[outback::_addpoint], 8);
        EXPECT_EQ(balance("C1"), 0);
        EXPECT_TRUE(pointDifferences(session, {}).empty());
        // An edit takes back what those units earned, whatever the goods earn by then.
        transacted(store, [&] { store.update(goods::table, {{goods::pointqty, 5}}, goods::goodno == "G"); });
        returned.lines.at(0).set(obitem::tradeqty, 3);
        returned = save(session, returns, returned);
        EXPECT_EQ(balance("C1"), 2);
        EXPECT_TRUE(pointDifferences(session, {}).empty());
        remove(returns, returned);
        EXPECT_EQ(balance("C1"), 8);
        if (!carried)
            remove(sale, slip);
    }
}

TEST_F(Points, ASaleThatSpendsMoreThanItsPointsCustomerHoldsIsRefusedAndStoresNothing) {
    transacted(store, [&] { store.update(ctm::table, {{ctm::pointqty, 15}}, ctm::ctmno == "C1"); });
    // Two of H cost 20 of C2's points customer's 15; what the slip earns is not there to spend yet.
    Document slip = slipDraft(sale, "C2", 10, 2);
    const int before = store.count(from(outp::table));
    try {
        save(session, sale, slip);
        ADD_FAILURE() << "saved";
    } catch (const Refusal& refusal) {
        EXPECT_EQ(refusal.message(), "第2行 貨品代號:H 扣抵點數20超過點數客戶C1的點數餘額15,故不可存檔");
        ASSERT_TRUE(refusal.box);
        EXPECT_EQ(refusal.box->column, "tradeqty");
        EXPECT_EQ(refusal.box->line, 1);
    }
    EXPECT_EQ(store.count(from(outp::table)), before);
    EXPECT_EQ(balance("C1"), 15);

    // One of H fits; the slip's own edit spends again what its stored version gave back.
    slip.lines.at(1).set(opitem::tradeqty, 1);
    slip = save(session, sale, slip);
    EXPECT_EQ(balance("C1"), 20);
    slip.lines.at(0).set(opitem::tradeqty, 0);
    slip = save(session, sale, slip);
    EXPECT_EQ(balance("C1"), 5);

    // A second workstation's sale spends what the first left.
    ScriptedPrompter other;
    Session workstation{QDir(folder.path()), settings, store, other};
    EXPECT_THROW(save(workstation, sale, slipDraft(sale, "C1", 0, 1)), Refusal);
    EXPECT_EQ(balance("C1"), 5);
}

TEST_F(Points, WithThePointsModuleOffNothingIsEarnedAndWhatWasIsStillTakenBack) {
    Document slip = save(session, sale, slipDraft(sale, "C1", 10, 0));
    settings.set(setting::pointsModule, false);
    const Document unearned = save(session, sale, slipDraft(sale, "C1", 10, 1));
    EXPECT_EQ(kept(unearned), "0 0 ");
    EXPECT_EQ(balance("C1"), 15);
    slip = save(session, sale, slip);
    EXPECT_EQ(kept(slip), "0 0 ");
    EXPECT_EQ(balance("C1"), 0);
}

TEST_F(Points, ASecondWorkstationsEditOfTheSameSlipReplacesWhatTheFirstSavedOnceBroughtInAgain) {
    ScriptedPrompter other;
    Session workstation{QDir(folder.path()), settings, store, other};
    const Document opened = save(session, sale, slipDraft(sale, "C1", 10, 0));

    Document mine = opened, theirs = opened;
    mine.lines.at(0).set(opitem::tradeqty, 20);
    save(session, sale, mine);
    theirs.lines.at(0).set(opitem::tradeqty, 2);
    EXPECT_NE(refusalOf([&] { save(workstation, sale, theirs); }), "not refused");
    theirs = *load(store, sale, opened.header[outp::tradeno]);
    theirs.lines.at(0).set(opitem::tradeqty, 2);
    theirs = save(workstation, sale, theirs);
    EXPECT_EQ(kept(theirs), "3 0 C1");
    EXPECT_EQ(balance("C1"), 3);

    other.expect("確定刪除本筆資料", Answer::yes);
    erase(workstation, sale, opened.header[outp::tradeno]);
    EXPECT_EQ(balance("C1"), 0);
}

} // namespace
} // namespace qnvex::trade
