#include "core/numbering/numbering.h"
#include "core/settings/numbering_purchasing.h"
#include "schema/tables/checkin.h"
#include "schema/tables/hcabinet.h"
#include "schema/tables/hctmgchk.h"
#include "schema/tables/hupob.h"
#include "schema/tables/pdsn.h"
#include "support/random_documents.h"
#include "support/refusal_of.h"
#include "support/server_session.h"
#include "support/test_database.h"
#include "support/test_firm.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/carry_forward/carried_month.h"
#include "trade/posting/policies.h"
#include "trade/posting/posting.h"

#include <gmock/gmock.h>

namespace qnvex::trade {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

/// Every figure that the re-totals and the stock reports give, as text to compare.
class CarryingForward : public testing::Test, public TestFirm {
protected:
    CarryingForward() { month.make(); }
    Month month{session};
};

TEST_F(CarryingForward, ThePreviewSaysWhatMovesAndWhyTheRestStays) {
    const auto said = Month::listed(previewCarryForward(session, month.everything()));
    EXPECT_EQ(said.at(month.s1), "moves");
    EXPECT_EQ(said.at(month.b1), "moves");
    EXPECT_EQ(said.at(month.e1), "moves");
    EXPECT_EQ(said.at(month.r1), "moves");
    EXPECT_EQ(said.at(month.p1), "moves");
    EXPECT_EQ(said.at(month.t1), "moves");
    EXPECT_EQ(said.at(month.s2), "部分沖帳");
    EXPECT_EQ(said.at(month.e2), "與銷貨單 " + month.s2 + " 相關,其部分沖帳");
    EXPECT_EQ(said.at(month.s3), "未沖帳");
    EXPECT_EQ(said.at(month.r2), "未沖帳");
    EXPECT_FALSE(said.contains(month.later));

    // A write-off not chosen keeps its slips, and so what the slips hold.
    CarryForwardCriteria slipsOnly = month.everything();
    std::erase(slipsOnly.kinds, &cashin::table);
    const auto without = Month::listed(previewCarryForward(session, slipsOnly));
    EXPECT_EQ(without.at(month.s1), "與收款單 " + month.e1 + " 相關,其不在結轉條件內");
    EXPECT_EQ(without.at(month.r1), "moves");

    settings.set(setting::closingDate, month.day.addDays(-1));
    EXPECT_EQ(refusalOf([&] { previewCarryForward(session, month.everything()); }),
              "結轉日期不可大於系統關帳日 " + session.format(month.day.addDays(-1)));
    // Where the closing date is set, for a firm that has never set it.
    settings.set(setting::closingDate, Date());
    EXPECT_EQ(refusalOf([&] { previewCarryForward(session, month.everything()); }),
              "未設定系統關帳日,不可結轉,請先於 維護→系統參數設定 之 [20]系統關帳日 設定");
}

TEST_F(CarryingForward, AWriteOffMovesOnceItsChequesAreCashedAndTheRegisterKeepsThem) {
    add(checkin::table, {{checkin::cashino, month.e1}, {checkin::checkno, "K1"}, {checkin::outchk, 1}});
    auto said = Month::listed(previewCarryForward(session, month.everything()));
    EXPECT_EQ(said.at(month.e1), "票據未兌現");
    EXPECT_EQ(said.at(month.s1), "與收款單 " + month.e1 + " 相關,其票據未兌現");
    transacted(store, [&] { store.update(checkin::table, {{checkin::outchk, 2}}, checkin::checkno == "K1"); });
    said = Month::listed(previewCarryForward(session, month.everything()));
    EXPECT_EQ(said.at(month.e1), "moves");
    carryForward(session, month.everything(), previewCarryForward(session, month.everything()), "outptran");
    EXPECT_TRUE(month.carried(hcashin::table, cashin::cashino, month.e1));
    EXPECT_EQ(store.value(checkin::cashino, from(checkin::table).where(checkin::checkno == "K1")), month.e1);
}

TEST_F(CarryingForward, EveryReTotalGivesAfterwardsWhatItGaveBefore) {
    const std::vector<QString> before = month.figures();
    const WorkTable preview = previewCarryForward(session, month.everything());
    const CarriedForward done = carryForward(session, month.everything(), preview, "outptran");
    EXPECT_EQ(done.documents, 6);
    EXPECT_THAT(done.changedMeanwhile, IsEmpty());
    EXPECT_EQ(done.openings.size(), 2u) << "one for each warehouse";

    EXPECT_TRUE(month.carried(houtp::table, outp::tradeno, month.s1));
    EXPECT_TRUE(month.carried(hopitem::table, opitem::tradeno, month.s1));
    EXPECT_TRUE(month.carried(houtback::table, outback::tradeno, month.b1));
    EXPECT_TRUE(month.carried(hcashin::table, cashin::cashino, month.e1));
    EXPECT_TRUE(month.carried(hcashtrb::table, cashtrb::cashino, month.e1));
    EXPECT_TRUE(month.carried(hinp::table, inp::tradeno, month.r1));
    EXPECT_TRUE(month.carried(htran::table, tran::tradeno, month.t1));
    EXPECT_FALSE(store.any(from(outp::table).where(outp::tradeno == month.s1)));
    EXPECT_FALSE(store.any(from(cashtra::table).where(cashtra::cashino == month.e1)));
    EXPECT_TRUE(store.any(from(outp::table).where(outp::tradeno == month.s2)));
    EXPECT_EQ(store.value(hipitem::orgsalepri, from(hipitem::table).where(hipitem::tradeno == month.r1)), Decimal(0));

    EXPECT_EQ(month.figures(), before) << "as the documents left them";
    month.retotal();
    EXPECT_EQ(month.figures(), before) << "as the re-totals find them";
    // The openings are left out where the reports leave openings out.
    EXPECT_EQ(store.count(from(ipitem::table).where(ipitem::hmark == 1)),
              store.count(from(ipitem::table)
                              .where(oneOf(ipitem::tradeno, QStringList(done.openings.begin(), done.openings.end())))));

    // A second carry-forward of the same day moves nothing more, and adds to the same openings.
    const CarriedForward again =
        carryForward(session, month.everything(), previewCarryForward(session, month.everything()), "outptran");
    EXPECT_EQ(again.documents, 0);
    month.retotal();
    EXPECT_EQ(month.figures(), before);
}

// Goods G earns a point a unit: the slip and its return move, and what they left of the customer's points stays live
// on an opening slip of the day.
TEST(CarryingForwardPoints, SlipsWithPointsMoveAndAnOpeningSlipKeepsWhatTheyLeftOfTheBalance) {
    TestFirm firm;
    Store& store = firm.store;
    firm.settings.set(setting::pointsModule, true);
    Month month(firm.session);
    transacted(store, [&] {
        store.update(goods::table, {{goods::pointtype, 2}, {goods::pointqty, Decimal(1)}}, goods::goodno == "G");
    });
    month.make();
    EXPECT_EQ(store.value(ctm::pointqty, from(ctm::table).where(ctm::ctmno == "C1")), Decimal(5)) << "4 - 1 + 2";
    const std::vector<QString> before = month.figures();

    const auto said = Month::listed(previewCarryForward(firm.session, month.everything()));
    EXPECT_EQ(said.at(month.s1), "moves");
    const CarriedForward done = carryForward(firm.session, month.everything(),
                                             previewCarryForward(firm.session, month.everything()), "outptran");
    EXPECT_EQ(done.documents, 6);
    EXPECT_TRUE(month.carried(houtp::table, outp::tradeno, month.s1));
    EXPECT_TRUE(month.carried(houtback::table, outback::tradeno, month.b1));
    const WorkTable openings = store.fetch(from(outp::table).where(outp::hmark == 1));
    ASSERT_EQ(openings.size(), 1u);
    const Row& opening = openings[0];
    EXPECT_THAT(done.pointsOpenings, ElementsAre(opening[outp::tradeno]));
    EXPECT_EQ(opening[outp::ctmno], "C1");
    EXPECT_EQ(opening[outp::tradedate], month.day);
    EXPECT_EQ(opening[outp::addpoint] - opening[outp::usepoint], Decimal(3));
    EXPECT_EQ(opening[outp::tamount], Decimal(0));
    EXPECT_FALSE(store.any(from(opitem::table).where(opitem::tradeno == opening[outp::tradeno])));

    EXPECT_EQ(month.figures(), before);
    month.retotal();
    EXPECT_EQ(month.figures(), before) << "the points, the credit and the balances as they were";

    // A later carry-forward moves the opening with the slips, and the new opening holds both.
    const Decimal s2Paid = store.value(outp::unpay, from(outp::table).where(outp::tradeno == month.s2));
    transacted(store, [&] {
        store.update(outp::table, {{outp::unpay, Decimal()}, {outp::moneypay, outp::moneypay + s2Paid}},
                     outp::tradeno == month.s2);
        store.update(outp::table, {{outp::tradedate, month.day.addDays(1)}}, outp::tradeno == month.s2);
        store.update(opitem::table, {{opitem::tradedate, month.day.addDays(1)}}, opitem::tradeno == month.s2);
    });
    CarryForwardCriteria later = month.everything();
    later.until = month.day.addDays(1);
    carryForward(firm.session, later, previewCarryForward(firm.session, later), "outptran");
    EXPECT_TRUE(month.carried(houtp::table, outp::tradeno, opening[outp::tradeno]));
    const Row moved = store.firstOrBlank(from(outp::table).where(outp::hmark == 1 && outp::ctmno == "C1"));
    EXPECT_EQ(moved[outp::tradedate], later.until);
    EXPECT_EQ(moved[outp::addpoint] - moved[outp::usepoint], Decimal(5));
    recheckPoints(firm.session, {});
    EXPECT_EQ(store.value(ctm::pointqty, from(ctm::table).where(ctm::ctmno == "C1")), Decimal(5));
}

// A second carry-forward of the same day moves the second slip, paid since, and adds what it earned to the opening
// of the day that the first wrote: 4 − 1 of the first slip and its return, and 2 of the second.
TEST(CarryingForwardPoints, ASecondRunOfTheSameDayAddsToTheDaysOpening) {
    TestFirm firm;
    Store& store = firm.store;
    firm.settings.set(setting::pointsModule, true);
    Month month(firm.session);
    transacted(store, [&] {
        store.update(goods::table, {{goods::pointtype, 2}, {goods::pointqty, Decimal(1)}}, goods::goodno == "G");
    });
    month.make();
    carryForward(firm.session, month.everything(), previewCarryForward(firm.session, month.everything()), "outptran");
    const Decimal s2Owed = store.value(outp::unpay, from(outp::table).where(outp::tradeno == month.s2));
    transacted(store, [&] {
        store.update(outp::table, {{outp::unpay, Decimal()}, {outp::moneypay, outp::moneypay + s2Owed}},
                     outp::tradeno == month.s2);
    });

    const CarriedForward again = carryForward(firm.session, month.everything(),
                                              previewCarryForward(firm.session, month.everything()), "outptran");
    EXPECT_TRUE(month.carried(houtp::table, outp::tradeno, month.s2));
    const WorkTable openings = store.fetch(from(outp::table).where(outp::hmark == 1));
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_THAT(again.pointsOpenings, ElementsAre(openings[0][outp::tradeno]));
    EXPECT_EQ(openings[0][outp::addpoint] - openings[0][outp::usepoint], Decimal(5));
    recheckPoints(firm.session, {});
    EXPECT_EQ(store.value(ctm::pointqty, from(ctm::table).where(ctm::ctmno == "C1")), Decimal(5));
}

// Goods G earns a point a unit, and slips are numbered by day, 99 to a day, of which the carry-forward's day has
// given its last: the openings take no number of the day's, but one of a series of their own.
class CarryingForwardOpenings : public testing::Test, public TestFirm {
protected:
    CarryingForwardOpenings() {
        settings.set(setting::pointsModule, true);
        transacted(store, [&] {
            store.update(goods::table, {{goods::pointtype, 2}, {goods::pointqty, Decimal(1)}}, {});
        });
        month.make();
        for (const auto& [numbered, numbering, table] :
             {std::tuple(Numbered::receiving, &setting::receivingNumbering, &inp::table),
              {Numbered::salesSlip, &setting::salesSlipNumbering, &outp::table}}) {
            constexpr int byDay = 2;
            settings.set(*numbering, byDay);
            const QString next = Numbering(session, numbered).preview(month.day);
            add(*table, {{*table->column("tradeno"), next.chopped(2) + "99"},
                         {*table->column("tradedate"), month.day.addDays(25)}});
        }
        before = month.figures();
    }

