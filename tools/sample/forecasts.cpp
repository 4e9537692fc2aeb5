/*
 * Derives one supplier's forecast for a year from the goods it delivered in that year. A first
 * query picks the supplier and the year, a second gathers quantity, price and line count by goods
 * item, and the three items with the most lines become forecast lines by month. The header
 * collects the amounts of those lines as they are made, so it is stored last.
 */
#include "sample/forecasts.h"

#include "schema/tables/ipitem.h"
#include "schema/tables/sdgitem.h"
#include "schema/tables/supgold.h"
#include "trade/amounts/totals.h"

#include <map>

namespace qnvex::sample {

void addPurchaseForecast(Session& session) {
    Store& store = session.store;
    // Lines without a supplier or a goods number are passed over, since the forecast needs both.
    // If none remains, nothing is stored.
    const std::optional<Row> last = store.first(from(ipitem::table)
                                                    .select({ipitem::supno, ipitem::tradedate})
                                                    .where(ipitem::supno != "" && ipitem::goodno != "")
                                                    .orderBy({descending(ipitem::tradedate)})
                                                    .limit(1));
    if (!last)
        return;
    const QString supplier = (*last)[ipitem::supno];
    const int year = Date((*last)[ipitem::tradedate]).year();
    struct Month {
        Decimal quantity, price;
    };
    std::map<QString, std::map<int, Month>> goodsMonths;
    std::map<QString, int> lines;
    // The lines arrive in date order, and each overwrites the price of its month, so a month ends
    // with the last price paid in it while its quantity adds up.
    store.forEach(from(ipitem::table)
                      .select({ipitem::goodno, ipitem::tradedate, ipitem::tradeqty, ipitem::saleprice})
                      .where(ipitem::supno == supplier && ipitem::goodno != "" &&
                             ipitem::tradedate >= Date(year, 1, 1) && ipitem::tradedate <= Date(year, 12, 31))
                      .orderBy({ipitem::tradedate}),
                  [&](const Row& line) {
                      Month& month = goodsMonths[line[ipitem::goodno]][Date(line[ipitem::tradedate]).month()];
                      month.quantity += line[ipitem::tradeqty];
                      month.price = line[ipitem::saleprice];
                      ++lines[line[ipitem::goodno]];
                  });
    // Sorted by line count, highest first. A multimap keeps goods with equal counts, which a map
    // keyed by count would drop; among equals the lower goods number comes first.
    std::multimap<int, QString, std::greater<>> often;
    for (const auto& [item, count] : lines)
        often.emplace(count, item);
    const QString number = QString("F%1").arg(year);
    const QString yearText = QString::number(year);
    Row forecast =
        Row(supgold::table).set(supgold::tradeno, number).set(supgold::supno, supplier).set(supgold::yearno, yearText);
    const int decimals = session.decimals().amount;
    int taken = 0;
    for (const auto& [count, item] : often) {
        if (++taken > 3)
            break;
        // Only months with deliveries get a line. A month that brought 43 forecasts 50, and so
        // does one that brought exactly 40, so the forecast lies above what came.
        for (const auto& [month, figures] : goodsMonths[item]) {
            // What came, rounded up to the next ten.
            const Decimal expected = ((figures.quantity + 10) / 10).floor() * 10;
            store.insert(sdgitem::table, Row(sdgitem::table)
                                             .set(sdgitem::tradeno, number)
                                             .set(sdgitem::supno, supplier)
                                             .set(sdgitem::yearno, yearText)
                                             .set(sdgitem::monthno, QString("%1").arg(month, 2, 10, QChar('0')))
                                             .set(sdgitem::goodno, item)
                                             .set(sdgitem::tradeqty, expected)
                                             .set(sdgitem::saleprice, figures.price));
            // March adds to the third of the header's numbered month columns, which thus sums up
            // to three goods.
            const Column<Decimal> amount{supgold::table.numbered("month", month)};
            forecast.set(amount, forecast[amount] + trade::lineAmount(expected, figures.price, decimals));
        }
    }
    store.insert(supgold::table, forecast);
}

} // namespace qnvex::sample
