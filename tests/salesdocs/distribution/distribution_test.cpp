// 配貨: a distribution's save and its refusals, the fills, the orders that its allotments become, what those orders
// ship, and a second workstation that converts, edits or deletes meanwhile.

#include "core/settings/system.h"
#include "salesdocs/distribution/distribution.h"
#include "salesdocs/orders/rules.h"
#include "salesdocs/slip_rules/rules.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/doitem.h"
#include "schema/tables/doitemc.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/dorder.h"
#include "schema/tables/goods.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/stock.h"
#include "support/random_documents.h"
#include "support/refusal_of.h"
#include "support/test_firm.h"
#include "support/transacted.h"
#include "trade/kinds/kinds.h"
#include "trade/recheck/recheck.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

// The tests build distributions as in-memory documents, save them, convert them into customer
// orders and ship those orders with sales slips, reading the results back from the store after
// each step. What links the records is the order number written into an allotment and the
// distribution number written into the order. Shipped quantities travel back along that link to
// the distribution's goods lines, and deleting an order clears it. The fixture's helpers hide the
// document layout, so a test states quantities and compares short texts. A final test runs random
// documents of the three kinds together.
struct Allotment {
    QString customer, goods;
    int quantity;
};

struct Distributing : testing::Test {
    Distributing() {
        // Whole quantities by default; the sharing test raises this to two decimals to see how
        // parts are handed out.
        firm.settings.set(setting::quantityDecimals, 0);
        for (const char* code : {"C1", "C2", "C3"})
            firm.add(ctm::table, {{ctm::ctmno, code}, {ctm::ctmname, QString("客戶") + code}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "螺絲"}, {goods::listprice, 10}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "墊片"}, {goods::listprice, 4}});
        firm.add(stock::table, {{stock::stno, "A"}});
        for (const char* code : {"G1", "G2"})
            firm.add(dgoods::table, {{dgoods::stno, "A"}, {dgoods::goodno, code}, {dgoods::quantity, 100}});
        // A standing yes to the delete question, because several tests erase orders, slips or a
        // distribution and would otherwise have to answer it each time.
        firm.prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
    }

    // The generic document's parts are put to this use: goods in the lines, customers in the
    // cheques and allotments in the extra lines. A customer may be allotted something without
    // being listed, and the draft is not checked here, so the refusal test can build wrong ones.
    // Every goods line is priced 10 at a discount rate of 90, which becomes 9 on an order.
    static trade::Document draftOf(const std::vector<std::pair<QString, int>>& goods, const QStringList& customers,
                                   const std::vector<Allotment>& allotments) {
        trade::Document draft{Row(dorder::table).set(dorder::datadate, Date(2025, 3, 1)).set(dorder::salesno, "E1")};
        for (const auto& [code, quantity] : goods)
            draft.lines.push_back(Row(doitem::table)
                                      .set(doitem::goodno, code)
                                      .set(doitem::doqty, quantity)
                                      .set(doitem::saleprice2, 10)
                                      .set(doitem::discrate, 90));
        for (const QString& customer : customers)
            draft.cheques.push_back(Row(doitemc::table).set(doitemc::ctmno, customer));
        for (const Allotment& allotment : allotments)
            draft.extraLines.push_back(Row(doitemg::table)
                                           .set(doitemg::ctmno, allotment.customer)
                                           .set(doitemg::goodno, allotment.goods)
                                           .set(doitemg::tradeqty, allotment.quantity));
        return draft;
    }

    QString save(const trade::Document& draft) { return trade::save(firm.session, kind, draft).header[dorder::dono]; }
    // The loaded result is dereferenced without a check, so the number has to be on file.
    trade::Document stored(const QString& number) { return *trade::load(firm.store, kind, number); }

    /// Each allotment as customer, goods, quantity and its order, or "-".
    QStringList allotmentsOf(const QString& number) {
        QStringList found;
        for (const Row& line : stored(number).extraLines)
            found << QString("%1 %2 %3 %4")
                         .arg(line[doitemg::ctmno], line[doitemg::goodno], line[doitemg::tradeqty].toString(),
                              line[doitemg::salcno].isEmpty() ? "-" : "order");
        return found;
    }

    // Looks up by customer alone, so it suits a customer with a single order, as is the case
    // wherever the tests call it.
    QString orderOf(const QString& customer) {
        return firm.store.value(salc::salcno, from(salc::table).where(salc::ctmno == customer));
    }

    /// A sales slip that ships the order's goods.
    QString ship(const QString& order, const QString& goods, int quantity) {
        // The customer is read from the order, so that the slip and the order it ships agree.
        const QString customer = firm.store.value(salc::ctmno, from(salc::table).where(salc::salcno == order));
        trade::Document slip{
            Row(outp::table).set(outp::tradedate, Date(2025, 3, 5)).set(outp::ctmno, customer).set(outp::stno, "A")};
        slip.lines.push_back(
            Row(opitem::table).set(opitem::salcno, order).set(opitem::goodno, goods).set(opitem::tradeqty, quantity));
        return trade::save(firm.session, salesSlip(), slip).header[outp::tradeno];
    }

    // One row answers, because a distribution that lists the same goods twice is refused at its
    // save.
    Decimal shippedOf(const QString& number, const QString& goods) {
        return firm.store.value(doitem::doshipqty,
                                from(doitem::table).where(doitem::dono == number && doitem::goodno == goods));
    }

    TestFirm firm;
    const trade::DocumentKind kind = trade::kinds::distribution();
};

