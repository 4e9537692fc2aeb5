#pragma once

// The report typeface and its measures, in millimetres. They depend on no screen and no printer.

#include <QFont>
#include <QString>

namespace qnvex::report {

constexpr double millimetresPerPoint = 25.4 / 72;

/// The typeface with an em of that many drawing units.
QFont typeface(int unitsPerEm, bool bold = false);

constexpr double em(double points) {
    return points * millimetresPerPoint;
}
constexpr double lineHeight(double points) {
    return em(points) * 1.3;
}
/// Of the widest line.
double textWidth(QStringView text, double points);
double textHeight(QStringView text, double points);
/// The text broken with '\n' into lines that fit. A Latin word or a number is split only when it fills a line alone.
QString wrapped(const QString& text, double width, double points);

} // namespace qnvex::report
