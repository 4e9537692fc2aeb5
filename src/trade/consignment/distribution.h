#pragma once

// 轉單 of a distribution: the goods of each line leave the counter of `octmno` by a counter return into the
// distribution's warehouse (`ocstno`), and go from there onto the counter of `ictmno` by a placement. Both carry the
// distribution's number (`dsno`) and, on each line, the id of the line that they moved (`dpkno`); the line keeps the
// return's number (`upno`). The distribution moves nothing itself.

#include "core/session/session.h"

#include <map>

namespace qnvex::trade {

/// What a line of a distribution has made: the counter return that took its goods off the counter that they leave, as
/// the line keeps it until the return is deleted, and the placement that put them on the one they go to, as a line of
/// a placement of the distribution names the line. Blank where none stands.
struct Distributed {
    QString returned;
    QString placed;
};

/// By line id (`pkno`), for the lines that have made anything.
std::map<int, Distributed> madeOf(Store& store, const QString& distribution);

/// The documents that a 轉單 made.
struct Distribution {
    QStringList returns;
    QStringList placements;
};

/// Makes, dated with the distribution's day, what each line still lacks: one counter return for each counter that
/// goods leave, and one placement for each counter that they go to, through their kinds' save, in one transaction that
/// reads the distribution again. Refuses a distribution that has made everything already, one without a warehouse, and
/// whatever the documents' saves refuse, as a counter that holds less than leaves it.
Distribution distribute(Session& session, const QString& number);

/// Of each customer and goods among the placement lines that `wanted` admits, the last placed (the latest day, and
/// the last saved of a day), with its `saleprice2`, `discrate` and `saleprice`: the goods' prices at that counter.
std::map<std::pair<QString, QString>, Row> lastPlacements(Store& store, const Condition& wanted);

/// The price at which the goods were last placed at the customer's counter, as `saleprice2`, `discrate` and
/// `saleprice` of the line; else their list price.
void takeCounterPrice(Session& session, const QString& customer, Row& line);

} // namespace qnvex::trade

namespace qnvex::trade {

/// 轉銷貨單 of a stored counter count: what it found missing at the counter is billed to the customer on a sales slip
/// that moves no stock (`ctmgkno`), at each line's price or, where it has none, at the price that the goods stood at
/// the counter; the count keeps the slip's number, and the slip then follows the count. A count not billed is a loss.
/// Refuses a count billed already, one that found nothing missing, and slips not numbered by a counter.
QString billCount(Session& session, const QString& number);

} // namespace qnvex::trade
