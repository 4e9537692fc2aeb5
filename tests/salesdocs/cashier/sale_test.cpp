/*
 * Tests the till's sale object and the helpers around it without opening a form. Text is entered
 * in a given mode, and the sale changes a header row and a set of lines that the fixture owns,
 * which the tests then read directly. Prices, rounding, discounts, line ids and refusals are
 * checked with small sums that can be followed by hand. The last tests cover how a new sale is
 * filled in and which faulty settings are reported at the start.
 */
#include "core/calendar/accounts_month.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "salesdocs/cashier/sale.h"
#include "salesdocs/front_desk/till_sale.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/mach.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "schema/tables/stock.h"
#include "support/test_firm.h"
#include "trade/amounts/totals.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs::cashier {
namespace {

using testing::ElementsAre;

// Holds a firm with few goods and customers, an unsaved header and an empty set of lines. The
// members are built in the order they are declared, and later ones refer to earlier ones: the
// settings and lines need the firm, and the sale needs all of them.
struct Till : testing::Test {
    Till() {
        // The list price, the third price level and the goods' rate all give different prices, so
        // the price on a line shows which rule was used.
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::gbarcode, "4710001"},
                                {goods::listprice, 100},
                                {goods::listprice3, 80},
                                {goods::discrate, 90}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::listprice, 50.4_d}});
        firm.add(ctm::table, {{ctm::ctmno, "9999"}, {ctm::taxmark, 1}});
        // Price level 3 and a rate of 95 % belong to this customer, as does tax type 2, the
        // duplicate invoice.
        firm.add(ctm::table, {{ctm::ctmno, "C3"},
                              {ctm::idno, "12345675"},
                              {ctm::outside, 3},
                              {ctm::discrate, 95},
                              {ctm::tel1, "02-2345678"},
                              {ctm::taxmark, 2}});
        firm.add(stock::table, {{stock::stno, "W2"}});
        firm.add(mach::table, {{mach::machno, "M2"}, {mach::stno, "W9"}});
        firm.add(sales::table, {{sales::salesno, "S2"}});
        header.set(outp::ctmno, "9999").set(outp::taxmark, 1);
    }

    /// Each text typed into the item box in the mode that precedes it.
    void type(std::initializer_list<std::pair<EntryMode, QString>> entries) {
        // The mode is set before each text because the sale goes back to item mode after an entry.
        for (const auto& [mode, text] : entries) {
            sale.mode = mode;
            sale.enter(text);
        }
    }
    std::vector<Decimal> column(const Column<Decimal>& wanted) {
        std::vector<Decimal> values;
        for (const Row& line : lines)
            values.push_back(line[wanted]);
        return values;
    }
    std::vector<Decimal> totals() { return {header[outp::amount], header[outp::tax], header[outp::tamount]}; }

    TestFirm firm;
    Settings& settings = firm.settings;
    Row header{outp::table};
    // No line carries the slip number "-", so the lines start empty while still having the columns
    // of the table.
    Cursor lines{firm.store, from(opitem::table).where(opitem::tradeno == "-")};
    // The header is handed over as a function, so the sale asks for the row when it needs it and
    // holds no copy.
    Sale sale{firm.session, [this]() -> Row& { return header; }, lines};
};

