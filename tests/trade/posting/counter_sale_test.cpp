// What a customer sold off its counter leaves the counter, and a sales slip that moves no stock a second time carries
// its price, tax, invoice and receivable. The slip changes and goes with the sale, and what holds the slip holds the
// sale.

#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "support/transacted.h"
#include "trade/invoices/invoices.h"
#include "trade/recheck/recheck.h"
#include "trade/settlement/write_off.h"
#include "trade/trading_firm.h"

namespace qnvex::trade {
namespace {

struct CounterSales : TradingFirm {
    CounterSales() {
        add(ctm::table, {{ctm::ctmno, "C1"}});
        add(recpseq::table, {{recpseq::tradeno, "B1"},
                             {recpseq::rphead3, "KT"},
                             {recpseq::init3, "00000001"},
                             {recpseq::final3, "99999999"}});
        enter(receiving, 50);
        save(session, placement, draft(placement, 10, {{cabinet::ctmno, "C1"}}));
        other.answerWhenever("確定刪除本筆資料", Answer::yes);
    }

    /// A sale at C1's counter of `sold` of G at 100 each, tax added.
    Document selling(Decimal sold) const {
        return draft(counterSale, sold, {{upoi::ctmno, "C1"}, {upoi::taxmark, 1}, {upoitem::saleprice, 100}});
    }

    /// What stands at C1's counter, and what warehouse A holds, of G.
    QString counterAndWarehouse() {
        return stored(cgoods::tradeqty, cgoods::ctmno == "C1" && cgoods::goodno == "G").toString() + " " +
               stored(dgoods::quantity, dgoods::stno == "A" && dgoods::goodno == "G").toString();
    }

    /// The sale's slip as "number upno stmark amount tax total unpaid", with its lines' quantities.
    QString slipOf(const Document& sale) {
        const auto slip = load(store, kinds::salesSlip(), sale.header[upoi::tradeno]);
        if (!slip)
            return "none";
        const Row& header = slip->header;
        QString shown =
            QStringList{
                header[outp::tradeno],           header[outp::upno],           QString::number(header[outp::stmark]),
                header[outp::amount].toString(), header[outp::tax].toString(), header[outp::tamount].toString(),
                header[outp::unpay].toString()}
                .join(' ');
        for (const Row& line : slip->lines)
            shown += " " + line[opitem::tradeqty].toString();
        return shown;
    }

    void invoice(Session& at, const Document& sale) {
        invoices::issue(at, {.book = "B1", .slip = sale.header[upoi::tradeno]});
    }

