/*
 * Checks how a supplier's quotations turn into prices, least quantities and pack sizes on
 * requirement lines. The first tests call the lookups for single quantities; the later ones run
 * the tools over a requirement in memory and check its lines and the marks in its header. Further
 * tests cover lines that take their terms from the header or from a chosen quotation. Messages the
 * tools show are announced to the prompter in the order they come, before the tool is called.
 */
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "purchasing/requirements/requirement_firm.h"
#include "schema/tables/currency.h"
#include "schema/tables/sqitem.h"

namespace qnvex::purchasing::requirements {
namespace {

class SupplierTerms : public RequirementFirm {
protected:
    // Writes one quotation line of S1 in USD. The batch goes into maxqty, which the price lookup
    // reads as the quantity from which the price holds.
    void quote(const QString& goods, Decimal batch, Decimal price, const Values& values = {}) {
        Values row{{sqitem::supno, "S1"},
                   {sqitem::goodno, goods},
                   {sqitem::maxqty, batch},
                   {sqitem::saleprice, price},
                   {sqitem::curtype, "USD"}};
        row.insert(row.end(), values.begin(), values.end());
        add(sqitem::table, row);
    }

    // Drops the currency, the second half of what tierPrice returns.
    Decimal priceFor(const QString& goods, Decimal quantity) { return tierPrice(store, "S1", goods, quantity).first; }
};

TEST_F(SupplierTerms, APriceIsThatOfTheHighestTierReachedElseOfTheLowest) {
    quote("G", 0, 10);
    quote("G", 100, 9);
    quote("G", 500, 8);
    quote("H", 100, 9);
    quote("H", 500, 8);
    quote("K", 0, 10);
    quote("K", 100, 0); // a tier without a price is no tier
    // G at 499 has reached 100 but not 500, so it costs 9. H at 50 is below its lowest tier and
    // still gets that tier's 9. K at 200 passes over the tier priced 0 and falls back to 10. Z has
    // no quotation and gives 0.
    for (const auto& [goods, quantity, price] : std::vector<std::tuple<QString, Decimal, Decimal>>{
             {"G", 50, 10}, {"G", 100, 9}, {"G", 499, 9}, {"G", 1000, 8}, {"H", 50, 9}, {"K", 200, 10}, {"Z", 5, 0}})
        EXPECT_EQ(priceFor(goods, quantity), price) << goods.toStdString() << " " << quantity.toString().toStdString();
    EXPECT_EQ(tierPrice(store, "S1", "G", 1).second, "USD");
    EXPECT_EQ(tierPrice(store, "S2", "G", 1), (std::pair<Decimal, QString>()));
}

// Least quantity and pack come from the line at batch 0; the 80 and 5 of the second line play no
// part in the results.
TEST_F(SupplierTerms, TheFirstQuotationLineGivesTheLeastQuantityAndThePack) {
    quote("G", 0, 10, {{sqitem::lminqty, 50}, {sqitem::spquan, 12}});
    quote("G", 100, 9, {{sqitem::lminqty, 80}, {sqitem::spquan, 5}});
    // Even 0 is raised to 50, while 51 is above the minimum and stays.
    for (const auto& [quantity, least] : std::vector<std::pair<Decimal, Decimal>>{{0, 50}, {50, 50}, {51, 51}})
        EXPECT_EQ(raisedToMinimum(store, "S1", "G", quantity), least);
    // Quantities go up to the next whole pack: 30 / 12 is 2.5, so three packs or 36. An empty
    // result means nothing to change, as for 24, which is two full packs, and for 0.
    for (const auto& [quantity, packed] :
         std::vector<std::pair<Decimal, std::optional<Decimal>>>{{30, 36}, {24, {}}, {0, {}}, {25, 36}, {12.5_d, 24}})
        EXPECT_EQ(raisedToPack(store, "S1", "G", quantity), packed) << quantity.toString().toStdString();
    // Without a quotation there is no pack to suggest, and the minimum hands back the quantity it
    // was given.
    EXPECT_EQ(raisedToPack(store, "S2", "G", 7), std::nullopt);
    EXPECT_EQ(raisedToMinimum(store, "S2", "G", 7), 7);
}

TEST_F(SupplierTerms, TheToolsWorkOnEveryLineAndMarkTheHeader) {
    quote("G", 0, 10, {{sqitem::lminqty, 50}, {sqitem::spquan, 12}});
    quote("G", 100, 9);
    quote("H", 0, 4, {{sqitem::spquan, 10}});
    add(currency::table, {{currency::curtype, "USD"}, {currency::exrate, 31.5_d}});
    Document requirement = draft();
    // Four cases: G with a minimum and a pack, H with a pack only, H already on a purchase order,
    // and K without a quotation but with a currency and rate of its own.
    requirement.lines = {line("G", 30, {{reqitem::supno, "S1"}}), line("H", 25, {{reqitem::supno, "S1"}}),
                         line("H", 25, {{reqitem::supno, "S1"}, {reqitem::pono, "P00001"}}),
                         line("K", 5, {{reqitem::supno, "S1"}, {reqitem::curtype, "JPY"}, {reqitem::exrate, 0.2_d}})};

    prompter.expect("最低量調整完成!");
    applyMinimums(session, requirement);
    EXPECT_EQ(listed(requirement.lines), "G:30/50 H:25/25 H:25/25 K:5/5");
    EXPECT_EQ(requirement.header[require::minq_mark], 1);

    // The question names G and H once each; the H line already converted is not up for change. It
    // comes before the closing message.
    prompter.expect("貨品/G/H採購數量不等於廠商包裝倍數,是否調整為包裝倍數?", Answer::yes);
    prompter.expect("廠商包裝數核定完成!");
    // Packs build on what the minimums left: G goes from 50 to 60, where its original 30 would
    // have given 36.
    applyPacks(session, requirement);
    EXPECT_EQ(listed(requirement.lines), "G:30/60 H:25/30 H:25/25 K:5/5"); // the converted line stays
    EXPECT_EQ(requirement.header[require::pk_mark], 1);

    prompter.expect("批價調整完成!");
    // The tier follows the quantity to buy, 60 for G, which is below 100 and so costs 10.
    applyTierPrices(session, requirement);
    const auto priced = [&](int index) {
        const Row& line = requirement.lines[index];
        return QString("%1 %2 %3")
            .arg(line[reqitem::saleprice].toString(), line[reqitem::curtype], line[reqitem::exrate].toString());
    };
    EXPECT_EQ(priced(0), "10 USD 31.5");
    EXPECT_EQ(priced(1), "4 USD 31.5");
    EXPECT_EQ(priced(3), "0  0"); // no quotation: no price, currency or rate
    EXPECT_EQ(requirement.header[require::ckp_mark], 1);
}

// The mark records that the check was run, not that a quantity changed: 30 stays although it is no
// multiple of 12.
TEST_F(SupplierTerms, AnsweringNoKeepsThePurchaseQuantitiesButStillMarksTheHeader) {
    quote("G", 0, 10, {{sqitem::spquan, 12}});
    Document requirement = draft();
    requirement.lines = {line("G", 30, {{reqitem::supno, "S1"}})};
    prompter.expect("貨品/G採購數量不等於廠商包裝倍數", Answer::no);
    prompter.expect("廠商包裝數核定完成!");
    applyPacks(session, requirement);
    EXPECT_EQ(listed(requirement.lines), "G:30/30");
    EXPECT_EQ(requirement.header[require::pk_mark], 1);
}

TEST_F(SupplierTerms, WithOneSupplierTheToolsAndCellsTakeTheHeaders) {
    settings.set(setting::requirementHasOneSupplier, true);
    settings.set(setting::requirementTakesCost, true);
    goods("G", {{goods::cost, 100}, {goods::cobmk, 1}});
    quote("G", 0, 10, {{sqitem::lminqty, 40}});
    Document requirement = draft();
    requirement.header.set(require::supno, "S1").set(require::curtype, "USD").set(require::exrate, 32);
    // S9 has no quotation. The rise from 30 to 40 below shows that the header's S1 replaces it
    // before the minimum is looked up.
    requirement.lines = {line("G", 30, {{reqitem::supno, "S9"}})};
    prompter.expect("最低量調整完成!");
    applyMinimums(session, requirement);
    EXPECT_EQ(requirement.lines[0][reqitem::supno], "S1");
    EXPECT_EQ(requirement.lines[0][reqitem::shipqty], 40);

    Row typed = line("G", 1);
    // The line has no supplier yet, so it takes supplier, currency and rate from the header. Its
    // price comes from the goods' cost, not from the quotation at 10.
    fillFromHeader(session, requirement.header, typed);
    EXPECT_EQ(typed[reqitem::supno], "S1");
    EXPECT_EQ(typed[reqitem::curtype], "USD");
    EXPECT_EQ(typed[reqitem::exrate], 32);
    EXPECT_EQ(typed[reqitem::saleprice], 3.13_d); // 100 / 32 in the price decimals
    EXPECT_EQ(typed[reqitem::mpmark], 1);

    Row own = line("G", 1, {{reqitem::supno, "S2"}});
    // A line that already names another supplier does not get the header's currency.
    fillFromHeader(session, requirement.header, own);
    EXPECT_EQ(own[reqitem::curtype], "");
}

TEST_F(SupplierTerms, AChosenQuotationBringsItsCurrencysRate) {
    add(currency::table, {{currency::curtype, "USD"}, {currency::exrate, 31.5_d}});
    Row quoted(sqitem::table);
    // The quotation row carries no rate, so the 31.5 is looked up in the currency table. The price
    // is rounded to two decimals on the way in, 1.23456 to 1.23.
    quoted.set(sqitem::supno, "S3").set(sqitem::curtype, "USD").set(sqitem::saleprice, 1.23456_d);
    Row requirementLine = line("G", 1);
    takeQuote(session, requirementLine, quoted);
    EXPECT_EQ(requirementLine[reqitem::supno], "S3");
    EXPECT_EQ(requirementLine[reqitem::saleprice], 1.23_d);
    EXPECT_EQ(requirementLine[reqitem::exrate], 31.5_d);
}

} // namespace
} // namespace qnvex::purchasing::requirements
