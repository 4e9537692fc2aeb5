// 期間出口明細報表: the invoice lines of a period, by customer, currency and goods, each in its currency and as its
// share of its invoice's home-currency amount, with the home-currency totals, which are the invoices' own. Invoices
// have no twins carried forward and no data group, so the criteria ask for neither.

#include "core/output/gathering.h"
#include "core/settings/operation.h"
#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "salesdocs/export/export.h"
#include "schema/tables/currency.h"
#include "schema/tables/goods.h"
#include "schema/tables/iitem.h"
#include "schema/tables/invoice.h"
#include "trade/amounts/totals.h"
#include "trade/kinds/exports.h"

#include <map>

namespace qnvex::salesdocs {
namespace {

/// A line's share of its invoice's goods in the home currency.
constexpr auto home = numberColumn("home");

/// Each line's share of its invoice's own home-currency amount, over all of the invoice's lines in their order, so that
/// the list adds up to the invoices' amounts; a line whose invoice is gone is worth its own amount at its rate.
void takeHomeShares(Store& store, WorkTable& rows, const Condition& wanted, int homeDecimals) {
    const Query invoices = from(iitem::table).select({iitem::invono}).where(wanted);
    std::map<QString, Decimal> homes;
    store.forEach(
        from(invoice::table).select({invoice::invono, invoice::oamount}).where(oneOf(invoice::invono, invoices)),
        [&](const Row& header) { homes.emplace(header[invoice::invono], header[invoice::oamount]); });
    std::map<QString, std::vector<std::pair<Decimal, Decimal>>> amounts; // by invoice: line number and amount
    store.forEach(from(iitem::table)
                      .select({iitem::invono, iitem::line_no, iitem::tradeqty, iitem::saleprice})
                      .where(oneOf(iitem::invono, invoices))
                      .orderBy({iitem::invono, iitem::line_no}),
                  [&](const Row& line) {
                      amounts[line[iitem::invono]].emplace_back(line[iitem::line_no],
                                                                line[iitem::tradeqty] * line[iitem::saleprice]);
                  });
    std::map<std::pair<QString, Decimal>, Decimal> shares;
    for (const auto& [number, lines] : amounts) {
        const auto found = homes.find(number);
        if (found == homes.end())
            continue;
        std::vector<Decimal> each;
        for (const auto& line : lines)
            each.push_back(line.second);
        const std::vector<Decimal> taken = trade::kinds::homeShares(found->second, each, homeDecimals);
        for (size_t at = 0; at < lines.size(); ++at)
            shares[{number, lines[at].first}] = taken[at];
    }
    for (Row& row : rows) {
        const auto share = shares.find({row[iitem::invono], row[iitem::line_no]});
        row.set(home, share != shares.end() ? share->second
                                            : trade::lineAmount(row[iitem::tradeqty], row[iitem::saleprice],
                                                                homeDecimals, trade::rateOf(row)));
    }
}

Report exportLines(Session& session, const Criteria& criteria) {
    const Condition wanted =
        criteria.between(iitem::datadate) && criteria.chosen(iitem::ctmno) && criteria.chosen(iitem::goodno);
    const Query lines = from(iitem::table)
                            .select({iitem::invono, iitem::datadate, iitem::ctmno, iitem::curtype, iitem::exrate,
                                     iitem::line_no, iitem::goodno, iitem::salcno, iitem::tradeqty, iitem::saleprice,
                                     goods::goodname, goods::unit, invoice::shipto})
                            .leftJoin(invoice::table, invoice::invono == iitem::invono)
                            .leftJoin(goods::table, goods::goodno == iitem::goodno)
                            .where(wanted);
    const int homeDecimals = session.settings[setting::homeCurrencyDecimals];
    WorkTable rows =
        gatherRows(session.store, false, lines, lines,
                   {iitem::ctmno, iitem::curtype, iitem::goodno, iitem::datadate, iitem::invono, iitem::line_no})
            .widened({home});
    takeHomeShares(session.store, rows, wanted, homeDecimals);
    Report report{.rows = std::move(rows)};
    report.variables["nHomeDec"] = homeDecimals;
    return report;
}

ReportKind exportList() {
    return {
        .caption = "期間出口明細報表",
        .criteria = rows({
            {range(iitem::datadate, "出口日期 從")},
            {masterdata::customerRange(iitem::ctmno)},
            {masterdata::goodsRange(iitem::goodno)},
            {masterdata::customerList(iitem::ctmno)},
            {masterdata::goodsList(iitem::goodno)},
        }),
        .layout = "rpdout",
        .run = exportLines,
    };
}

} // namespace

void registerExportReports(FormRegistry& forms) {
    forms.add("pdout", exportList);
}

} // namespace qnvex::salesdocs