    const DocumentKind placement = kinds::placement();
    const DocumentKind counterSale = kinds::counterSale();
    /// The other workstation, at the same firm.
    ScriptedPrompter other;
    Session workstation{QDir(folder.path()), settings, store, other};
};

TEST_F(CounterSales, TakeTheGoodsOffTheCounterAndMakeASlipThatChangesAndGoesWithThem) {
    Document sale = save(session, counterSale, selling(4));
    // The goods left the warehouse when they were placed: the sale moves the counter alone.
    EXPECT_EQ(counterAndWarehouse(), "6 40");
    const QString slip = sale.header[upoi::tradeno];
    EXPECT_EQ(slipOf(sale), slip + " " + sale.header[upoi::upno] + " 1 400 20 420 420 4");
    EXPECT_EQ(sale.header[upoi::tamount], 420);
    EXPECT_EQ(sale.lines[0][upoitem::tradeno], slip);

    // Corrected, the sale keeps its slip and corrects it.
    sale.lines[0].set(upoitem::tradeqty, 6);
    sale = save(session, counterSale, sale);
    EXPECT_EQ(counterAndWarehouse(), "4 40");
    EXPECT_EQ(slipOf(sale), slip + " " + sale.header[upoi::upno] + " 1 600 30 630 630 6");
    EXPECT_EQ(store.count(from(outp::table)), 1);

    // What the postings left is what the re-totals rebuild: the slip does not take the goods out a second time, and
    // takes the customer's credit as every slip does.
    EXPECT_EQ(stored(ctm::usecredit), 630);
    retotalStock(session);
    retotalConsignedStock(session);
    recheckCredit(session, {});
    EXPECT_EQ(counterAndWarehouse(), "4 40");
    EXPECT_EQ(stored(ctm::usecredit), 630);

    // Nothing sells more than stands at the counter.
    sale.lines[0].set(upoitem::tradeqty, 11);
    EXPECT_EQ(refusalOf([&] { save(session, counterSale, sale); }), "客戶C1寄售庫存不足,貨品代號:G 櫃上僅剩4,不可存檔");
    EXPECT_EQ(refusalOf([&] { save(session, counterSale, selling(5)); }),
              "客戶C1寄售庫存不足,貨品代號:G 櫃上僅剩4,不可存檔");
    EXPECT_EQ(counterAndWarehouse(), "4 40");

    // The slips' own kinds leave the slip to its sale.
    for (const DocumentKind& kind : {kinds::salesSlip(), kinds::simpleSalesSlip()}) {
        Document edited = *load(store, kind, slip);
        edited.lines[0].set(opitem::tradeqty, 1);
        EXPECT_EQ(refusalOf([&] { save(session, kind, edited); }),
                  "若要修改此單據,請將寄櫃銷貨單號:" + sale.header[upoi::upno] + " 修改即可");
        EXPECT_EQ(refusalOf([&] { erase(session, kind, slip); }),
                  "若要刪除此單據,請將寄櫃銷貨單號:" + sale.header[upoi::upno] + " 刪除即可");
    }

    remove(counterSale, sale);
    EXPECT_EQ(counterAndWarehouse(), "10 40");
    EXPECT_EQ(stored(ctm::usecredit), 0);
    EXPECT_FALSE(store.any(from(outp::table)));
    EXPECT_FALSE(store.any(from(opitem::table)));
}

// The slip's header figures are those that the slip form gives the same lines.
TEST_F(CounterSales, BillTheSaleOnASlipOfTheSlipFormsFigures) {
    transacted(store, [&] { store.update(goods::table, {{goods::kindno, "茶具"}}, goods::goodno == "G"); });
    const Document sale =
        save(session, counterSale,
             draft(counterSale, 4,
                   {{upoi::ctmno, "C1"}, {upoi::taxmark, 1}, {upoitem::saleprice, 100}, {upoitem::saleprice2, 120}}));
    const Row slip = load(store, kinds::salesSlip(), sale.header[upoi::tradeno])->header;
    // 4 at 100 against their standard 120: 400 sold, 480 by the standard, 80 off; the category's "茶具" is four bytes
    // of its twenty-five; taxed on 400.
    EXPECT_EQ(slipFigures(slip), "4 400 480 80 400 400 20 420 茶具" + QString(21, u' ') + "400");
    EXPECT_EQ(slip[outp::curtype], "NTD");
    EXPECT_EQ(slip[outp::exrate], 1);
}

TEST_F(CounterSales, AreHeldByTheInvoiceAndTheWriteOffsOfTheirSlip) {
    Document sale = save(session, counterSale, selling(4));
    const QString number = sale.header[upoi::upno];
    invoice(session, sale);
    const QString invoiceNumber = stored(outp::recpno);
    ASSERT_FALSE(invoiceNumber.isEmpty());
    EXPECT_EQ(refusalOf([&] { erase(session, counterSale, number); }),
              "此單據已開立發票 " + invoiceNumber + ",無法刪除");
    // An edit that the invoice still fits is free; one that changes what it was issued for is not.
    sale.header.set(upoi::rem, "週年慶");
    sale = save(session, counterSale, sale);
    Document more = sale;
    more.lines[0].set(upoitem::tradeqty, 5);
    EXPECT_EQ(refusalOf([&] { save(session, counterSale, more); }),
              "此單據已開立發票 " + invoiceNumber + ",金額不可變更,請先作廢發票");
    EXPECT_EQ(counterAndWarehouse(), "6 40");

    // A second sale, settled by a receipt.
    const Document settled = save(session, counterSale, selling(2));
    const Document receipt =
        save(session, writeOffKind(receivables()), receiptDraft("C1", settled.header[upoi::tradeno], 210, 0, 210));
    EXPECT_EQ(refusalOf([&] { erase(session, counterSale, settled.header[upoi::upno]); }),
              "此單據已由收款單 " + receipt.header[cashin::cashino] + " 沖帳,無法刪除");
    Document fewer = settled;
    fewer.lines[0].set(upoitem::tradeqty, 1);
    EXPECT_EQ(refusalOf([&] { save(session, counterSale, fewer); }),
              "此單據已由收款單 " + receipt.header[cashin::cashino] + " 沖帳,總計不可小於已沖帳金額");
    EXPECT_EQ(counterAndWarehouse(), "4 40");
}

// The clerk has the sale on the screen while the other workstation invoices or settles its slip: the correction and
// the delete are refused inside their transaction, and store nothing.
TEST_F(CounterSales, ACorrectionOrDeleteRacedByTheSlipsInvoiceOrWriteOffStoresNothing) {
    const std::vector<std::pair<std::string, std::function<void(const Document&)>>> meanwhile{
        {"an invoice drawn", [&](const Document& sale) { invoice(workstation, sale); }},
        {"a write-off saved",
         [&](const Document& sale) {
             save(workstation, writeOffKind(receivables()),
                  receiptDraft("C1", sale.header[upoi::tradeno], 420, 0, 420));
         }},
    };
    for (const auto& [what, act] : meanwhile) {
        SCOPED_TRACE(what);
        const Document sale = save(session, counterSale, selling(4));
        act(sale);
        const auto before = [&] {
            return counterAndWarehouse() + " " + slipOf(sale) + " " + QString::number(store.count(from(upoi::table)));
        };
        const QString was = before();
        Document fewer = sale;
        fewer.lines[0].set(upoitem::tradeqty, 1);
        EXPECT_TRUE(refusalOf([&] { save(session, counterSale, fewer); }).contains("不可"));
        prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
        EXPECT_TRUE(refusalOf([&] { erase(session, counterSale, sale.header[upoi::upno]); }).endsWith("無法刪除"));
        EXPECT_EQ(before(), was);
    }
}

} // namespace
} // namespace qnvex::trade
