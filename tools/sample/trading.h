#pragma once

#include "sample/masters.h"

namespace qnvex::sample {

/// Closes each month once its last day is over, on top of the month before, as the firm's books go.
class Closings {
public:
    Closings(Session& session, Date firstDay);
    /// Nothing is dated before `next` any more.
    void closeBefore(Date next);

private:
    Session& session_;
    Date month_;
    QString previous_;
};

/// Quotes, takes orders, buys, sells, moves and counts stock, invoices, takes back and settles week by week until
/// today, saving each document as its form would. Each month that ended a week before today is closed; a month that
/// ended since may still take what is dated in it, as the firm's work of yesterday on the first of a month.
Closings doBusiness(Session& session, const Size& size, const Masters& masters, Dice& dice);

} // namespace qnvex::sample