TEST_F(Till, PricesEachItemByTheCounterRule) {
    struct Case {
        int rule;
        bool dealerPrices;
        QString customer;
        Decimal price;
    };
    // The customer's own price of 70 ended yesterday, so rule 4 has to pass it over and come back
    // to 100.
    firm.add(cgitem::table, {{cgitem::ctmno, "C3"},
                             {cgitem::goodno, "G1"},
                             {cgitem::saleprice, 70},
                             {cgitem::edate, firm.session.today().addDays(-1)}});
    // Rule 2 gives 100 at 90 %, or 90. Rule 3 takes the level price of 80 at the customer's 95 %,
    // or 76.
    for (const auto& [rule, dealerPrices, customer, price] : std::vector<Case>{
             {0, true, "C3", 100},  // the list price
             {1, true, "C3", 80},   // the customer's level
             {1, false, "C3", 100}, // without dealer prices every level is 0
             {2, true, "9999", 90}, // the goods' rate
             {3, true, "C3", 76},   // the level price at the customer's rate
             {4, true, "C3", 100},  // the customer's price has expired
         }) {
        settings.set(setting::cashierPriceRule, rule);
        settings.set(setting::dealerPrices, dealerPrices);
        header.set(outp::ctmno, customer);
        // Cleared so that each case prices one new line under the settings just made.
        lines.removeAll();
        type({{EntryMode::item, "4710001"}});
        EXPECT_THAT(column(opitem::saleprice), ElementsAre(price)) << rule << dealerPrices;
    }
}

TEST_F(Till, TotalsRoundEachLineAndTaxOnlyTriplicateSales) {
    settings.set(setting::amountDecimals, 0);
    type({{EntryMode::item, "G1"}, {EntryMode::item, "G2"}});
    // Written straight into the line, past the sale, so the totals have to be asked for by hand.
    lines[1].set(opitem::tradeqty, 2);
    sale.total();
    // 100 and 2 x 50.4 = 100.8, rounded to 101, make 201. Tax of 5 % is 10.05, rounded to 10, and
    // the total is 211.
    EXPECT_THAT(totals(), ElementsAre(201, 10, 211));

    // A duplicate customer found by telephone bears no tax.
    type({{EntryMode::phone, "02-2345678"}});
    EXPECT_EQ(header[outp::ctmno], "C3");
    EXPECT_EQ(header[outp::idno], "12345675");
    EXPECT_EQ(trade::invoiceKindText(header[outp::taxmark]), "二聯");
    EXPECT_THAT(totals(), ElementsAre(201, 0, 201));
    firm.prompter.expect("無此客戶代號,請重新輸入");
    type({{EntryMode::phone, "0800"}});
    EXPECT_EQ(header[outp::ctmno], "C3");
}

// The line number is a position and closes up after a removal, while pkno identifies the line for
// good.
TEST_F(Till, DeletesAndRenumbersLinesButKeepsTheirIds) {
    type({{EntryMode::item, "G1"}, {EntryMode::item, "G2"}, {EntryMode::item, "G1"}});
    firm.prompter.expect("請輸入正確的項次編號");
    type({{EntryMode::removal, "2"}, {EntryMode::removal, "7"}, {EntryMode::removal, "0"}});
    EXPECT_THAT(column(opitem::line_no), ElementsAre(1, 2));
    // The line that was third is now numbered 2 but keeps id 3. The header also still holds 3, the
    // highest id given, though two lines are left.
    EXPECT_EQ(lines[1][opitem::pkno], 3);
    EXPECT_EQ(header[outp::imaxno], 3);
    EXPECT_EQ(sale.mode, EntryMode::item);
}

TEST_F(Till, DiscountsTheLineTheSaleAndTheCustomersRate) {
    settings.set(setting::amountDecimals, 0);
    header.set(outp::taxmark, 2);
    for (int item = 0; item < 10; ++item)
        type({{EntryMode::item, "G1"}});
    // Ten lines of 100 make 1000; selling at 90 % takes off 100, which is booked as an eleventh
    // line with a negative price.
    type({{EntryMode::saleDiscount, "90"}});
    EXPECT_EQ(lines[10][opitem::goodno], "Z");
    EXPECT_EQ(lines[10][opitem::saleprice], -100);
    EXPECT_EQ(header[outp::amount], 900);

    // At the checkout the customer's rate takes the place of every discount line.
    settings.set(setting::cashierUsesCustomerDiscount, true);
    header.set(outp::ctmno, "C3");
    // 5 % of 1000 is 50. Reckoned on the 900 left after the first discount it would be 45, so the
    // old discount line is left out of the base.
    sale.discountByCustomer();
    EXPECT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[10][opitem::saleprice], -50);
    EXPECT_EQ(lines[10][opitem::line_no], 11);
    sale.dropDiscounts();
    EXPECT_EQ(header[outp::amount], 1000);

    // The line last touched sells at 80 %, and then is given away.
    sale.currentLine = lines[9][opitem::pkno];
    type({{EntryMode::lineDiscount, "80"}});
    // The selling price drops to 80, while saleprice2 keeps the 100 it came from.
    EXPECT_THAT((std::vector{lines[9][opitem::saleprice], lines[9][opitem::saleprice2], lines[9][opitem::discrate]}),
                ElementsAre(80, 100, 80));
    sale.giveAway();
    EXPECT_EQ(lines[9][opitem::okind], "贈品");
    // The gift stays on the slip but counts for nothing: nine lines of 100 are left.
    EXPECT_EQ(header[outp::amount], 900);
}