TEST_F(Distributing, StoresGoodsCustomersAndAllotmentsLinkedByTheirIds) {
    // C2 is left out of the customer list on purpose; its allotment alone has to bring it in.
    const QString number = save(draftOf({{"G1", 10}, {"G2", 6}}, {"C1"}, {{"C1", "G1", 6}, {"C2", "G2", 2}}));
    EXPECT_EQ(number.size(), 10) << "numbered by the day";
    const trade::Document saved = stored(number);
    ASSERT_EQ(saved.lines.size(), 2u);
    // Goods lines are numbered from 1 in their order, and the allotments below refer to them by
    // these numbers.
    EXPECT_EQ(saved.lines[0][doitem::gpkno], 1);
    EXPECT_EQ(saved.lines[1][doitem::gpkno], 2);
    // The customer allotted something is in the distribution, and each allotment knows its goods line and price.
    QStringList customers;
    for (const Row& customer : saved.cheques)
        customers << customer[doitemc::ctmno] + "/" + QString::number(customer[doitemc::cpkno]);
    EXPECT_THAT(customers, ElementsAre("C1/1", "C2/2"));
    for (const Row& allotment : saved.extraLines) {
        // The draft's allotments carry no line number, discount or date. The save fills them in:
        // the first two from the goods line with the same code, the date from the header.
        EXPECT_EQ(allotment[doitemg::gpkno], allotment[doitemg::goodno] == "G1" ? 1 : 2);
        EXPECT_EQ(allotment[doitemg::discrate], 90);
        EXPECT_EQ(allotment[doitemg::datadate], Date(2025, 3, 1));
    }
    EXPECT_EQ(saved.header[dorder::imaxno], 2);
}

TEST_F(Distributing, RefusesWhatNoMatrixOfGoodsAndCustomersHolds) {
    // Each draft breaks one rule. In the first, 6 + 5 = 11 exceeds the 10 to distribute. In the
    // fourth, 1 + 2 stays well under 10, so the repeated pair of customer and goods is the sole
    // reason to refuse.
    const struct {
        trade::Document draft;
        QString refusal;
    } cases[] = {
        {draftOf({{"G1", 10}}, {}, {{"C1", "G1", 6}, {"C2", "G1", 5}}), "貨品代號:G1 配貨數量11超過配貨總量10"},
        {draftOf({{"G1", 10}, {"G1", 3}}, {}, {}), "貨品代號:G1 重複,每項貨品只能輸入一次"},
        {draftOf({{"G1", 10}}, {}, {{"C1", "G2", 1}}), "配貨明細的貨品代號:G2 不在配貨貨品中"},
        {draftOf({{"G1", 10}}, {}, {{"C1", "G1", 1}, {"C1", "G1", 2}}), "客戶代號:C1 貨品代號:G1 重複配貨"},
        {draftOf({{"G1", 10}}, {}, {{"", "G1", 1}}), "配貨明細未輸入客戶代號"},
    };
    for (const auto& [draft, refusal] : cases) {
        EXPECT_EQ(refusalOf([&] { save(draft); }), refusal);
    }
    // None of the refused saves may leave a header behind.
    EXPECT_EQ(firm.store.count(from(dorder::table)), 0);
}

