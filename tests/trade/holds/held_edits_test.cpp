// Edits that still fit what holds a document, at the very edge of fitting, and what a delete leaves behind.

#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "schema/tables/sgitem.h"
#include "support/transacted.h"
#include "trade/settlement/advance.h"
#include "trade/settlement/write_off.h"
#include "trade/trading_firm.h"

namespace qnvex::trade {
namespace {

class HeldEdits : public TradingFirm {
protected:
    HeldEdits() { add(ctm::table, {{ctm::ctmno, "C1"}}); }

    QString receipt(const QString& slip, Decimal paid, Decimal advance = {}) {
        return save(session, receipts, receiptDraft("C1", slip, paid, advance, paid)).header[cashin::cashino];
    }

    const DocumentKind receipts = writeOffKind(receivables());
    const DocumentKind advances = advanceKind(receivables());
};

TEST_F(HeldEdits, ASlipPaidInFullStillTakesAnEditThatKeepsItsTotal) {
    const Document slip = enter(sale, 1, {{outp::ctmno, "C1"}, {common::saleprice, 100}});
    const Decimal total = slip.header[outp::tamount];
    const QString paidBy = receipt(slip.header[outp::tradeno], total);
    Document edited = *load(store, sale, slip.header[outp::tradeno]);
    edited.header.set(outp::remark, "已收清");
    EXPECT_EQ(save(session, sale, edited).header[outp::tamount], total);
    edited = *load(store, sale, slip.header[outp::tradeno]);
    edited.lines[0].set(common::saleprice, 99);
    EXPECT_EQ(refusalOf([&] { save(session, sale, edited); }),
              "此單據已由收款單 " + paidBy + " 沖帳,總計不可小於已沖帳金額");
}

// Older data may show a balance below zero: an edit of an advance that leaves it no lower than it was still fits.
TEST_F(HeldEdits, AnAdvanceUnderABalanceBelowZeroMayRiseButNotFall) {
    Document advance =
        save(session, advances,
             {Row(preout::table).set(preout::ctmno, "C1").set(preout::datadate, day).set(preout::cashpay, 100)});
    const QString spentBy =
        receipt(enter(sale, 1, {{outp::ctmno, "C1"}, {common::saleprice, 200}}).header[outp::tradeno], 100, 100);
    transacted(store, [&] { store.update(cprepay::table, {{cprepay::prepay, -50}}, {}); });
    const auto balance = [&] { return stored(cprepay::prepay); };
    advance = *load(store, advances, advance.header[preout::cashino]);
    advance.header.set(preout::cashpay, 120);
    advance = save(session, advances, advance);
    EXPECT_EQ(balance(), -30);
    advance.header.set(preout::rem, "補登");
    advance = save(session, advances, advance);
    EXPECT_EQ(balance(), -30);
    advance.header.set(preout::cashpay, 110);
    EXPECT_EQ(refusalOf([&] { save(session, advances, advance); }),
              "此預收款已由收款單 " + spentBy + " 沖帳,預收款餘額不足");
    EXPECT_EQ(balance(), -30);
}

// The stock moves by the goods' own decimals, so that a delete takes back exactly what the save moved.
TEST_F(HeldEdits, ACountOfFourDecimalsLeavesNothingOnceDeleted) {
    add(bgoods::table, {{bgoods::goodno, "G"}, {bgoods::stno, "A"}});
    const DocumentKind counting = kinds::stocktaking();
    const Document count = enter(counting, 0, {{sgitem::factqty, 1.2345_d}, {sgitem::baseqty, 0}});
    EXPECT_EQ(stored(goods::quantity), 1.235_d);
    remove(counting, count);
    EXPECT_EQ(levels(), "0 0 0");
}

} // namespace
} // namespace qnvex::trade