// The cases build on each other: after C4 is refused, the header must still hold the C3 accepted
// just before.
TEST_F(Till, TakesCodesOnlyWhenTheyAreOnFile) {
    struct Case {
        EntryMode mode;
        QString typed;
        Column<QString> column;
        QString kept;
        QString refusal;
    };
    for (const auto& [mode, typed, column, kept, refusal] : std::vector<Case>{
             {EntryMode::customer, "C3", outp::ctmno, "C3", {}},
             {EntryMode::customer, "C4", outp::ctmno, "C3", "無此客戶代號,請重新輸入"},
             {EntryMode::taxId, "87654321", outp::idno, "87654321", {}},
             {EntryMode::warehouse, "W2", outp::stno, "W2", {}},
             {EntryMode::warehouse, "W3", outp::stno, "W2", "無此庫別號碼,請重新輸入"},
             {EntryMode::machine, "M3", outp::machno, "", "無此機台號碼,請重新輸入"},
             {EntryMode::machine, "M2", outp::machno, "M2", {}},
             {EntryMode::cashier, "S3", outp::salesno, "", "無此收銀人員代號,請重新輸入"},
             {EntryMode::cashier, "S2", outp::salesno, "S2", {}},
             // Only the last four digits of a card are kept.
             {EntryMode::card, "431122223333444", outp::crdno, "", "輸入之信用卡號有誤"},
             {EntryMode::card, "4311222233334444", outp::crdno, "4444", {}},
         }) {
        // The expected message has to be announced before the entry that raises it.
        if (!refusal.isEmpty())
            firm.prompter.expect(refusal);
        sale.mode = mode;
        // The result is true for a refused card number alone. That text of 15 digits stays in the
        // box, whereas the other refusals clear it.
        const bool keepsText = sale.enter(typed);
        EXPECT_EQ(header[column], kept) << typed.toStdString();
        EXPECT_EQ(keepsText, mode == EntryMode::card && !refusal.isEmpty()) << typed.toStdString();
        // Holds after refusals as well, so the next scan is read as goods.
        EXPECT_EQ(sale.mode, EntryMode::item);
    }
}

// Positions count from 1. In "G10125紅色" characters 1 and 2 are the goods G1, 3 to 6 are the price
// 0125, and the specification takes what is left, although it is shorter than its length of 4.
// "4710001" has no goods "47" at its front, so the whole text is looked up and found as a barcode.
TEST_F(Till, ReadsCompositeBarcodesAndFallsBackOnTheWholeCode) {
    settings.set(setting::compositeBarcodes, true);
    settings.set(setting::compositeCodeStart, 1);
    settings.set(setting::compositeCodeLength, 2);
    settings.set(setting::compositePriceStart, 3);
    settings.set(setting::compositePriceLength, 4);
    settings.set(setting::compositeSpecificationStart, 7);
    settings.set(setting::compositeSpecificationLength, 4);
    type({{EntryMode::item, "G10125紅色"}, {EntryMode::item, "4710001"}});
    EXPECT_THAT(column(opitem::saleprice), ElementsAre(125, 100));
    EXPECT_EQ(lines[0][opitem::rem], "紅色");
    firm.prompter.expect("無此貨品,請重新輸入");
    type({{EntryMode::item, "X90125"}});
    // Neither the front part nor the whole code is on file, so no line is added.
    EXPECT_EQ(lines.size(), 2);
}

