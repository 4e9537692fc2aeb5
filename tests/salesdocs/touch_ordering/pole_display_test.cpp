/*
 * Checks what a customer's pole display is sent and how the settings shape it. A layout is read
 * from the settings, poleDisplayBytes turns it and the figures of a sale into Big5 bytes after a
 * form feed, and showOnPole writes such bytes to a numbered port. Here the port is a file, so the
 * bytes can be read back.
 */
#include "core/settings/touch_ordering.h"
#include "core/settings/variables.h"
#include "platform/values/big5.h"
#include "salesdocs/touch_ordering/pole_display.h"
#include "support/test_firm.h"

namespace qnvex::salesdocs::touch {
namespace {

// Widths are counted in encoded bytes: a Chinese or full-width character takes two, an ASCII one
// takes one.
QByteArray big5Of(const QString& text) {
    return big5::encode(text);
}

QString spaces(int count) {
    return QString(count, u' ');
}

// The ideographic space, two bytes in Big5, fills the gaps between full-width characters.
QString wideSpaces(int count) {
    return QString(count, QChar(0x3000));
}

TEST(PoleDisplay, EachLayoutSendsAFormFeedAndItsLinesByteForByte) {
    // With no decimals for prices and two for amounts, the 25.00 after PRICE: shows that the
    // amount is printed there.
    const Decimals decimals{.quantity = 0, .price = 0, .amount = 2};
    const PoleFigures abc{.name = "ABC", .quantity = 1, .amount = 25, .total = 26.25_d};
    struct Case {
        const char* what;
        PoleLayout layout;
        PoleFigures shown;
        QString lines;
    };
    // In the first case the name fills 16 bytes, X takes 1, the quantity 5 and the amount 8,
    // together 30. In full width, Ｘ and the quantity take 2 + 8 + 2 bytes and the amount 8 + 10,
    // again 30.
    const Case cases[] = {
        {"single-byte name, quantity and amount in 30",
         {.width = 30},
         abc,
         "ABC" + spaces(13) + "X" + spaces(4) + "1" + spaces(1) + spaces(2) + "25.00" + "小計:" + spaces(20) + "26.25"},
        {"a long name keeps 16 bytes and is never cut inside a character",
         {.width = 30},
         {.name = "大碗牛肉麵加蛋加麵", .quantity = 2, .amount = 250, .total = 250},
         "大碗牛肉麵加蛋加" + QString("X    2  250.00") + "小計:" + spaces(19) + "250.00"},
        {"full-width lines: the name, the quantity and the amount, and the subtotal, 30 bytes each",
         {.width = 30, .characters = 1},
         abc,
         "ＡＢＣ" + spaces(24) + "Ｘ" + wideSpaces(4) + "１" + wideSpaces(4) + "２５．００" + "小計：" + wideSpaces(7) +
             "２６．２５"},
        {"the second full-width form sends the name in twice the width",
         {.width = 30, .characters = 2},
         abc,
         "ＡＢＣ" + spaces(54) + "Ｘ" + wideSpaces(4) + "１" + wideSpaces(4) + "２５．００" + "小計：" + wideSpaces(7) +
             "２６．２５"},
        {"price and total",
         {.priceAndTotal = true, .width = 20},
         abc,
         "PRICE:" + spaces(9) + "25.00" + "TOTAL:" + spaces(9) + "26.25"},
        {"price and total with the total in half the width",
         {.priceAndTotal = true, .width = 30, .characters = 1},
         abc,
         "PRICE:" + spaces(19) + "25.00" + "TOTAL:" + spaces(4) + "26.25"},
        {"price and total followed by twice the width of blanks",
         {.priceAndTotal = true, .width = 20, .characters = 2},
         abc,
         "PRICE:" + spaces(9) + "25.00" + "TOTAL:" + spaces(9) + "26.25" + spaces(40)},
    };
    // Code page 950 has every full-width character that the display is sent.
    ASSERT_FALSE(big5Of("ＡＢＣＸ１２５．００小計：" + wideSpaces(1)).contains('?'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(poleDisplayBytes(c.layout, c.shown, decimals), "\x0c" + big5Of(c.lines));
    }
}

TEST(PoleDisplay, TheSettingsChooseTheLayoutAndAPortThatCannotOpenShowsNothing) {
    TestFirm firm;
    PoleLayout layout = orderingPoleLayout(firm.settings);
    EXPECT_EQ(layout.width, 30);
    EXPECT_FALSE(layout.priceAndTotal);
    firm.settings.set(setting::orderingPoleDisplayWidth, 20);
    firm.settings.set(setting::orderingPoleDisplayPriceAndTotal, true);
    firm.settings.set(setting::orderingPoleDisplayLayout, 2);
    // A layout is a copy of the settings at the time of the call, so it has to be read again after
    // a change.
    layout = orderingPoleLayout(firm.settings);
    EXPECT_EQ(layout.width, 20);
    EXPECT_TRUE(layout.priceAndTotal);
    EXPECT_EQ(layout.characters, 2);

    firm.settings.set(setting::litePoleDisplayFullWidth, true);
    EXPECT_EQ(litePoleLayout(firm.settings).characters, 1);
    // The ordering width is still set to 20, so the lite layout does not follow it.
    EXPECT_EQ(litePoleLayout(firm.settings).width, 30);
    firm.settings.set(setting::litePoleDisplayFullWidth, false);
    EXPECT_TRUE(litePoleLayout(firm.settings).priceAndTotal);
    EXPECT_EQ(litePoleLayout(firm.settings).width, 20);

    // The port number takes the place of %1. The folder missing does not exist, so the open fails,
    // and this must not stop a sale.
    firm.settings.set(setting::serialDevice, "file:" + firm.folder.filePath("missing/com%1"));
    EXPECT_NO_THROW(showOnPole(firm.session, 1, "\x0c"));
    firm.settings.set(setting::serialDevice, "file:" + firm.folder.filePath("com%1"));
    showOnPole(firm.session, 2, "\x0cHI");
    QFile sent(firm.folder.filePath("com2"));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.readAll(), "\x0cHI");
}

} // namespace
} // namespace qnvex::salesdocs::touch
