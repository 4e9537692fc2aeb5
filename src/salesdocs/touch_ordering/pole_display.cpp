/*
 * Builds the bytes of a pole display update and sends them to the serial port. A layout comes from
 * the settings, the figures from an order line and the total worked out by the caller;
 * `poleDisplayBytes` turns both into lines of text by one of two builders, and `showOnPole` sends
 * them. Column positions are counted in code page 950 bytes, where a full-width character takes
 * two, so the full-width forms reckon with half the width.
 */
#include "salesdocs/touch_ordering/pole_display.h"

#include "core/settings/touch_ordering.h"
#include "platform/values/big5.h"
#include "platform/values/error.h"
#include "schema/tables/opitem.h"
#include "trade/amounts/totals.h"
#include "trade/invoices/devices.h"

namespace qnvex::salesdocs::touch {
namespace {

constexpr char formFeed = 12;

/// The full-width form of a text: each single-byte character by its double-byte twin.
QString fullWidth(const QString& text) {
    // The twins stand 0xfee0 above their ASCII characters: "A", 0x41, becomes 0xff21. The blank is
    // the exception, with its twin at 0x3000, so it is tested first. Other characters, Chinese
    // ones among them, pass unchanged.
    QString wide;
    for (const QChar c : text) {
        if (c == u' ')
            wide += QChar(0x3000);
        else if (c.unicode() > 0x20 && c.unicode() < 0x7f)
            wide += QChar(c.unicode() + 0xfee0);
        else
            wide += c;
    }
    return wide;
}

QString blanks(int count) {
    // A negative count, from a number too long for its line, gives no blanks.
    return QString(std::max(count, 0), u' ');
}

/// A number written in `width` characters, right-aligned; a wider one keeps all its digits.
QString written(const Decimal& number, int width, int decimals) {
    return big5::padLeft(number.toFixed(decimals), width);
}

/// Single-byte blanks only: the full-width ones are part of the line.
QString trimmed(const QString& line) {
    qsizetype from = 0, to = line.size();
    while (from < to && line[from] == u' ')
        ++from;
    while (to > from && line[to - 1] == u' ')
        --to;
    return line.mid(from, to - from);
}

QStringList nameLines(const PoleLayout& layout, const PoleFigures& shown, const Decimals& decimals) {
    const int w = layout.width;
    const QString quantity = written(shown.quantity, 5, decimals.quantity);
    const QString amount = written(shown.amount, 7, decimals.amount);
    const QString total = shown.total.toFixed(decimals.amount);
    QStringList lines;
    if (layout.characters == 0) {
        // At width 30 the name has 16 bytes, followed by "X", 5 for the quantity, a blank and 7
        // for the amount: 30 in all.
        lines << big5::padRight(shown.name.trimmed(), w - 14) + "X" + quantity + " " + amount;
        // The label takes 5 bytes, two characters of two bytes and a colon of one, so the total
        // ends at the right edge.
        lines << "小計:" + blanks(w - 5 - int(total.size())) + total;
    } else {
        // Half of an odd width is taken whole: the line is filled to the width all the same.
        const int half = w / 2;
        lines << fullWidth(shown.name.trimmed());
        // At width 30 `half` is 15: "X", 5 for the quantity, 2 blanks and 7 for the amount make 15
        // characters, which are 30 bytes once full-width. The 13 is the sum of the fixed parts.
        lines << fullWidth("X" + quantity + blanks(half - 13) + amount);
        lines << "小計：" + fullWidth(blanks(half - 3 - int(total.size())) + total);
    }
    QStringList sent;
    // Padding comes after the trimming, as it brings the lines up to the display's width. At width
    // 31 the full-width lines come to 30 bytes and one single-byte blank fills the rest. Only the
    // name line of form 2 is filled to twice the width.
    for (int i = 0; i < lines.size(); ++i)
        sent << big5::padRight(trimmed(lines[i]), i == 0 && layout.characters == 2 ? 2 * w : w);
    return sent;
}

QStringList priceLines(const PoleLayout& layout, const PoleFigures& shown, const Decimals& decimals) {
    const int w = layout.width;
    const QString amount = shown.amount.toFixed(decimals.amount);
    const QString total = shown.total.toFixed(decimals.amount);
    // The 6 is the length of "TOTAL:". At width 30 a total of "120" gets 21 blanks before it, or 6
    // in form 1, where it ends at the middle of the line.
    const int before = (layout.characters == 1 ? w / 2 : w) - 6 - int(total.size());
    const QString price = "PRICE:" + blanks(w - 6 - int(amount.size())) + amount;
    const QString wide = layout.characters == 2 ? blanks(2 * w) : QString();
    if (layout.blanksBeforeTotal)
        return {price + wide, "TOTAL:" + blanks(before) + total};
    return {price, "TOTAL:" + blanks(before) + total + wide};
}

} // namespace

PoleLayout orderingPoleLayout(const Settings& settings) {
    // A width of zero or less falls back to 30, and a layout outside 0 to 2 is drawn to the nearer
    // end.
    const int width = settings[setting::orderingPoleDisplayWidth];
    return {.priceAndTotal = settings[setting::orderingPoleDisplayPriceAndTotal],
            .width = width > 0 ? width : 30,
            .characters = std::clamp(int(settings[setting::orderingPoleDisplayLayout]), 0, 2)};
}

std::optional<PoleLayout> itemTilePoleLayout(const Settings& settings, bool onServer) {
    const int kind = settings[onServer ? setting::serverTouchPoleDisplayKind : setting::touchPoleDisplayKind];
    // Unlike the ordering screen's layout, a kind out of range is not clamped: the empty result
    // tells the caller to send nothing.
    if (kind < 0 || kind > 2)
        return std::nullopt;
    const int width = settings[onServer ? setting::serverTouchPoleDisplayWidth : setting::touchPoleDisplayWidth];
    return PoleLayout{
        .priceAndTotal =
            settings[onServer ? setting::serverTouchPoleDisplayPriceAndTotal : setting::touchPoleDisplayPriceAndTotal],
        .width = width > 0 ? width : 30,
        .characters = kind,
        .blanksBeforeTotal = true};
}

PoleLayout litePoleLayout(const Settings& settings) {
    if (settings[setting::litePoleDisplayFullWidth])
        return {.priceAndTotal = false, .width = 30, .characters = 1};
    return {.priceAndTotal = true, .width = 20, .characters = 0};
}

PoleFigures poleFiguresOf(const Row& line, const Decimal& total, int amountDecimals) {
    return {.name = line[opitem::goodname2],
            .quantity = line[opitem::tradeqty],
            .amount = trade::lineAmount(line, amountDecimals),
            .total = total};
}

QByteArray poleDisplayBytes(const PoleLayout& layout, const PoleFigures& shown, const Decimals& decimals) {
    // One byte of value 12; the count comes first in this constructor. No line break is sent
    // between the lines that follow, so their padding is what puts the next one in its place.
    QByteArray bytes(1, formFeed);
    for (const QString& line :
         layout.priceAndTotal ? priceLines(layout, shown, decimals) : nameLines(layout, shown, decimals))
        bytes += big5::encode(line);
    return bytes;
}

void showOnPole(Session& session, int port, const QByteArray& bytes) {
    // The port is held for this one update: the sink is released on return, also after a failed
    // write. Only `Error` is swallowed; other exceptions reach the caller.
    std::unique_ptr<ByteSink> display;
    try {
        display = trade::openSerialPort(session, port);
    } catch (const Error&) {
        return;
    }
    try {
        display->write(bytes);
    } catch (const Error&) {
        // A display that takes not all of it shows what it took; the order goes on.
    }
}

} // namespace qnvex::salesdocs::touch
