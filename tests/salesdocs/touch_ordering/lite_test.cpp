/*
 * Tests ordering on the lite screen without opening its window: paging of categories and goods,
 * the lines a touch adds, their flavours and the pole display. An OrderingTree pages the tiles it
 * reads through a Catalogue, while orderLiteGoods and touchFlavour change one Order held in memory
 * and report its current line. The Order's header carries the counters from which new keys are
 * drawn, so an expected key depends on what the same test ordered before. LiteOrders prepares a
 * dish, a set meal and those counters, and LiteFlavours adds three flavours to them.
 */
#include "core/session/refusal.h"
#include "core/settings/system.h"
#include "core/settings/touch_ordering.h"
#include "core/settings/variables.h"
#include "platform/values/big5.h"
#include "salesdocs/front_desk/selections.h"
#include "salesdocs/touch_ordering/lite_flavours.h"
#include "salesdocs/touch_ordering/lite_goods.h"
#include "salesdocs/touch_ordering/ordering_tree.h"
#include "schema/tables/endsales.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/qkmenu.h"
#include "schema/tables/qkmenui.h"
#include "schema/tables/qktstg.h"
#include "schema/tables/taste.h"
#include "support/files.h"
#include "support/test_firm.h"
#include "support/transacted.h"

#ifndef Q_OS_WIN
#include "support/pseudo_terminal.h"
#endif

