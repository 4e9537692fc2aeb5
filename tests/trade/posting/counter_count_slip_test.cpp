// What a count finds missing at a customer's counter is billed, by choice, on a sales slip that moves no stock: the
// slip follows the count's corrections and goes with it, and its invoice and write-offs hold the count. Not billed, it
// is a loss.

#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"
#include "support/transacted.h"
#include "trade/consignment/distribution.h"
#include "trade/invoices/invoices.h"
#include "trade/recheck/recheck.h"
#include "trade/settlement/write_off.h"
#include "trade/trading_firm.h"

namespace qnvex::trade {
namespace {

struct BilledCounts : TradingFirm {
    BilledCounts() {
        add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::taxmark, 1}});
        add(recpseq::table, {{recpseq::tradeno, "B1"},
                             {recpseq::rphead3, "KT"},
                             {recpseq::init3, "00000001"},
                             {recpseq::final3, "99999999"}});
        enter(receiving, 50);
        save(session, kinds::placement(),
             draft(kinds::placement(), 10, {{cabinet::ctmno, "C1"}, {cabitem::saleprice, 100}}));
        prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
    }

    /// A count of C1's counter that finds `found` of G.
    Document counting(Decimal found) const {
        return {Row(ctmgchk::table).set(ctmgchk::ctmno, "C1").set(ctmgchk::datadate, day),
                {Row(cgkitem::table).set(cgkitem::goodno, "G").set(cgkitem::qtyb, found)}};
    }

    /// The count's slip as "ctmgkno stmark quantity price amount tax", or "none".
    QString slipOf(const QString& count) {
        const QString number = stored(ctmgchk::tradeno, ctmgchk::ctmgkno == count);
        const auto slip = number.isEmpty() ? std::nullopt : load(store, kinds::salesSlip(), number);
        if (!slip)
            return "none";
        const Row& header = slip->header;
        return QStringList{header[outp::ctmgkno],
                           QString::number(header[outp::stmark]),
                           slip->lines[0][opitem::tradeqty].toString(),
                           slip->lines[0][opitem::saleprice].toString(),
                           header[outp::amount].toString(),
                           header[outp::tax].toString()}
            .join(' ');
    }

    QString counterAndWarehouse() {
        return stored(cgoods::tradeqty, cgoods::ctmno == "C1").toString() + " " +
               stored(dgoods::quantity, dgoods::stno == "A").toString();
    }

    const DocumentKind count = kinds::counterCount();
};

TEST_F(BilledCounts, BillWhatWasMissingOnASlipThatFollowsTheCountAndGoesWithIt) {
    Document counted = save(session, count, counting(7));
    const QString number = counted.header[ctmgchk::ctmgkno];
    EXPECT_EQ(counterAndWarehouse(), "7 40");
    EXPECT_EQ(slipOf(number), "none");

    transacted(store, [&] { store.update(goods::table, {{goods::scost, 37}}, goods::goodno == "G"); });
    const QString slip = billCount(session, number);
    // At the price that the goods stood at the counter, with the customer's tax; the warehouse is not lowered again.
    EXPECT_EQ(slipOf(number), number + " 1 3 100 300 15");
    // Its header's figures as the slip form's: 3 at the counter's price, which is their standard price too, of no
    // category, taxed on 300, in the home currency.
    EXPECT_EQ(slipFigures(load(store, kinds::salesSlip(), slip)->header),
              "3 300 300 0 300 300 15 315 " + QString(25, u' ') + "300");
    // What is missing cost what its goods cost by the cost rule, so that its profit is the price less that.
    EXPECT_EQ(load(store, kinds::salesSlip(), slip)->lines[0][opitem::cost], 37);
    EXPECT_EQ(counterAndWarehouse(), "7 40");
    EXPECT_EQ(refusalOf([&] { billCount(session, number); }), "已轉過銷貨單,不可以再轉");
    // The slips' own forms send the clerk to the count.
    EXPECT_EQ(refusalOf([&] { erase(session, sale, slip); }),
              "若要刪除此單據,請將寄櫃盤點單號:" + number + " 刪除即可");

    // A correction bills what is missing then, on the same slip; once nothing is missing, the slip goes.
    counted = *load(store, count, number);
    counted.lines[0].set(cgkitem::qtyb, 8);
    counted = save(session, count, counted);
    EXPECT_EQ(slipOf(number), number + " 1 2 100 200 10");
    EXPECT_EQ(stored(ctmgchk::tradeno), slip);
    counted.lines[0].set(cgkitem::qtyb, 10);
    counted = save(session, count, counted);
    EXPECT_EQ(slipOf(number), "none");
    EXPECT_FALSE(store.any(from(outp::table)));

    // Billed again and deleted, the count takes its slip with it.
    counted.lines[0].set(cgkitem::qtyb, 6);
    save(session, count, counted);
    billCount(session, number);
    erase(session, count, number);
    EXPECT_FALSE(store.any(from(outp::table)));
    EXPECT_EQ(counterAndWarehouse(), "10 40");

    // A count that finds nothing missing has nothing to bill.
    const QString even = save(session, count, counting(10)).header[ctmgchk::ctmgkno];
    EXPECT_EQ(refusalOf([&] { billCount(session, even); }), "盤點無盤虧,無法轉銷貨單");
}

TEST_F(BilledCounts, AreHeldByTheInvoiceAndTheWriteOffsOfTheirSlip) {
    const QString number = save(session, count, counting(7)).header[ctmgchk::ctmgkno];
    const QString slip = billCount(session, number);
    invoices::issue(session, {.book = "B1", .slip = slip});
    const QString invoice = stored(outp::recpno);
    EXPECT_EQ(refusalOf([&] { erase(session, count, number); }), "此單據已開立發票 " + invoice + ",無法刪除");
    Document counted = *load(store, count, number);
    counted.lines[0].set(cgkitem::qtyb, 8);
    EXPECT_EQ(refusalOf([&] { save(session, count, counted); }),
              "此單據已開立發票 " + invoice + ",金額不可變更,請先作廢發票");
    EXPECT_EQ(counterAndWarehouse(), "7 40");

    const QString settled = save(session, count, counting(5)).header[ctmgchk::ctmgkno];
    const QString settledSlip = billCount(session, settled);
    const Document receipt = save(session, writeOffKind(receivables()), receiptDraft("C1", settledSlip, 210, 0, 210));
    EXPECT_EQ(refusalOf([&] { erase(session, count, settled); }),
              "此單據已由收款單 " + receipt.header[cashin::cashino] + " 沖帳,無法刪除");

    // The re-totals count the goods once: the count moved the counter, the slip nothing.
    retotalConsignedStock(session);
    retotalStock(session);
    EXPECT_EQ(counterAndWarehouse(), "5 40");
}

} // namespace
} // namespace qnvex::trade
