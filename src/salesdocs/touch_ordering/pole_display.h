#pragma once

// The customer pole display: a character display on a serial port that shows the line just ordered and the order's
// total. Each update clears it with a form feed and sends its lines, in code page 950, one after the other.

#include "core/session/session.h"

namespace qnvex::salesdocs::touch {

struct PoleLayout {
    /// The line amount and the total after "PRICE:" and "TOTAL:", in place of the name, quantity and amount.
    bool priceAndTotal = false;
    /// Bytes a line.
    int width = 30;
    /// 0 single-byte lines; 1 the name, the quantity and the subtotal in full-width characters on three lines; 2 as 1
    /// with the name on a line of twice the width.
    int characters = 0;
    /// In the second full-width form of the price and total, the blanks of twice the width stand between the two
    /// lines rather than after them.
    bool blanksBeforeTotal = false;
};

/// The layout of the ordering screen's goods tiles (8:396, 6:393, 6:392).
PoleLayout orderingPoleLayout(const Settings& settings);
/// The sales item tile's (6:380-6:382), or its twin's on the server's tables (6:376-6:378); empty for a kind that
/// the display does not know, which shows nothing.
std::optional<PoleLayout> itemTilePoleLayout(const Settings& settings, bool onServer);
/// The lite screen's: three full-width lines of 30 bytes (6:389), or the two lines of 20 of the line amount and the
/// total.
PoleLayout litePoleLayout(const Settings& settings);

/// What the display shows: the current line and the order's total.
struct PoleFigures {
    QString name;
    Decimal quantity;
    Decimal amount;
    Decimal total;
};

/// A line of an order, its amount at amount decimals, and the order's total.
PoleFigures poleFiguresOf(const Row& line, const Decimal& total, int amountDecimals);

/// The bytes of one update: the form feed and the lines.
QByteArray poleDisplayBytes(const PoleLayout& layout, const PoleFigures& shown, const Decimals& decimals);

/// Sends an update to the display on serial port `port`. A port that cannot be opened shows nothing and says
/// nothing: the order goes on.
void showOnPole(Session& session, int port, const QByteArray& bytes);

} // namespace qnvex::salesdocs::touch