TEST_F(Distributing, SharesEvenlyOrInProportionWhatIsLeftOnceOrdersAreCounted) {
    trade::Document draft = draftOf({{"G1", 10}, {"G2", 5}}, {"C1", "C2", "C3"}, {});
    // Sharing works on the draft in memory and adds the missing allotments, here one for each of
    // three customers on each of two goods. Nothing is saved in this test.
    shareEvenly(firm.session, draft);
    const auto quantities = [](const trade::Document& document) {
        QStringList found;
        for (const Row& line : document.extraLines)
            found << line[doitemg::ctmno] + line[doitemg::goodno] + "=" + line[doitemg::tradeqty].toString();
        return found;
    };
    // What does not divide goes out one piece at a time to the first customers: 10 among three is
    // 4, 3, 3, and 5 among three is 2, 2, 1.
    EXPECT_THAT(quantities(draft), ElementsAre("C1G1=4", "C2G1=3", "C3G1=3", "C1G2=2", "C2G2=2", "C3G2=1"));

    // A ratio of 3 : 1 typed on one goods, and an allotment already made into an order, which keeps its quantity.
    draft = draftOf({{"G1", 8}, {"G2", 10}}, {"C1", "C2"}, {{"C1", "G1", 3}, {"C2", "G1", 1}, {"C2", "G2", 2}});
    // The last allotment is C2's 2 of G2. Giving it an order number is enough to mark it as
    // already ordered.
    draft.extraLines.back().set(doitemg::salcno, "O1");
    shareInProportion(firm.session, draft);
    // G1's 8 split 3 : 1 into 6 and 2. On G2 the ordered 2 are taken off first, and the remaining
    // 8 go to C1, the one customer still open there, although no ratio was typed for it.
    EXPECT_THAT(quantities(draft), ElementsAre("C1G1=6", "C2G1=2", "C1G2=8", "C2G2=2"));

    // Whole goods go out whole where the firm counts in hundredths; a quantity in parts goes out in hundredths.
    firm.settings.set(setting::quantityDecimals, 2);
    draft = draftOf({{"G1", 10}}, {"C1", "C2", "C3"}, {});
    // This is 2.5, a quantity with a part, so the shares are cut to hundredths: 0.84 + 0.83 + 0.83
    // adds up to 2.50 exactly.
    draft.lines[0].set(doitem::doqty, Decimal::scaled(25, 1));
    shareEvenly(firm.session, draft);
    EXPECT_THAT(quantities(draft), ElementsAre("C1G1=0.84", "C2G1=0.83", "C3G1=0.83"));
    draft.lines[0].set(doitem::doqty, 10);
    // The draft still holds the shares of the round before. Sharing again replaces them rather
    // than adding to them, so the three come to 10 and not 12.5.
    shareEvenly(firm.session, draft);
    EXPECT_THAT(quantities(draft), ElementsAre("C1G1=4", "C2G1=3", "C3G1=3"));

    trade::Document nobody = draftOf({{"G1", 8}}, {}, {});
    EXPECT_THROW(shareEvenly(firm.session, nobody), Refusal);
    // A customer is listed, but no quantity is typed from which a proportion could be taken.
    trade::Document noRatio = draftOf({{"G1", 8}}, {"C1"}, {});
    EXPECT_THROW(shareInProportion(firm.session, noRatio), Refusal);
}