TEST_F(Till, StartsEachSaleForTheWalkInCustomer) {
    firm.session.user.code = "S2";
    settings.set(setting::cashierWarehouse, "W2");
    settings.set(setting::cashierMachine, "M2");
    settings.set(setting::defaultTaxType, 3);
    Row fresh(outp::table);
    startSale(firm.session, fresh);
    EXPECT_EQ(fresh[outp::ctmno], "9999");
    EXPECT_EQ(fresh[outp::salesno], "S2");
    EXPECT_EQ(fresh[outp::tradedate], firm.session.today());
    EXPECT_EQ(fresh[outp::stno], "W2");
    EXPECT_EQ(fresh[outp::machno], "M2");
    EXPECT_EQ(trade::invoiceKindText(fresh[outp::taxmark]), "三聯");

    // By terminal, the warehouse is the terminal's.
    settings.set(setting::invoiceBookChoice, 2);
    firm.session.user.shopFront.terminal = "M2";
    startSale(firm.session, fresh);
    EXPECT_EQ(fresh[outp::stno], "W9");
    EXPECT_EQ(fresh[outp::machno], "M2");
}

// Four faults at once give four messages in a fixed order, so one does not hide the next.
TEST_F(Till, WarnsOfWhatTheMastersLackAtTheStart) {
    firm.session.user.code = "S9";
    settings.set(setting::cashierWarehouse, "W8");
    settings.set(setting::cashierMachine, "M8");
    // Each says what it found, and where the clerk puts it right.
    const QString place = "設定處:系統參數設定 › 前台作業參數設定 › ";
    EXPECT_THAT(startWarnings(firm.session),
                ElementsAre("登入者帳號在業務基本資料未建立,請檢查\n登入者帳號:S9",
                            "庫別在庫別基本資料中未建立,請檢查\n庫別:W8," + place + "[04]庫別代號",
                            "機台在機台基本資料中未建立,請檢查\n機台:M8," + place + "機台號碼",
                            "折扣代號,未在貨品基本資料建立,請檢查\n" + place + "[05]折扣代碼"));
    firm.session.user.code = "";
    // By terminal, the warehouse W8 and machine M8 in the settings are no longer looked at. They
    // are still wrong, yet the list holds one message, about M3.
    settings.set(setting::invoiceBookChoice, 2);
    settings.set(setting::cashierDiscountGoods, "G1");
    // The terminal's machine gives the warehouse; a machine without one is said as the till opens.
    firm.session.user.shopFront.terminal = "M3";
    firm.add(mach::table, {{mach::machno, "M3"}});
    EXPECT_THAT(startWarnings(firm.session), ElementsAre("機台M3未設定庫別,銷貨無法存檔,請檢查\n設定處:機台基本資料"));
    firm.session.user.shopFront.terminal = "M2";
    // A blank user code is not reported, M2 has a warehouse and G1 is on file as the discount
    // goods, so nothing is left to warn about.
    EXPECT_TRUE(startWarnings(firm.session).empty());
}

TEST(CashierText, KeepsTheLastFourDigitsAndTheEraMonth) {
    EXPECT_EQ(lastFourDigits("4311 2222 3333 4444"), "4444");
    // 2025 - 1911 = 114, of which the last two digits are kept, followed by the month. The year
    // 2011 is 100 and so becomes 00.
    EXPECT_EQ(eraAccountsMonth(Date(2025, 12, 31)), "1412");
    EXPECT_EQ(eraAccountsMonth(Date(2011, 1, 5)), "0001");
}

} // namespace
} // namespace qnvex::salesdocs::cashier