namespace qnvex::salesdocs::touch {
namespace {

// The captions in tile order, so that one comparison checks a page's content, sequence and length
// together.
QStringList captions(const Page& page) {
    QStringList shown;
    for (const Tile& tile : page.tiles)
        shown << tile.caption;
    return shown;
}

TEST(LitePages, CategoriesOfferedAndTheirGoodsPageByOneFewerThanTheTiles) {
    TestFirm firm;
    // Two-digit codes keep K10 behind K09 when they are sorted as text. Category 5 has showmk 0
    // and must not appear, which leaves nine of the ten.
    for (int i = 1; i <= 10; ++i)
        firm.add(qkmenu::table, {{qkmenu::tsmno, QString("K%1").arg(i, 2, 10, QChar('0'))},
                                 {qkmenu::tsmname, QString("類%1").arg(i)},
                                 {qkmenu::showmk, i == 5 ? 0 : 1}});
    for (const char* name : {"湯", "飯", "茶", "麵"})
        firm.add(qkmenui::table, {{qkmenui::tsmno, "K01"}, {qkmenui::goodname, name}, {qkmenui::saleprice, 30}});
    Catalogue catalogue(firm.store);
    // The numbers are tiles per level, not items per page: once a level needs paging, 4 goods
    // tiles hold 3 goods.
    OrderingTree tree(catalogue, {}, {{Level::liteCategories, 5}, {Level::menuGoods, 4}, {Level::flavours, 3}});

    // Nine categories offered on five tiles: three pages of four.
    tree.fill(Level::liteCategories);
    // This is a reference, not a copy. The calls of next and back below change the page in place,
    // and the later expectations read the new state through the same name.
    const Page& categories = tree.shown(Level::liteCategories);
    EXPECT_EQ(categories.total, 3);
    EXPECT_EQ(captions(categories), (QStringList{"類1", "類2", "類3", "類4"}));
    tree.next(Level::liteCategories);
    // The hidden 類5 is left out before the pages are cut, so the second page starts at 類6 and is
    // still full.
    EXPECT_EQ(captions(categories), (QStringList{"類6", "類7", "類8", "類9"}));
    tree.next(Level::liteCategories);
    // This call is made on the last page already and must stay there, neither passing page 3 nor
    // wrapping round to the first.
    tree.next(Level::liteCategories);
    EXPECT_EQ(categories.current, 3);
    EXPECT_EQ(captions(categories), (QStringList{"類10"}));
    tree.back(Level::liteCategories);
    EXPECT_EQ(captions(categories), (QStringList{"類6", "類7", "類8", "類9"}));
    tree.back(Level::liteCategories);
    // The same at the front: this call is made on page 1 and stays there. The touch below relies
    // on it, since tiles[0] must be K01 again.
    tree.back(Level::liteCategories);
    EXPECT_EQ(categories.current, 1);

    // A category's goods in the order of their names; four goods on four tiles need two pages of three.
    tree.touchMenuOfGoods(categories.tiles[0]);
    const Page& goods = tree.shown(Level::menuGoods);
    EXPECT_EQ(goods.total, 2);
    ASSERT_EQ(goods.tiles.size(), 3);
    EXPECT_EQ(goods.tiles[0].menu, "K01");
    EXPECT_EQ(goods.tiles[0].price, 30);
    tree.next(Level::menuGoods);
    // The fourth goods is left alone on the second page: 3 + 1.
    EXPECT_EQ(goods.tiles.size(), 1);
    // A category without goods shows none.
    tree.touchMenuOfGoods(categories.tiles[1]);
    EXPECT_TRUE(goods.tiles.empty());
    EXPECT_FALSE(goods.paged);

    // The second argument is the number of decimals, so 12.5 with 2 reads NT$12.50. A price of 0
    // gives an empty text and not NT$0.
    EXPECT_EQ(litePriceText(120, 0), "NT$120");
    EXPECT_EQ(litePriceText(12.5_d, 2), "NT$12.50");
    EXPECT_EQ(litePriceText(0, 2), "");
}

// An order in progress on menu K1. Its counters stand at 7 for lines and 3 for groups, so the
// first line ordered in a test gets key 8 and group key 4; changing either start value shifts the
// keys expected below.
struct LiteOrders : testing::Test {
    LiteOrders() {
        firm.settings.set(setting::amountDecimals, 0);
        firm.settings.set(setting::quantityDecimals, 0);
        // The %1 takes the port number. With polePort 1 the display's bytes land in the file com1
        // of the test folder, where a test can read them back.
        firm.settings.set(setting::serialDevice, "file:" + firm.folder.filePath("com%1"));
        firm.add(qkmenu::table, {{qkmenu::tsmno, "K1"}, {qkmenu::tsmname, "麵類"}});
        // The dish costs 120, or 99 from 1 to 10 December. It has no goodno, so a line made from
        // it has an empty one.
        firm.add(qkmenui::table, {{qkmenui::tsmno, "K1"},
                                  {qkmenui::pkno, 1},
                                  {qkmenui::goodname, "牛肉麵"},
                                  {qkmenui::saleprice, 120},
                                  {qkmenui::cost, 50},
                                  {qkmenui::nodismk, 1},
                                  {qkmenui::probdate, Date(2026, 12, 1)},
                                  {qkmenui::proedate, Date(2026, 12, 10)},
                                  {qkmenui::proprice, 99}});
        // The set meal is marked by goodtype 2. Its proedate is left out on purpose: the price of
        // 1 would show at once if a promotion with half a period were applied.
        firm.add(qkmenui::table, {{qkmenui::tsmno, "K1"},
                                  {qkmenui::pkno, 2},
                                  {qkmenui::goodname, "套餐"},
                                  {qkmenui::saleprice, 200},
                                  {qkmenui::goodtype, 2},
                                  {qkmenui::probdate, Date(2026, 12, 1)},
                                  {qkmenui::proprice, 1}});
        // The items belong to the meal through pkno 2, its row on the menu. Each has a price of
        // its own, 20, which must not reach the total.
        for (const char* name : {"小菜", "湯", "紅茶"})
            firm.add(qktstg::table,
                     {{qktstg::tsmno, "K1"}, {qktstg::pkno, 2}, {qktstg::goodname, name}, {qktstg::saleprice, 20}});
        taken.header.set(outp::imaxno, 7).set(outp::bmaxno, 3).set(outp::taxrate, 5);
    }

    // Orders a goods row on the given day. The default day lies after the dish's promotion, so a
    // call without a date gets the full 120. Lines stay in the order between calls, and totals
    // therefore cover everything ordered so far.
    LiteOrdered order(int item, const QString& name, const Date& today = Date(2026, 12, 20)) {
        screen.today = today;
        return orderLiteGoods(firm.session, taken, {.menu = "K1", .goodsRow = item, .goodname = name}, screen);
    }