TEST_F(Distributing, ConvertsOnceAndTheOrdersDeleteReleasesItsAllotments) {
    trade::Document draft =
        draftOf({{"G1", 10}, {"G2", 6}}, {"C1", "C2"}, {{"C1", "G1", 6}, {"C1", "G2", 2}, {"C2", "G1", 4}});
    // The first customer row is C1's. Its number has to reach C1's order as the customer's own
    // purchase number.
    draft.cheques[0].set(doitemc::dono2, "PO-77");
    const QString number = save(draft);
    // Allotments are gathered by customer: three of them for two customers make two orders, the
    // first with two lines.
    const QStringList made = convert(firm.session, number);
    ASSERT_EQ(made.size(), 2);
    EXPECT_THAT(allotmentsOf(number), ElementsAre("C1 G1 6 order", "C1 G2 2 order", "C2 G1 4 order"));
    const QString first = orderOf("C1");
    const trade::Document order = *trade::load(firm.store, customerOrder(), first);
    EXPECT_EQ(order.header[salc::dono], number);
    EXPECT_EQ(order.header[salc::salesno], "E1");
    EXPECT_EQ(order.header[salc::ctmpo], "PO-77") << "the customer's own number";
    ASSERT_EQ(order.lines.size(), 2u);
    EXPECT_EQ(order.lines[0][sitem::tradeqty], 6);
    // A price of 10 at a discount rate of 90 gives 9.
    EXPECT_EQ(order.lines[0][sitem::saleprice], 9) << "the list price at the discount";
    // Both orders count, 6 for C1 and 4 for C2, and they enter as a negative quantity.
    EXPECT_EQ(firm.store.value(goods::scqty, from(goods::table).where(goods::goodno == "G1")), -10)
        << "the orders hold their goods back";

    // Nothing is left to convert: nothing is converted twice.
    EXPECT_THROW(convert(firm.session, number), Refusal);
    EXPECT_EQ(firm.store.count(from(salc::table)), 2);

    // The distribution stays while its orders name it; the order's delete frees its allotments for another.
    EXPECT_EQ(refusalOf([&] { trade::erase(firm.session, kind, number); }), "此配貨單已轉訂單 " + first + ",無法刪除");
    trade::erase(firm.session, customerOrder(), first);
    EXPECT_THAT(allotmentsOf(number), ElementsAre("C1 G1 6 -", "C1 G2 2 -", "C2 G1 4 order"));
    // Only C1's freed allotments are open, so one order is made and the total is back at two. C2's
    // order is left as it was.
    EXPECT_EQ(convert(firm.session, number).size(), 1);
    EXPECT_EQ(firm.store.count(from(salc::table)), 2);
}

