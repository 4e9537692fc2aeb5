// What the forecasts of a year expected of each supplier, month and goods item, beside what was received of it in
// that month, net of what went back, in quantity and in home currency.

#include "core/output/gathering.h"
#include "masterdata/goods/fields.h"
#include "masterdata/references.h"
#include "reports/period_purchases/kinds.h"
#include "schema/tables/goods.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/sdgitem.h"
#include "schema/tables/sup.h"
#include "schema/tables/supgold.h"
#include "trade/amounts/totals.h"
#include "trade/refusals.h"

#include <map>
#include <tuple>

namespace qnvex::reports {
namespace {

// Forecasts lead and receipts follow: forecasts() adds its lines up in a map keyed by supplier,
// month and goods item, and addReceived() then looks purchase and return lines up in that same
// map. The order matters, since the second step adds to the keys it finds and makes none, so goods
// received without a forecast do not show. forecastAgainstReceived() settles the year and months,
// runs both steps and turns the map into rows; forecastReport() describes the form that runs it.
constexpr auto forecastAmount = numberColumn("famount", 16, 4);
constexpr auto receivedQuantity = numberColumn("pqty", 16, 3);
constexpr auto receivedAmount = numberColumn("pamount", 16, 4);
constexpr auto quantityShort = numberColumn("dqty", 16, 3);
constexpr auto reached = numberColumn("prate", 10, 2);
constexpr auto firstMonth = textColumn("bmonth", 2);

using Place = std::tuple<QString, QString, QString>; // supplier, month, goods item

// forecasts() fills the first two and addReceived() the last two, which stay at zero where nothing
// was received.
struct Figures {
    Decimal forecastQuantity, forecastAmount, quantity, amount;
};

// Blank, non-numeric or out-of-range text gives `otherwise`: "3" and "03" are both 3, while "13"
// falls back.
int monthOf(const QString& typed, int otherwise) {
    bool number = false;
    const int month = typed.toInt(&number);
    return number && month >= 1 && month <= 12 ? month : otherwise;
}

/// The forecast lines of the year, months and ranges chosen, added up by supplier, month and goods item.
std::map<Place, Figures> forecasts(Session& session, const Criteria& criteria, int first, int last) {
    const int decimals = session.decimals().amount;
    QStringList months;
    // Months are spelt with two digits, as the lookup in addReceived() spells them: 2 to 4 gives
    // "02", "03", "04".
    for (int month = first; month <= last; ++month)
        months << QString("%1").arg(month, 2, 10, QChar('0'));
    std::map<Place, Figures> places;
    session.store.forEach(
        from(sdgitem::table)
            .select({sdgitem::supno, sdgitem::monthno, sdgitem::goodno, sdgitem::tradeqty, sdgitem::saleprice})
            .where(sdgitem::yearno == criteria[supgold::yearno] && oneOf(sdgitem::monthno, months) &&
                   criteria.range(supgold::supno, Term(sdgitem::supno)) && criteria.range(sdgitem::goodno)),
        [&](const Row& line) {
            Figures& figures = places[{line[sdgitem::supno], line[sdgitem::monthno], line[sdgitem::goodno]}];
            figures.forecastQuantity += line[sdgitem::tradeqty];
            figures.forecastAmount += trade::lineAmount(line, decimals);
        });
    return places;
}

/// Adds to the forecast places what their suppliers delivered of their goods in their months.
void addReceived(Session& session, const Criteria& criteria, int year, int first, int last,
                 std::map<Place, Figures>& places) {
    QStringList suppliers, goodsItems;
    for (const auto& [place, figures] : places) {
        suppliers << std::get<0>(place);
        goodsItems << std::get<2>(place);
    }
    suppliers.removeDuplicates();
    goodsItems.removeDuplicates();
    const int decimals = session.decimals().amount;
    // The lines not forecast are passed over as they are read: a forecast of many goods is not spelt out to the
    // engine code by code.
    Condition wanted = oneOf(ipitem::supno, suppliers) && ipitem::tradedate >= Date(year, first, 1) &&
                       ipitem::tradedate < Date(year, last, 1).addMonths(1);
    // The figures are the same with or without this condition, since the lookup below drops
    // whatever the query lets through.
    if (goodsItems.size() <= 200)
        wanted = wanted && oneOf(ipitem::goodno, goodsItems);
    const std::vector<Selected> read{ipitem::supno,    ipitem::goodno,    ipitem::tradedate,
                                     ipitem::tradeqty, ipitem::saleprice, ipitem::exrate};
    // Either table is read under the name "ipitem", so one condition and one column list serve
    // purchases and returns alike. The sign sets returns against purchases: 10 received and 3 sent
    // back leave 7.
    const auto add = [&](const TableDef& lines, const Condition& condition, int sign) {
        session.store.forEach(from(lines, "ipitem").select(read).where(condition), [&](const Row& line) {
            const Date date = line[ipitem::tradedate];
            // A date in March must become "03" to match the forecast's key. `find` is used because
            // `[]` would add a place that has no forecast.
            const auto place = places.find(
                {line[ipitem::supno], QString("%1").arg(date.month(), 2, 10, QChar('0')), line[ipitem::goodno]});
            if (place == places.end())
                return;
            place->second.quantity += sign * line[ipitem::tradeqty];
            place->second.amount += sign * trade::lineAmount(line, decimals, ipitem::saleprice, trade::rateOf(line));
        });
    };
    Transaction reading(session.store, Transaction::Mode::read);
    for (const Filed filed : criteria.filings()) {
        add(filedIn(ipitem::table, filed), wanted && openingsLeftOut(ipitem::hmark), 1);
        add(filedIn(ibitem::table, filed), wanted, -1);
    }
    reading.commit();
}

Report forecastAgainstReceived(Session& session, const Criteria& criteria) {
    const int year = criteria[supgold::yearno].toInt();
    // toInt() gives 0 for blank or non-numeric text, so that is refused here too, as is a year
    // such as 115.
    if (year < 1900)
        throw Refusal("預估年度請輸入西元年,如 2026", BoxKind::stop);
    // A blank start means January and a blank end December. An end before the start is raised to
    // it, so "05" to "03" covers May alone and there is always at least one month to read.
    const int first = monthOf(criteria[firstMonth], 1), last = std::max(first, monthOf(criteria.end(firstMonth), 12));
    std::map<Place, Figures> places = forecasts(session, criteria, first, last);
    // Leaves before addReceived(), which would otherwise build its conditions from empty lists of
    // suppliers and goods.
    if (places.empty())
        return {};
    addReceived(session, criteria, year, first, last, places);
    WorkTable rows({sdgitem::supno, sdgitem::monthno, sdgitem::goodno, sdgitem::tradeqty, forecastAmount,
                    receivedQuantity, receivedAmount, quantityShort, reached});
    // The map's order gives rows by supplier, month and goods item. The quantity short turns
    // negative when more came than was forecast: 100 against 120 is -20. The rate compares
    // amounts, not quantities: 800 received of 1000 forecast is 80, and a zero forecast amount
    // gives 0 instead of a division by zero.
    for (const auto& [place, figures] : places)
        rows.append()
            .set(sdgitem::supno, std::get<0>(place))
            .set(sdgitem::monthno, std::get<1>(place))
            .set(sdgitem::goodno, std::get<2>(place))
            .set(sdgitem::tradeqty, figures.forecastQuantity)
            .set(forecastAmount, figures.forecastAmount)
            .set(receivedQuantity, figures.quantity)
            .set(receivedAmount, figures.amount)
            .set(quantityShort, figures.forecastQuantity - figures.quantity)
            .set(reached, figures.forecastAmount.isZero() ? Decimal() : figures.amount * 100 / figures.forecastAmount);
    return {.rows = std::move(rows)};
}

} // namespace

ReportKind forecastReport() {
    return {
        .caption = "期間採購貨品預估明細",
        .criteria = rows({
            {field(supgold::yearno, "預估年度").width(6).initially([](Session& session) {
                return Value(QString::number(session.today().year()));
            })},
            {range(firstMonth, "月份 從", Prefill::nothing)},
            {range(supgold::supno, "廠商代號 從", refer::supplier, Prefill::nothing)},
            {masterdata::goodsRange(sdgitem::goodno, Prefill::nothing)},
            {historyBox("參考歷史進貨")},
            {label("*實際進貨為該月向該廠商進貨之淨額(扣除進貨退出);差異數量為預估減實際")},
        }),
        .layout = "rpdaysgold",
        .run = forecastAgainstReceived,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace qnvex::reports
