#include "schema/tables/ctmcomm.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "support/transacted.h"
#include "trade/amounts/commission.h"
#include "trade/trading_firm.h"

#include <gtest/gtest.h>

namespace qnvex::trade {
namespace {

/// C1 shares 5% of its slips' amount before tax: 3% to 甲 (salesperson S1), 2% to 乙; C2 gives 丙 10%.
struct Commission : TradingFirm {
    Commission() {
        agree("C1", {{ctmcomm::idname1, "甲"},
                     {ctmcomm::salesname1, "業務一"},
                     {ctmcomm::rate1, 3},
                     {ctmcomm::idname2, "乙"},
                     {ctmcomm::rate2, 2}});
        agree("C2", {{ctmcomm::idname1, "丙"}, {ctmcomm::rate1, 10}}, CommissionBasis::onCollections);
    }

    void agree(const QString& customer, Values shares, CommissionBasis basis = CommissionBasis::onSales) {
        shares.insert(shares.end(), {{ctmcomm::ctmno, customer}, {ctmcomm::rmode, int(basis)}});
        add(ctmcomm::table, shares);
    }

    /// Of the stored slip: "mode totcomm name1 rate1 comm1 name2 rate2 comm2".
    QString shares(const Document& slip) {
        const Row stored = *store.first(from(outp::table).where(outp::tradeno == slip.header[outp::tradeno]));
        return QStringList{
            QString::number(stored[outp::rmode]), stored[outp::totcomm].toString(), stored[outp::idname1],
            stored[outp::rate1].toString(),       stored[outp::comm1].toString(),   stored[outp::idname2],
            stored[outp::rate2].toString(),       stored[outp::comm2].toString()}
            .join(' ');
    }

    Document sell(const QString& customer, int quantity, int taxmark = 1, int price = 100) {
        return enter(sale, quantity, {{outp::ctmno, customer}, {outp::taxmark, taxmark}, {opitem::saleprice, price}});
    }
};

TEST_F(Commission, ASlipTakesTheAgreementOnFileAtItsSaveAndKeepsItsOwnRatesWhenEdited) {
    Document slip = sell("C1", 10);
    EXPECT_EQ(shares(slip), "1 50 甲 3 30 乙 2 20");
    EXPECT_EQ(store.value(outp::salesname1, from(outp::table)), "業務一");

    // The agreement changes: the saved slip stays, an edit of it keeps its own rates on its new amount, and a new
    // slip takes the new rates.
    transacted(store, [&] {
        store.update(ctmcomm::table, {{ctmcomm::rate1, 7}, {ctmcomm::idname1, "丁"}}, ctmcomm::ctmno == "C1");
    });
    EXPECT_EQ(shares(slip), "1 50 甲 3 30 乙 2 20");
    slip.lines[0].set(common::tradeqty, 20);
    slip = save(session, sale, slip);
    EXPECT_EQ(shares(slip), "1 100 甲 3 60 乙 2 40");
    EXPECT_EQ(shares(sell("C1", 10)), "1 90 丁 7 70 乙 2 20");

    // Moved to another customer, it is that customer's slip, at that customer's agreement.
    slip.header.set(outp::ctmno, "C2");
    slip = save(session, sale, slip);
    EXPECT_EQ(shares(slip), "2 200 丙 10 200  0 0");
}

TEST_F(Commission, TheBaseIsTheAmountBeforeTaxAndEachShareIsRoundedOnItsOwn) {
    // 1050 with the tax within is 1000 before it.
    EXPECT_EQ(shares(sell("C1", 10, 2, 105)), "1 50 甲 3 30 乙 2 20");
    // 3% and 2% of 1,650: 49.5 and 33, each rounded half away from zero, and the total their sum.
    EXPECT_EQ(shares(sell("C1", 33, 1, 50)), "1 83 甲 3 50 乙 2 33");
    // A customer without an agreement: nothing is shared.
    EXPECT_EQ(shares(sell("C9", 10)), "0 0  0 0  0 0");
}

TEST_F(Commission, APartOfASlipBearsItsShareOfTheStoredCommission) {
    const Document slip = sell("C1", 10);
    const Row stored = *store.first(from(outp::table));
    // A return of 300 before tax gives back 3% and 2% of it.
    const auto returned = sharesOf(stored, -300, 0);
    EXPECT_EQ(returned[0], -9);
    EXPECT_EQ(returned[1], -6);
    // A receipt of 525 of the total of 1,050 collects half of each share.
    const auto collected = collectedSharesOf(stored, 525, 0);
    EXPECT_EQ(collected[0], 15);
    EXPECT_EQ(collected[1], 10);
    EXPECT_EQ(partOf(50, 0, 10, 0), 0);
    (void)slip;
}

} // namespace
} // namespace qnvex::trade
