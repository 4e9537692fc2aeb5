#pragma once

#include "platform/report/expression/expression.h"
#include "platform/store/store.h"
#include "platform/values/error.h"

#include <QRectF>

#include <optional>

namespace qnvex::report {

/// A fault in a layout. The message begins with the file and the line.
class LayoutError : public Error {
public:
    using Error::Error;
};

/// Does `work`, and blames any Error on that place in a layout file.
template <class Work>
auto blaming(const QString& origin, Work work) {
    try {
        return work();
    } catch (const LayoutError&) {
        throw;
    } catch (const StoreError&) { // the store's, as a server lost, and not the layout's fault
        throw;
    } catch (const Error& error) {
        throw LayoutError(origin + ": " + error.message());
    }
}

/// How a number prints.
struct Mask {
    std::optional<Expression> decimals; // without them, as many as the number has
    QString suffix;
    bool isMoney = false; // left out for those who may not see prices
    bool showsCost =
        false; // a cost, or a profit or margin that a cost follows from: left out for those who may not see cost
};

/// One line of a layout: something to print with its options, as in `金額: tradeqty * saleprice | amount, sum`.
struct Cell {
    enum class Kind { text, vertical, barcode, picture, line, box };

    QString origin; // file and line
    QString key;
    Expression caption;
    Expression value;
    Mask mask;
    std::optional<Expression> when;
    std::optional<Expression> total; // what the column shows in subtotals, when that is not its sum
    std::optional<Expression> once;  // the value prints only where this changes
    Kind kind = Kind::text;
    QString symbology;
    Qt::Alignment alignment = {}; // none: numbers to the right, the rest to the left
    QRectF box;                   // a column has only a size; what is 0 is chosen by need
    double points = 0;
    int span = 1;
    bool sum = false;
    bool hidesZero = false;
    bool bold = false;
    bool below = false;
    bool descending = false;
    QString before; // the key of the cell that this one moves in front of
    QString after;
};

/// Reads an expression, or a text with {expressions}, and its options. `fields` lend their masks to their uses.
Cell readCell(const QString& source, const std::vector<Cell>& fields);
/// The same where what has no braces is plain text.
Cell readTextCell(const QString& source, const std::vector<Cell>& fields);

/// Measures separated by blanks or "x". Throws Error unless there are that many.
std::vector<double> readNumbers(const QString& text, int fewest, int most);

} // namespace qnvex::report