    Month month{session};
    std::vector<QString> before;
};

TEST_F(CarryingForwardOpenings, TakeNoNumberOfTheDayAndOneEachForTheWarehousesAndThePointsCustomers) {
    const CarriedForward done =
        carryForward(session, month.everything(), previewCarryForward(session, month.everything()), "outptran");
    EXPECT_EQ(done.documents, 6);
    EXPECT_THAT(done.openings, ElementsAre("期初000001", "期初000002")) << "warehouses A and B";
    EXPECT_THAT(done.pointsOpenings, ElementsAre("期初000001"));
    EXPECT_EQ(store.value(outp::ctmno, from(outp::table).where(outp::tradeno == "期初000001")), "C1");
    month.retotal();
    EXPECT_EQ(month.figures(), before);
}

TEST_F(CarryingForwardOpenings, WhenTheirSeriesHasRunOutNothingMoves) {
    for (const auto& [table, said] :
         {std::pair(&inp::table, "結轉需編各庫別之期初進貨單 2 張,期初單號僅餘 0 個,未結轉任何單據"),
          {&outp::table, "結轉需編各點數客戶之期初銷貨單 1 張,期初單號僅餘 0 個,未結轉任何單據"}}) {
        const ColumnDef& number = *table->column("tradeno");
        add(*table, {{number, "期初999999"}, {*table->column("tradedate"), month.day.addDays(25)}});
        const WorkTable preview = previewCarryForward(session, month.everything());
        EXPECT_EQ(refusalOf([&] { carryForward(session, month.everything(), preview, "outptran"); }), said);
        EXPECT_FALSE(store.any(from(houtp::table)));
        EXPECT_FALSE(store.any(from(hinp::table)));
        EXPECT_EQ(month.figures(), before);
        transacted(store, [&] { store.remove(*table, Term(number) == "期初999999"); });
    }
}

// 510 receiving slips of nothing to pay move alone, 500 documents to a batch; the history already holds the last one's
// number, as after a restore of older history.
TEST_F(CarryingForward, ABatchThatFailsSaysHowFarItWentAndTheNextRunGoesOnFromThere) {
    const Date closing = settings[setting::closingDate];
    settings.set(setting::closingDate, Date());
    QStringList received;
    for (int slip = 0; slip < 510; ++slip)
        received << month.slip(kinds::receiving(), {{inp::supno, "S1"}}, {{"H", "", 1, 0}});
    settings.set(setting::closingDate, closing);
    month.retotal();
    const std::vector<QString> before = month.figures();
    transacted(store, [&] {
        store.insert(hinp::table, Row(hinp::table).set(hinp::tradeno, received.back()).set(hinp::tradedate, month.day));
    });

    const QString said = refusalOf([&] {
        carryForward(session, month.everything(), previewCarryForward(session, month.everything()), "outptran");
    });
    EXPECT_TRUE(said.endsWith("\n已結轉 1 批共 500 筆,其後之單據未結轉;重新預視並執行結轉,即自未結轉之單據繼續"))
        << said.toStdString();
    EXPECT_TRUE(month.carried(houtp::table, outp::tradeno, month.s1)) << "the first batch stays carried forward";
    EXPECT_TRUE(store.any(from(inp::table).where(inp::tradeno == received.back())));
    EXPECT_EQ(month.figures(), before);
    month.retotal();
    EXPECT_EQ(month.figures(), before);

    transacted(store, [&] { store.remove(hinp::table, hinp::tradeno == received.back() && hinp::supno == ""); });
    const CarriedForward rest =
        carryForward(session, month.everything(), previewCarryForward(session, month.everything()), "outptran");
    EXPECT_EQ(rest.documents, 516 - 500);
    EXPECT_FALSE(store.any(from(inp::table).where(oneOf(inp::tradeno, received))));
    month.retotal();
    EXPECT_EQ(month.figures(), before);
}

// Order P1 of 3 G, received whole on the day and paid; order P2 of 5 G, of which 2 came, paid too.
TEST_F(CarryingForward, AReceivingSlipOfAWhollyReceivedOrderMovesAndTheOrderStaysHeldByIt) {
    settings.set(setting::closingDate, Date());
    const auto order = [&](int quantity) {
        Document draft{Row(po::table).set(po::supno, "S1").set(po::datadate, month.day)};
        draft.lines = {Row(pitem::table).set(pitem::goodno, "G").set(pitem::tradeqty, quantity)};
        return save(session, kinds::purchaseOrder(), draft).header[po::pono];
    };
    const QString p1 = order(3), p2 = order(5);
    const auto received = [&](const QString& ordered, int quantity) {
        const QString number = month.slip(kinds::receiving(), {{inp::supno, "S1"}}, {{"G", "L1", quantity, 50}});
        // As the order's lines are brought in: the line names its order.
        Document slip = *load(store, kinds::receiving(), number);
        slip.lines[0].set(ipitem::pono, ordered);
        save(session, kinds::receiving(), slip);
        const Decimal total = store.value(inp::tamount, from(inp::table).where(inp::tradeno == number));
        month.writeOff(payables(), "S1", {{number, total}}, {}, total);
        return number;
    };
    const QString whole = received(p1, 3), part = received(p2, 2);
    settings.set(setting::closingDate, month.day.addDays(20));
    EXPECT_EQ(store.value(pitem::shipqty, from(pitem::table).where(pitem::pono == p1)), Decimal(3));
    const std::vector<QString> before = month.figures();

    const auto said = Month::listed(previewCarryForward(session, month.everything()));
    EXPECT_EQ(said.at(whole), "moves");
    EXPECT_EQ(said.at(part), "與採購單 " + p2 + " 相關,其無歷史資料表");
    carryForward(session, month.everything(), previewCarryForward(session, month.everything()), "outptran");
    EXPECT_TRUE(month.carried(hipitem::table, ipitem::tradeno, whole));
    EXPECT_TRUE(store.any(from(po::table).where(po::pono == p1)));
    month.retotal();
    EXPECT_EQ(month.figures(), before);

    // The re-check counts what came on the lines carried forward.
    recheckPurchaseOrders(session, {});
    EXPECT_EQ(store.value(pitem::shipqty, from(pitem::table).where(pitem::pono == p1)), Decimal(3));
    EXPECT_EQ(store.value(pitem::shipqty, from(pitem::table).where(pitem::pono == p2)), Decimal(2));

    // The order is held by what it received, carried forward or not.
    EXPECT_EQ(refusalOf([&] { erase(session, kinds::purchaseOrder(), p1); }),
              "此採購單已由進貨單 " + whole + " 進貨,無法刪除");
    Document changed = *load(store, kinds::purchaseOrder(), p1);
    changed.lines[0].set(pitem::goodno, "H");
    EXPECT_TRUE(refusalOf([&] {
                    save(session, kinds::purchaseOrder(), changed);
                }).startsWith("此採購單已由進貨單 " + whole + " 進貨,"));
}

// Two units of the busiest customer's goods carry serial numbers: one came in, went out and came back, the other is
// still out. The slips that they name move, and the serial numbers go on naming them in history.
TEST_F(CarryingForward, SlipsThatSerialNumbersNameMoveAndTheSerialNumbersStay) {
    for (const auto& [serial, out, kind] : {std::tuple{"SN-1", month.b1, "銷退"}, {"SN-2", month.s1, "銷貨"}})
        add(pdsn::table, {{pdsn::sno, serial},
                          {pdsn::goodno, "G"},
                          {pdsn::itradeno, month.r1},
                          {pdsn::intype, "進貨"},
                          {pdsn::otradeno, out},
                          {pdsn::outype, kind}});
    const auto said = Month::listed(previewCarryForward(session, month.everything()));
    for (const QString& number : {month.r1, month.s1, month.b1})
        EXPECT_EQ(said.at(number), "moves") << number.toStdString();
    carryForward(session, month.everything(), previewCarryForward(session, month.everything()), "outptran");
    EXPECT_TRUE(month.carried(hinp::table, inp::tradeno, month.r1));
    EXPECT_TRUE(month.carried(houtp::table, outp::tradeno, month.s1));
    EXPECT_TRUE(month.carried(houtback::table, outback::tradeno, month.b1));
    EXPECT_EQ(store.count(from(pdsn::table).where(pdsn::itradeno == month.r1)), 2);
}

TEST_F(CarryingForward, AMovedNumberIsNotGivenAgain) {
    carryForward(session, month.everything(), previewCarryForward(session, month.everything()), "outptran");
    // Typed numbers, as a firm may switch to them.
    settings.set(setting::salesSlipNumbering, 1);
    Document typed{Row(outp::table)
                       .set(outp::tradeno, month.s1)
                       .set(outp::tradedate, month.day.addDays(25))
                       .set(outp::ctmno, "C1")
                       .set(outp::stno, "A")};
    typed.lines = {Row(opitem::table).set(opitem::goodno, "H").set(opitem::tradeqty, 1)};
    EXPECT_EQ(refusalOf([&] { save(session, kinds::salesSlip(), typed); }), keyExists().message());
}

TEST_F(CarryingForward, ADocumentChangedAtAnotherWorkstationAfterThePreviewStaysWithWhatHoldsIt) {
    const WorkTable preview = previewCarryForward(session, month.everything());
    // Another workstation, the month opened again, takes back part of what the write-off paid on the first slip.
    settings.set(setting::closingDate, Date());
    const DocumentKind kind = writeOffKind(receivables());
    Document edited = *load(store, kind, month.e1);
    edited.lines[0].set(cashtra::tpay, edited.lines[0][cashtra::tpay] - 10);
    edited.header.set(cashin::cashpay, edited.header[cashin::cashpay] - 10)
        .set(cashin::totpay, edited.header[cashin::totpay] - 10);
    save(session, kind, edited);
    settings.set(setting::closingDate, month.day.addDays(20));
    const std::vector<QString> before = month.figures();

    const CarriedForward done = carryForward(session, month.everything(), preview, "outptran");
    EXPECT_THAT(done.changedMeanwhile, testing::UnorderedElementsAre(month.s1, month.b1, month.e1));
    EXPECT_EQ(done.documents, 3) << "the receipt, its payment and the transfer";
    EXPECT_TRUE(store.any(from(outp::table).where(outp::tradeno == month.s1)));
    EXPECT_TRUE(store.any(from(cashtra::table).where(cashtra::cashino == month.e1)));
    month.retotal();
    EXPECT_EQ(month.figures(), before);
}

// Carried forward on three days running, each run moves the openings of the one before and numbers its own after
// them, live and carried forward alike, so that the next run can move them too.
TEST_F(CarryingForward, EachLaterRunNumbersItsOpeningsAfterThoseCarriedForward) {
    const std::vector<QString> before = month.figures();
    std::set<QString> numbered;
    for (int later = 0; later < 3; ++later) {
        SCOPED_TRACE(later);
        CarryForwardCriteria criteria = month.everything();
        criteria.until = month.day.addDays(later);
        const CarriedForward done = carryForward(session, criteria, previewCarryForward(session, criteria), "outptran");
        ASSERT_EQ(done.openings.size(), 2u) << "warehouses A and B";
        for (const QString& opening : done.openings) {
            EXPECT_TRUE(numbered.insert(opening).second) << opening.toStdString() << " again";
            EXPECT_FALSE(month.carried(hinp::table, inp::tradeno, opening));
        }
        EXPECT_EQ(store.count(from(hinp::table).where(hinp::hmark == 1)), qint64(2 * later))
            << "the openings of the runs before";
    }
    month.retotal();
    EXPECT_EQ(month.figures(), before);
}

// Warehouse A receives 100,005 lots of G on two slips of nothing to pay, the second five days after the first: the
// first carry-forward's opening holds 60,000 lines, and the second's, of the first opening and the second slip, more
// than the 99,999 that a slip numbers.
TEST(CarryingForwardManyLots, AnOpeningSpreadsOverAsManySlipsAsItsLinesNeed) {
    TestFirm firm;
    Session& session = firm.session;
    Store& store = firm.store;
    Month month{session};
    const PostingPolicy receiving = policies::receiving();
    const auto received = [&](const QString& number, Date day, int first, int count) {
        transacted(store, [&] {
            const Row header = Row(inp::table)
                                   .set(inp::tradeno, number)
                                   .set(inp::tradedate, day)
                                   .set(inp::stno, "A")
                                   .set(inp::supno, "S1");
            store.insert(inp::table, header);
            std::vector<Row> lines;
            lines.reserve(count);
            for (int at = 0; at < count; ++at) {
                Row line = Row(ipitem::table)
                               .set(ipitem::tradeno, number)
                               .set(ipitem::line_no, at + 1)
                               .set(ipitem::tradedate, day)
                               .set(ipitem::goodno, "G")
                               .set(ipitem::lotno, QString("L%1").arg(first + at, 6, 10, QChar('0')))
                               .set(ipitem::tradeqty, 1);
                line.set(postedColumn, int(postedBy(session.settings, receiving, header, line).toInt()));
                lines.push_back(line);
            }
            store.insertAll(ipitem::table, lines);
        });
    };
    const Date second = month.day.addDays(5);
    received("R1", month.day, 1, 60'000);
    received("R2", second, 60'001, 40'005);
    firm.settings.set(setting::closingDate, second);
    month.retotal();
    const std::vector<QString> before = month.figures();

    CarryForwardCriteria criteria = month.everything();
    carryForward(session, criteria, previewCarryForward(session, criteria), "outptran");
    ASSERT_EQ(store.count(from(ipitem::table).where(ipitem::tradeno == "期初000001")), 60'000);

    // Two slips are needed and the series has one number left: said before anything moves.
    criteria.until = second;
    firm.add(inp::table, {{inp::tradeno, "期初999998"}, {inp::tradedate, second.addDays(1)}});
    const WorkTable preview = previewCarryForward(session, criteria);
    EXPECT_EQ(refusalOf([&] { carryForward(session, criteria, preview, "outptran"); }),
              "結轉需編各庫別之期初進貨單 2 張,期初單號僅餘 1 個,未結轉任何單據");
    EXPECT_TRUE(store.any(from(inp::table).where(inp::tradeno == "R2")));
    transacted(store, [&] { store.remove(inp::table, inp::tradeno == "期初999998"); });

    const CarriedForward done = carryForward(session, criteria, preview, "outptran");
    EXPECT_EQ(done.documents, 2) << "the first opening and R2";
    EXPECT_THAT(done.openings, ElementsAre("期初000002", "期初000003"));
    EXPECT_EQ(store.count(from(ipitem::table).where(ipitem::tradeno == "期初000002")), 99'999);
    EXPECT_EQ(store.count(from(ipitem::table).where(ipitem::tradeno == "期初000003")), 6);
    EXPECT_EQ(store.value(ipitem::line_no, from(ipitem::table)
                                               .select({{ipitem::line_no, sql::max(ipitem::line_no)}})
                                               .where(ipitem::tradeno == "期初000003")),
              Decimal(6));
    EXPECT_EQ(month.figures(), before);
    month.retotal();
    EXPECT_EQ(month.figures(), before);

    // A run of the same day again, as after a run that stopped: a lot that the first opening holds is added to there,
    // and a new one goes on the last opening, after its lines.
    transacted(store, [&] {
        const Row header = Row(inp::table)
                               .set(inp::tradeno, "R3")
                               .set(inp::tradedate, second)
                               .set(inp::stno, "A")
                               .set(inp::supno, "S1");
        store.insert(inp::table, header);
        for (const auto& [at, lot] : {std::pair(1, "L000001"), {2, "L200000"}}) {
            Row line = Row(ipitem::table)
                           .set(ipitem::tradeno, "R3")
                           .set(ipitem::line_no, at)
                           .set(ipitem::tradedate, second)
                           .set(ipitem::goodno, "G")
                           .set(ipitem::lotno, lot)
                           .set(ipitem::tradeqty, 2);
            line.set(postedColumn, int(postedBy(session.settings, receiving, header, line).toInt()));
            store.insert(ipitem::table, line);
        }
    });
    month.retotal();
    const std::vector<QString> withR3 = month.figures();
    const CarriedForward again = carryForward(session, criteria, previewCarryForward(session, criteria), "outptran");
    EXPECT_EQ(again.documents, 1);
    EXPECT_THAT(again.openings, ElementsAre("期初000002", "期初000003"));
    const auto openingLine = [&](const char* lot) {
        const Row line = store.firstOrBlank(
            from(ipitem::table).where(ipitem::hmark == 1 && ipitem::goodno == "G" && ipitem::lotno == lot));
        return line[ipitem::tradeno] + " " + line[ipitem::line_no].toString() + " " + line[ipitem::tradeqty].toString();
    };
    EXPECT_EQ(openingLine("L000001"), "期初000002 1 3");
    EXPECT_EQ(openingLine("L200000"), "期初000003 7 2");
    EXPECT_EQ(month.figures(), withR3);
}

// Once the preview is shown, another workstation dates the transfer after the day: it stays live, and is named.
TEST_F(CarryingForward, ADocumentDatedAfterTheDayAtAnotherWorkstationAfterThePreviewStays) {
    const WorkTable preview = previewCarryForward(session, month.everything());
    ASSERT_EQ(Month::listed(preview).at(month.t1), "moves");
    settings.set(setting::closingDate, Date());
    Document moved = *load(store, kinds::transfer(), month.t1);
    moved.header.set(tran::tradedate, month.day.addDays(1));
    save(session, kinds::transfer(), moved);
    settings.set(setting::closingDate, month.day.addDays(20));

    const CarriedForward done = carryForward(session, month.everything(), preview, "outptran");
    EXPECT_THAT(done.changedMeanwhile, ElementsAre(month.t1));
    EXPECT_FALSE(month.carried(htran::table, tran::tradeno, month.t1));
    EXPECT_TRUE(store.any(from(tran::table).where(tran::tradeno == month.t1)));
}

// Documents of every kind, holding one another as in a firm: whatever moves, the re-totals find what they found.
TEST(CarryingForwardRandomly, LeavesEveryReTotalAsItWasAndNoLiveRowNamingWhatMoved) {
    TestFirm firm;
    // A third of this walk's steps or so are refused whatever its seed; this one stays under the ceiling.
    RandomDocuments(firm, kindsOfTheRun(), 3).run(3000);
    retotalAll(firm.session);
    const std::vector<QString> before = figuresOf(firm.session);
    const Date until(2025, 2, 15);
    firm.settings.set(setting::closingDate, until);
    std::vector<const TableDef*> kinds;
    for (const CarriedKind& kind : carriedKinds())
        kinds.push_back(kind.header);
    const CarryForwardCriteria criteria{.until = until, .kinds = kinds};
    const WorkTable preview = previewCarryForward(firm.session, criteria);
    const CarriedForward done = carryForward(firm.session, criteria, preview, "outptran");
    EXPECT_GT(done.documents, 20);
    EXPECT_GT(std::ranges::count_if(preview, [](const Row& row) { return row[carried::moves] != carried::yes; }), 20);
    // The counters' placements, returns and counts are among what moved, so the figures compare their counters too.
    for (const TableDef* counter : {&hcabinet::table, &hupob::table, &hctmgchk::table})
        EXPECT_TRUE(firm.store.any(from(*counter))) << counter->name.toString().toStdString();
    EXPECT_THAT(figuresOf(firm.session), ElementsAreArray(before));
    retotalAll(firm.session);
    EXPECT_THAT(figuresOf(firm.session), ElementsAreArray(before));
    // What stays names only what stays.
    for (const Ledger* ledger : {&receivables(), &payables()}) {
        const auto slip = ledger->of(ledger->slipLines, cashtra::tradeno);
        EXPECT_FALSE(firm.store.any(
            from(ledger->slipLines)
                .where(slip != "" &&
                       !oneOf(slip, from(ledger->slips).select({ledger->of(ledger->slips, outp::tradeno)})))));
    }
}

/// A lot ledger's periods and openings as listed, on each of a few days around the carry-forward's day and the slip
/// dated after it, of every warehouse and of one.
std::vector<QString> lotPeriods(Session& books, Date day) {
    std::vector<QString> all;
    const auto add = [&](const QString& what, const WorkTable& rows) {
        const bool byPart = rows.shape()->find(moved::gmark2.name) >= 0;
        for (const Row& row : rows)
            all.push_back(what + " " + row[moved::stno] + " " + row[moved::goodno] + "/" + row[moved::lotno] + ":" +
                          (byPart ? row[moved::gmark2] : QString()) + " " + row[moved::tradeqty].toString());
    };
    // With the lots that it lists, as a server counts them.
    const auto addPeriod = [&](const QString& what, const MovementFilter& period) {
        const WorkTable rows = lotPeriodTotals(books, MovementProfile::movementReport, period);
        add(what, rows);
        QSet<QString> lots;
        for (const Row& row : rows)
            lots.insert(row[moved::stno] + " " + row[moved::goodno] + "/" + row[moved::lotno]);
        const std::optional<qint64> counted = lotPeriodCount(books, MovementProfile::movementReport, period);
        all.push_back(what + " lots " + QString::number(counted.value_or(lots.size())));
    };
    for (const int from : {-1, 0, 1, 21, 25, 26, 40})
        for (const QString& warehouse : {QString(), QString("B")}) {
            const Date first = day.addDays(from);
            const MovementFilter period{.fromWarehouse = warehouse, .toWarehouse = warehouse, .from = first};
            addPeriod("period from " + first.toIso() + warehouse, period);
            MovementFilter bounded = period;
            bounded.until = first.addDays(10);
            addPeriod("period to " + bounded.until->toIso() + warehouse, bounded);
            const MovementFilter before{
                .fromWarehouse = warehouse, .toWarehouse = warehouse, .until = first.addDays(-1)};
            add("held before " + first.toIso() + warehouse,
                lotTotals(books, MovementProfile::movementReport, before, false));
            // With history, what the documents moved, live and carried forward, and not the openings: their numbers
            // found by each reading, or read once.
            MovementFilter moved = before;
            moved.history = true;
            add("moved before " + first.toIso() + warehouse,
                movedTotals(books, MovementProfile::movementReport, moved, true));
            add("moved before, openings read, " + first.toIso() + warehouse,
                movedTotals(books, MovementProfile::movementReport,
                            withOpeningsRead(books.store, books.settings, MovementProfile::movementReport, moved),
                            true));
        }
    return all;
}

// The lots' periods and openings, with history too, which a server takes from the lot rows less what moved since, are
// the file's, which adds up every line before them, before a carry-forward and after it and a second one.
TEST(CarryingForwardOnTheServerRoute, TheLotsPeriodsAreTheFilesBeforeAndAfter) {
    NEEDS_TEST_SERVER();
    TestFirm onFile, onServer;
    Session& books = keepBooksIn(onServer.session, newTestDatabase());
    Month fileMonth(onFile.session), serverMonth(books);
    // The firm's first day lies years before the month, so that the month lies nearer today; a slip after the
    // carry-forward's day has two lines alike and one not, and a return of one of them in another currency.
    for (Month* month : {&fileMonth, &serverMonth}) {
        month->slip(kinds::receiving(), {{inp::supno, "S1"}, {inp::tradedate, Date(2020, 1, 1)}}, {{"G", "L9", 6, 20}});
        month->make();
        const Date after = month->day.addDays(22);
        const QString sold = month->slip(kinds::salesSlip(), {{outp::ctmno, "C1"}, {outp::tradedate, after}},
                                         {{"G", "L9", 1, 100}, {"G", "L9", 1, 100}, {"H", "", 1, 100}});
        month->slip(kinds::salesReturn(),
                    {{outback::ctmno, "C1"},
                     {outback::otradeno, sold},
                     {outback::tradedate, after.addDays(1)},
                     {outback::curtype, "USD"},
                     {outback::exrate, 30}},
                    {{"G", "L9", 1, 3}});
    }
    ASSERT_FALSE(books.store.bringsRowsCheaply());
    const std::vector<QString> before = lotPeriods(onFile.session, fileMonth.day);
    ASSERT_GT(before.size(), 40u);
    EXPECT_EQ(lotPeriods(books, serverMonth.day), before);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (auto [session, month] : {std::pair{&onFile.session, &fileMonth}, {&books, &serverMonth}}) {
            if (round == 1) {
                // A receipt of the carried day, which the second carry-forward adds to its opening.
                const Date closing = session->settings[setting::closingDate];
                session->settings.set(setting::closingDate, Date());
                month->slip(kinds::receiving(), {{inp::supno, "S1"}}, {{"G", "L1", 3, 0}});
                session->settings.set(setting::closingDate, closing);
            }
            carryForward(*session, month->everything(), previewCarryForward(*session, month->everything()), "outptran");
        }
        EXPECT_EQ(lotPeriods(books, serverMonth.day), lotPeriods(onFile.session, fileMonth.day));
    }
}

TEST(CarryingForwardOnTheServerRoute, MovesThereWithTheSameFigures) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    Session& books = keepBooksIn(firm.session, newTestDatabase());
    Month month(books);
    month.make();
    const std::vector<QString> before = month.figures();
    const CarriedForward done =
        carryForward(books, month.everything(), previewCarryForward(books, month.everything()), "outptran");
    EXPECT_EQ(done.documents, 6);
    EXPECT_TRUE(month.carried(houtp::table, outp::tradeno, month.s1));
    month.retotal();
    EXPECT_EQ(month.figures(), before);

    // A run of the same day adds what a later receipt left to the opening's line of its goods and lot.
    const Date closing = books.settings[setting::closingDate];
    books.settings.set(setting::closingDate, Date());
    const QString more = month.slip(kinds::receiving(), {{inp::supno, "S1"}}, {{"G", "L1", 3, 0}});
    books.settings.set(setting::closingDate, closing);
    month.retotal();
    const std::vector<QString> withMore = month.figures();
    const CarriedForward again =
        carryForward(books, month.everything(), previewCarryForward(books, month.everything()), "outptran");
    EXPECT_EQ(again.documents, 1);
    const Condition openingOfG = oneOf(ipitem::tradeno, QStringList(again.openings.begin(), again.openings.end())) &&
                                 ipitem::goodno == "G" && ipitem::lotno == "L1";
    EXPECT_EQ(books.store.count(from(ipitem::table).where(openingOfG)), 1);
    EXPECT_EQ(month.figures(), withMore);
    month.retotal();
    EXPECT_EQ(month.figures(), withMore);
}

} // namespace
} // namespace qnvex::trade