TEST_F(Distributing, KeepsWhatWasMadeIntoOrdersWhenEdited) {
    const QString number = save(draftOf({{"G1", 10}}, {"C1", "C2"}, {{"C1", "G1", 6}, {"C2", "G1", 4}}));
    // A clerk opens the distribution; another workstation converts it meanwhile.
    trade::Document opened = stored(number);
    // From here on the copy opened above is out of date: its allotments name no order, while the
    // stored ones do.
    convert(firm.session, number);
    const QString order = orderOf("C1");

    trade::Document more = opened;
    more.lines.push_back(Row(doitem::table).set(doitem::goodno, "G2").set(doitem::doqty, 5));
    more.extraLines.push_back(
        Row(doitemg::table).set(doitemg::ctmno, "C3").set(doitemg::goodno, "G2").set(doitemg::tradeqty, 5));
    // The stale copy is saved with its old allotments unchanged and one added. The save must take
    // the order numbers from the store, or writing the blanks back would free allotments that are
    // already ordered.
    save(more);
    EXPECT_THAT(allotmentsOf(number), ElementsAre("C1 G1 6 order", "C2 G1 4 order", "C3 G2 5 -"))
        << "the orders made meanwhile stay named";

    // A fresh copy this time, so the refusal is about the changed quantity and not about stale
    // data.
    trade::Document cut = stored(number);
    cut.extraLines[0].set(doitemg::tradeqty, 5);
    EXPECT_EQ(refusalOf([&] { save(cut); }),
              "此配貨單已轉訂單 " + order + ",客戶代號:C1 貨品代號:G1 已轉訂單,不可刪除或變更");
    trade::Document dropped = stored(number);
    // Leaving an ordered allotment out of the document amounts to deleting it, and is refused like
    // the change above.
    dropped.extraLines.erase(dropped.extraLines.begin());
    EXPECT_THROW(save(dropped), Refusal);

    // The order itself may be edited at another workstation: it stays the distribution's.
    trade::Document edited = *trade::load(firm.store, customerOrder(), order);
    // 7 differs from the allotted 6. The order's quantity may move away from its allotment without
    // breaking the link.
    edited.lines[0].set(sitem::tradeqty, 7);
    trade::save(firm.session, customerOrder(), edited);
    EXPECT_EQ(firm.store.value(salc::dono, from(salc::table).where(salc::salcno == order)), number);
    // But not given to another customer, whose allotments its shipments would then count on.
    edited = *trade::load(firm.store, customerOrder(), order);
    edited.header.set(salc::ctmno, "C3");
    EXPECT_EQ(refusalOf([&] { trade::save(firm.session, customerOrder(), edited); }),
              "此訂單已由配貨單 " + number + " 轉訂單,客戶代號不可變更");
}

TEST_F(Distributing, ShowsShippedWhatItsOrdersShipped) {
    const QString number =
        save(draftOf({{"G1", 10}, {"G2", 6}}, {"C1", "C2"}, {{"C1", "G1", 6}, {"C2", "G1", 4}, {"C2", "G2", 6}}));
    convert(firm.session, number);
    // Only this slip's number is kept, as it is the one edited and deleted further down.
    const QString slip = ship(orderOf("C1"), "G1", 5);
    ship(orderOf("C2"), "G1", 1);
    ship(orderOf("C2"), "G2", 2);
    // Two customers' orders add up on one goods line: 5 from C1 and 1 from C2.
    EXPECT_EQ(shippedOf(number, "G1"), 6);
    EXPECT_EQ(shippedOf(number, "G2"), 2);

    // The slip's edit and delete take it back.
    trade::Document edited = *trade::load(firm.store, salesSlip(), slip);
    edited.lines[0].set(opitem::tradeqty, 3);
    trade::save(firm.session, salesSlip(), edited);
    // The slip now counts 3 instead of 5, and with C2's 1 that makes 4. Once the slip is deleted,
    // C2's 1 is left.
    EXPECT_EQ(shippedOf(number, "G1"), 4);
    trade::erase(firm.session, salesSlip(), slip);
    EXPECT_EQ(shippedOf(number, "G1"), 1);

    // The orders' re-check finds it so, and puts back what was lost.
    transacted(firm.store, [&] { firm.store.update(doitem::table, {{doitem::doshipqty, 0}}, Condition()); });
    trade::recheckCustomerOrders(firm.session, {});
    EXPECT_EQ(shippedOf(number, "G1"), 1);
    EXPECT_EQ(shippedOf(number, "G2"), 2);
}

TEST(Distributions, LeaveEveryOrderNamingWhatIsOnFile) {
    TestFirm firm;
    trade::RandomDocuments(firm, {trade::kinds::distribution(), customerOrder(), salesSlip()}, 6)
        .converting(dorder::table, customerOrder(), convert)
        .run(600);
    // These counts guard against a hollow run: if few conversions succeeded, the random steps
    // would have had hardly any links between allotments and orders to exercise.
    EXPECT_GT(firm.store.count(from(doitemg::table).where(doitemg::salcno != QString())), 10) << "too few orders made";
    EXPECT_GT(firm.store.count(from(salc::table).where(salc::dono != QString())), 5);
}

} // namespace
} // namespace qnvex::salesdocs
