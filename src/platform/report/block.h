#pragma once

#include "platform/report/pages.h"

#include <QHash>

namespace qnvex::report {

/// A strip across the page that is drawn before its distance from the top is known.
struct Block {
    Page content;
    double height = 0;

    /// Adds another block at the foot.
    void append(Block other);
    /// Takes off the lines of text that fit `room`, for a block that is taller than a page.
    Block splitOff(double room);
};

/// Moves everything in `content` onto the page, shifted by `offset`.
void stamp(Page& page, Page content, QPointF offset);

/// A value with the text that it prints as.
struct Shown {
    QString text;
    Value value = {}; // null unless it is a number or a date
    int decimals = 0;
};

struct Style {
    double points;
    Band band;
    Qt::Alignment alignment = {}; // none: numbers to the right, the rest to the left
    bool bold = false;
};

/// Draws from the top of the box and returns the height used. Text wraps, and a box without a height grows with it.
/// Nothing is ever cut: a number that is too wide, or a text that is too tall, is set in smaller type.
double drawText(Page& page, const Shown& shown, QRectF box, const Style& style);

/// The heights that drawText gives texts, for counting pages without drawing them. A text that comes again in a box of
/// the same size and type, such as a goods name on many lines, is measured once.
class TextHeights {
public:
    double of(const Shown& shown, const QRectF& box, double points);

private:
    struct Key {
        QString text;
        double width, height, points;
        bool mayWrap;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.text, key.width, key.height, key.points, key.mayWrap);
    }
    QHash<Key, double> known_;
    qsizetype bytes_ = 0; // what the texts and entries of `known_` take, about
};

ShapeItem rule(double left, double right, double y, double width = 0.15, QColor colour = Qt::black);
ShapeItem filled(const QRectF& area, QColor colour);

} // namespace qnvex::report