    TestFirm firm;
    Order taken;
    LiteScreen screen{.polePort = 1};
};

TEST_F(LiteOrders, AnItemIsANewLineOfOneEachTouchAndItsPromotionHoldsFromTheFirstToTheLastDay) {
    // A name of blanks only counts as no name: no line is added and no key is used up.
    EXPECT_FALSE(order(1, " ").added);
    EXPECT_TRUE(taken.lines.empty());
    EXPECT_EQ(taken.header[outp::imaxno], 7);

    // The blanks around the name are trimmed before it is stored. This order and the next fall on
    // the first and the last day of the promotion, and the third falls one day after it.
    const LiteOrdered first = order(1, " 牛肉麵 ", Date(2026, 12, 1));
    order(1, "牛肉麵", Date(2026, 12, 10));
    order(1, "牛肉麵", Date(2026, 12, 11));
    const LiteOrdered missing = order(9, "舊菜");
    ASSERT_EQ(taken.lines.size(), 4);
    EXPECT_EQ(first.current, 0);
    const Row& line = taken.lines[0];
    EXPECT_EQ(line[opitem::goodname2], "牛肉麵");
    EXPECT_EQ(line[opitem::line_no], 1);
    // Both keys are the header's counters plus one: 7 + 1 for the line, 3 + 1 for the group.
    EXPECT_EQ(line[opitem::pkno], 8);
    EXPECT_EQ(line[opitem::bpkno], 4);
    EXPECT_EQ(line[opitem::tradeqty], 1);
    EXPECT_EQ(line[opitem::saleprice], 99);
    EXPECT_EQ(line[opitem::saleprice2], 99);
    EXPECT_EQ(line[opitem::cost], 50);
    EXPECT_EQ(line[opitem::notdis], 1);
    EXPECT_EQ(line[opitem::mkdname], "麵類");
    EXPECT_EQ(line[opitem::tsgno], 1);
    EXPECT_EQ(line[opitem::goodno], "");
    EXPECT_EQ(taken.lines[1][opitem::saleprice], 99);
    EXPECT_EQ(taken.lines[2][opitem::saleprice], 120);
    // An item no longer on the menu is ordered at 0.
    EXPECT_EQ(taken.lines[3][opitem::saleprice], 0);
    EXPECT_EQ(taken.lines[3][opitem::line_no], 4);
    // Four single items use four line keys, 7 to 11, and also four group keys, 3 to 7, because
    // each forms a group of its own.
    EXPECT_EQ(taken.header[outp::imaxno], 11);
    EXPECT_EQ(taken.header[outp::bmaxno], 7);
    // The item missing from the menu adds 0 to the amount but still counts 1 in the quantity.
    EXPECT_EQ(missing.totals.amount, 99 + 99 + 120);
    EXPECT_EQ(missing.totals.quantity, 4);
}

TEST_F(LiteOrders, GoodsWithdrawnFromSaleAreRefusedUntilTheirPeriodEnds) {
    // The withdrawal is found by the goods code, which the fixture leaves empty, so the dish needs
    // one here first.
    transacted(firm.store, [&] { firm.store.update(qkmenui::table, {{qkmenui::goodno, "G1"}}, qkmenui::pkno == 1); });
    firm.add(
        endsales::table,
        {{endsales::goodno, "G1"}, {endsales::besdate, Date(2026, 12, 15)}, {endsales::eesdate, Date(2026, 12, 25)}});
    // The default day, 20 December, lies inside the period from 15 to 25 December. The refusal has
    // to come before anything is written, so the order keeps its lines and its counter.
    EXPECT_THROW(order(1, "牛肉麵"), Refusal);
    EXPECT_TRUE(taken.lines.empty());
    EXPECT_EQ(taken.header[outp::imaxno], 7);
    EXPECT_TRUE(order(1, "牛肉麵", Date(2026, 12, 26)).added);
}

TEST_F(LiteOrders, ASetMealBringsItsItemsUnderOneGroupKeyAndTheyNeitherCountNorPrice) {
    // A promotion with one date empty never applies.
    const LiteOrdered meal = order(2, "套餐", Date(2026, 12, 5));
    ASSERT_EQ(taken.lines.size(), 4);
    // The current line is the last one added, here the third item, and not the meal's own line at
    // index 0.
    EXPECT_EQ(meal.current, 3);
    EXPECT_EQ(taken.lines[0][opitem::saleprice], 200);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Row& line = taken.lines[i];
        EXPECT_EQ(line[opitem::line_no], i + 1);
        // Every line draws its own key, 8 to 11, while the group key is drawn once and shared by
        // the four lines.
        EXPECT_EQ(line[opitem::pkno], 8 + i);
        EXPECT_EQ(line[opitem::bpkno], 4);
        EXPECT_EQ(line[opitem::tsmno], "K1");
        EXPECT_EQ(line[opitem::tsgno], 2);
    }
    // An item is told from the meal by the leading dash and the okind 附. Its price of 20 is kept
    // as the list price only, and it sells at 0.
    EXPECT_EQ(taken.lines[2][opitem::goodname2], "-湯");
    EXPECT_EQ(taken.lines[2][opitem::okind], "附");
    EXPECT_EQ(taken.lines[2][opitem::listprice], 20);
    EXPECT_EQ(taken.lines[2][opitem::saleprice], 0);
    EXPECT_EQ(taken.lines[2][opitem::mkdname], "");
    EXPECT_EQ(taken.header[outp::imaxno], 11);
    EXPECT_EQ(taken.header[outp::bmaxno], 4);
    EXPECT_EQ(meal.totals.quantity, 1);
}

// The three lines put in by hand differ in what they lack: the discount has no name and no key,
// the service charge has neither key nor line number, and the last has a key but a broken
// quantity.
TEST_F(LiteOrders, TheFiguresAddTaxOnlyOnATriplicateInvoiceAndQuantitiesCountWhole) {
    Row discount(opitem::table);
    discount.set(opitem::okind, "折").set(opitem::tradeqty, 1).set(opitem::saleprice, -20).set(opitem::line_no, 1);
    Row service(opitem::table);
    service.set(opitem::goodname2, "服務費").set(opitem::tradeqty, 1).set(opitem::saleprice, 10);
    Row more(opitem::table);
    more.set(opitem::goodname2, "麵").set(opitem::tradeqty, 1.4_d).set(opitem::saleprice, 10).set(opitem::pkno, 1);
    taken.lines = {discount, service, more};
    screen.typedTax = 3;
    LiteOrdered ordered = order(1, "牛肉麵");
    EXPECT_EQ(ordered.totals.quantity, 2); // 1.4 counts 1, the new line 1
    EXPECT_EQ(ordered.totals.discounts, -20);
    // 10 for the service charge, 1.4 x 10 = 14 and 120 for the new dish, less the discount of 20.
    // The amount uses the full 1.4 although the quantity counts it as 1.
    EXPECT_EQ(ordered.totals.amount, 124);
    // Without a triplicate invoice the tax is the typed 3: 124 + 3.
    EXPECT_EQ(ordered.totals.total, 127);
    // The lines still without a key take theirs after the new line.
    EXPECT_EQ(taken.lines[3][opitem::pkno], 8);
    EXPECT_EQ(taken.lines[0][opitem::pkno], 9);
    EXPECT_EQ(taken.lines[1][opitem::pkno], 10);
    // The number follows the highest line number in use, which is the discount's 1, and not the
    // position of the line in the order.
    EXPECT_EQ(taken.lines[3][opitem::line_no], 2);

    taken.header.set(outp::taxrate, 10);
    screen.triplicate = true;
    ordered = order(1, "牛肉麵");
    EXPECT_EQ(ordered.totals.amount, 244);
    // On a triplicate invoice the rate replaces the typed 3: 10 % of 244 is 24.4, which becomes 24
    // with no decimals for amounts.
    EXPECT_EQ(ordered.totals.tax, 24);
    EXPECT_EQ(ordered.totals.total, 268);
}

TEST_F(LiteOrders, ThePoleDisplayShowsTheLastLineWhereTheSettingsSaySo) {
    const QString port = firm.folder.filePath("com1");
    order(1, "牛肉麵");
    EXPECT_FALSE(QFile::exists(port));
    firm.settings.set(setting::litePoleDisplay, true);
    firm.settings.set(setting::litePoleDisplayFullWidth, false);
    order(2, "套餐");
    // After a set meal the display shows its last item, at 0, and the total.
    EXPECT_EQ(contentOf(port),
              "\x0c" + big5::encode("PRICE:" + QString(13, u' ') + "0" + "TOTAL:" + QString(11, u' ') + "320"));
    // A display that cannot be opened is passed by.
    firm.settings.set(setting::serialDevice, "file:" + firm.folder.filePath("none/com%1"));
    EXPECT_TRUE(order(1, "牛肉麵").added);
}

#ifndef Q_OS_WIN
// The display on a real serial device: the far end of a pseudo-terminal reads the full-width lines.
TEST_F(LiteOrders, ThePoleDisplaysBytesReachASerialDevice) {
    const PseudoTerminal serial;
    firm.settings.set(setting::serialDevice, serial.device());
    firm.settings.set(setting::litePoleDisplay, true);
    firm.settings.set(setting::litePoleDisplayFullWidth, true);
    order(1, "牛肉麵");
    // The full-width blank takes two bytes in Big5. The name with its 24 blanks, the quantity row
    // and the subtotal row are therefore 30 bytes each, the last two made of 15 wide characters.
    const QString wide(4, QChar(0x3000));
    const QByteArray expected =
        "\x0c" + big5::encode("牛肉麵" + QString(24, u' ') + "Ｘ" + wide + "１" + wide + wide.left(2) + "１２０" +
                              "小計：" + wide + wide + wide.left(1) + "１２０");
    // Compared as hex so that a failure prints readable bytes.
    EXPECT_EQ(serial.read(expected.size()).toHex().toStdString(), expected.toHex().toStdString());
}
#endif

struct LiteFlavours : LiteOrders {
    LiteFlavours() {
        firm.add(taste::table, {{taste::tasteno, "11"}, {taste::taname, " 加辣 "}, {taste::taprice, 10}});
        firm.add(taste::table, {{taste::tasteno, "03"}, {taste::taname, "去冰"}, {taste::taprice, 0}});
        firm.add(taste::table, {{taste::tasteno, "07"}, {taste::taname, "加蛋"}, {taste::taprice, 5}});
    }

