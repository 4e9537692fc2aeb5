// The write-offs of a period one by one, for subtotals by day or by partner.

#include "accounts/collection_reports/reports.h"
#include "accounts/collection_reports/write_off_rows.h"
#include "framework/forms.h"
#include "schema/tables/cashin.h"

namespace qnvex::accounts {
namespace {

constexpr auto listingType = integerColumn("ptype");
enum ListingType { byDay = 1, byPartner, plain };

Report periodReceiptsOf(const CollectionBook& book, const PeriodListing& listing, Session& session,
                        const Criteria& criteria) {
    WriteOffChoice choice = chooseWriteOffs(book, criteria, false);
    choice.withHistory &= listing.offersHistory;
    const ColumnDef partner = book.partnerCode();
    const int type = criteria[listingType];
    // By partner and plain hand the same rows in the same order to their layouts.
    std::vector<SortKey> order = {cashin::datadate};
    if (type != byDay)
        order.push_back(partner);
    WorkTable rows = choice.fetch(session, order, {cashin::datadate, partner}, false);
    rows.sort(order);
    std::map<QString, Value> variables = decimalsOf(session, book);
    variables.insert({{book.partnerVariable("lcB"), criteria[book.partnerCode()].leftJustified(10)},
                      {book.partnerVariable("lcE"), criteria.end(book.partnerCode()).leftJustified(10)},
                      {"lcBdayno", criteria[cashin::datadate]},
                      {"lcEdayno", criteria.end(cashin::datadate)},
                      {"lnPtype", type}});
    return {.rows = std::move(rows), .variables = std::move(variables)};
}

} // namespace

ReportKind periodReceipts(const CollectionBook& book, const PeriodListing& listing) {
    const QStringList layouts = listing.layouts;
    Items last = {book.partnerList(book.partnerCode())};
    if (listing.offersHistory)
        last.push_back(historyBox());
    return {
        .caption = listing.caption,
        .criteria = rows({
            {range(book.ledger.of(book.ledger.writeOffs, cashin::datadate), "查詢期間 從")},
            {range(key(book.partnerCode(), book.partnerRange, book.partner).tip(book.partnerTip))},
            {options(listingType, "查詢方式", {"依日小計", listing.byPartner, "一般"}).initially(byDay)},
            {beside(last)},
        }),
        .layout =
            [layouts](Session&, const Criteria& criteria) {
                return layouts.value(std::clamp(criteria[listingType], 1, 3) - 1);
            },
        .run = [&book,
                listing](Session& session,
                         const Criteria& criteria) { return periodReceiptsOf(book, listing, session, criteria); },
    };
}

} // namespace qnvex::accounts
