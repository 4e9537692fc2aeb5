/*
 * Lays out deliveries as plain text in columns. Date and number are brought to a fixed width, so
 * the columns line up under each other.
 */
#include "trade/print/deliveries.h"

#include "core/session/session.h"

namespace qnvex::trade {
namespace {

// Longer text loses its end and shorter text gains spaces: "S001" at width 10 gets six.
QString fitted(const QString& text, int width) {
    return text.left(width).leftJustified(width);
}

} // namespace

QString deliveryText(const Session& session, const QString& slips, const std::vector<Delivery>& deliveries) {
    const int decimals = session.decimals().quantity;
    QString text = slips + "日期      " + slips + "單號      " + slips + "數量  \r" + QString(38, u'-') + "\r";
    for (const Delivery& delivery : deliveries)
        text += fitted(session.format(delivery.date), 10) + "    " + fitted(delivery.number.trimmed(), 10) + "    " +
                delivery.quantity.toFixed(decimals) + "\r";
    return text;
}

} // namespace qnvex::trade