    // Touches a flavour as a tile with an up-to-date mark would: the mark is read from the line
    // just before, so a second touch with the same code takes the flavour off again.
    FlavourTouched touch(int line, const QString& code) {
        const bool marked = codesOf(taken.lines[line][opitem::omemo]).contains(code);
        return touchFlavour(firm.store, taken, line, code, marked);
    }
};

TEST_F(LiteFlavours, AFlavourJoinsAndLeavesTheLineAndTheLastShortCodeIsFoundLikeTheOthers) {
    order(1, "牛肉麵"); // 120
    touch(0, "11");
    const FlavourTouched touched = touch(0, "03");
    const Row& line = taken.lines[0];
    // A code is filled up with blanks when another follows it, and the last one is stored without
    // them. Comparing codes without trimming would miss one of the two forms.
    EXPECT_EQ(touched.codes, ",11        ,03");
    EXPECT_EQ(line[opitem::omemo], ",11        ,03");
    EXPECT_EQ(line[opitem::rem], "去冰,加辣"); // the names in the order of their codes
    EXPECT_EQ(line[opitem::oaddpri], 10);
    // 120 for the dish plus 10 for 加辣; 去冰 costs nothing.
    EXPECT_EQ(line[opitem::saleprice], 130);

    // The last code, stored without its blanks, is dropped by a touch like any other and never added twice.
    touch(0, "03");
    EXPECT_EQ(line[opitem::omemo], ",11");
    // The mark is passed by hand as false although the line holds the code, which must not add it
    // a second time.
    EXPECT_EQ(touchFlavour(firm.store, taken, 0, "11", false).codes, ",11");
    touch(0, "11");
    EXPECT_EQ(line[opitem::omemo], "");
    EXPECT_EQ(line[opitem::rem], "");
    EXPECT_EQ(line[opitem::saleprice], 120);
    // A tile whose mark is out of date leaves the codes as they are.
    EXPECT_EQ(touchFlavour(firm.store, taken, 0, "07", true).codes, "");

    // The flavour tiles show the line's codes ticked, the last among them, page by page.
    Catalogue catalogue(firm.store);
    OrderingTree tree(catalogue, {}, {{Level::flavours, 3}});
    tree.fill(Level::flavours);
    tree.presentation().flavourCodes = touch(0, "03").codes;
    // The second touch puts 11 behind 03, so 11 is now the last code, the one without blanks. The
    // tiles were filled earlier and show the new codes after the redraw.
    tree.presentation().flavourCodes = touch(0, "11").codes;
    tree.redraw(Level::flavours);
    const Page& page = tree.shown(Level::flavours);
    // Three flavours on three tiles already need paging: 03 and 07 on the first page, 11 on the
    // second.
    EXPECT_EQ(page.total, 2);
    ASSERT_EQ(page.tiles.size(), 2);
    EXPECT_EQ(page.tiles[0].flavour, "03");
    EXPECT_TRUE(page.tiles[0].chosen);
    EXPECT_FALSE(page.tiles[1].chosen);
    tree.next(Level::flavours);
    ASSERT_EQ(page.tiles.size(), 1);
    EXPECT_TRUE(page.tiles[0].chosen);
    EXPECT_EQ(flavourPriceText(page.tiles[0].price, 1), "+10.0");
    EXPECT_EQ(flavourPriceText(0, 1), "");

    // Without a current line nothing is written.
    EXPECT_EQ(touchFlavour(firm.store, taken, 5, "11", false).current, -1);
}

TEST_F(LiteFlavours, TheItemsOfASetMealCarryTheirSurchargesToItsOwnLine) {
    order(2, "套餐");
    touch(1, "07");
    const FlavourTouched touched = touch(2, "11");
    EXPECT_EQ(touched.current, 0);
    EXPECT_EQ(taken.lines[2][opitem::oaddpri], 10);
    EXPECT_EQ(taken.lines[2][opitem::saleprice], 0);
    EXPECT_EQ(taken.lines[0][opitem::oaddpri], 15);
    // 200 for the meal plus 5 from the first item and 10 from the second. The items themselves
    // stay at 0.
    EXPECT_EQ(taken.lines[0][opitem::saleprice], 215);
    // A touch on the set meal's own line prices it by its own flavours.
    touch(0, "03");
    EXPECT_EQ(taken.lines[0][opitem::oaddpri], 0);
    EXPECT_EQ(taken.lines[0][opitem::saleprice], 200);

    // An item whose set meal is gone leaves no current line.
    taken.lines.erase(taken.lines.begin());
    EXPECT_EQ(touch(0, "11").current, -1);
}

TEST_F(LiteFlavours, ALineHoldsNoMoreFlavoursThanItsCodesHaveRoomFor) {
    order(1, "牛肉麵");
    QStringList codes;
    for (int i = 1; i <= 22; ++i)
        codes << QString("T%1").arg(i);
    // Writes 22 codes straight into the line, which fills it. The touch below would be the 23rd
    // and is refused with the stored codes left as they were.
    taken.lines[0].set(opitem::omemo, codeList(codes));
    EXPECT_EQ(codesOf(taken.lines[0][opitem::omemo]), codes);
    EXPECT_THROW(touch(0, "11"), Refusal);
    EXPECT_EQ(codesOf(taken.lines[0][opitem::omemo]).size(), 22);
}

} // namespace
} // namespace qnvex::salesdocs::touch
