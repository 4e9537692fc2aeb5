// The write-offs of a period one by one: of one partner or every one, or with subtotals by day or by partner.

#include "accounts/collection_reports/reports.h"
#include "accounts/collection_reports/write_off_rows.h"
#include "accounts/shared/period_criteria.h"
#include "framework/forms.h"
#include "masterdata/shared/by_project.h"
#include "schema/tables/cashin.h"

namespace qnvex::accounts {
namespace {

constexpr auto listingType = integerColumn("ptype");
// The values follow the order of the options in periodReceipts and of PeriodListing::layouts,
// counted from 1; change all three together.
enum ListingType { byDay = 1, byPartner, plain };

/// The write-offs of a period of the partner whose code was typed, or of every partner when the box is blank.
Report partnerWriteOffsOf(const CollectionBook& book, Session& session, const Criteria& criteria) {
    const Column<QString> partner = book.partnerCode();
    // The project condition serves the report by project; the criteria laid out in
    // partnerWriteOffs have no project box of their own.
    const WriteOffChoice choice{.book = book,
                                .criteria = criteria,
                                .wanted = criteria.between(cashin::datadate) && criteria.equals(partner) &&
                                          criteria.oneOrRange(cashin::caseno)};
    std::vector<ColumnDef> needs = {cashin::datadate};
    if (masterdata::isByProject(criteria, cashin::caseno))
        needs.push_back(cashin::caseno);
    WorkTable rows = choice.fetch(session, {cashin::datadate}, needs, false);
    // Live write-offs and those carried forward must stand in one order of dates, so the combined
    // rows are sorted here.
    rows.sort({cashin::datadate});

    const trade::Ledger& ledger = book.ledger;
    // The code is handed on as typed, while the lookup uses it trimmed. A blank code means every
    // partner and skips the lookup; a code without a record gives a blank name.
    const QString code = criteria[partner];
    const QString name = code.trimmed().isEmpty()
                             ? QString()
                             : session.store.firstOrBlank(
                                   from(ledger.partners).where(ledger.partner == code.trimmed()))[ledger.partnerName];
    std::map<QString, Value> variables = decimalsOf(session, book);
    variables.insert({{book.partnerCodeVariable(), code},
                      {book.partnerNameVariable(), name},
                      {"lcBdayno", criteria[cashin::datadate]},
                      {"lcEdayno", criteria.end(cashin::datadate)}});
    return {.rows = std::move(rows), .variables = std::move(variables)};
}

Report periodReceiptsOf(const CollectionBook& book, Session& session, const Criteria& criteria) {
    const WriteOffChoice choice = chooseWriteOffs(book, criteria, false);
    const ColumnDef partner = book.partnerCode();
    const int type = criteria[listingType];
    // By partner and plain hand the same rows in the same order to their layouts.
    std::vector<SortKey> order = {cashin::datadate};
    // By day the date alone decides the order; the other two types also put the write-offs of one
    // day in order of partner.
    if (type != byDay)
        order.push_back(partner);
    WorkTable rows = choice.fetch(session, order, {cashin::datadate, partner}, false);
    rows.sort(order);
    std::map<QString, Value> variables = decimalsOf(session, book);
    // Codes are padded with blanks to ten characters: "C01" gets seven blanks and a blank bound
    // becomes ten. A longer code is not cut. The map's insert leaves a key that decimalsOf has
    // already set unchanged.
    variables.insert({{book.partnerVariable("lcB"), criteria[book.partnerCode()].leftJustified(10)},
                      {book.partnerVariable("lcE"), criteria.end(book.partnerCode()).leftJustified(10)},
                      {"lcBdayno", criteria[cashin::datadate]},
                      {"lcEdayno", criteria.end(cashin::datadate)},
                      {"lnPtype", type},
                      {book.listVariable(), typedList(criteria, partner)}});
    return {.rows = std::move(rows), .variables = std::move(variables)};
}

} // namespace

ReportKind partnerWriteOffs(const CollectionBook& book, const QString& caption, const QString& layout) {
    const ColumnDef partner = book.partnerCode();
    // The layout name is captured by value because the parameter may be a temporary that is gone
    // when the report runs. The book is captured by reference and must outlive the kind.
    return {
        .caption = caption,
        .criteria = rows({
            {range(book.ledger.of(book.ledger.writeOffs, cashin::datadate), "查詢期間 從")},
            {key(partner, book.ledger.partnerCaption, book.partner).tip(book.partnerTip),
             lookedUp(book.ledger.partnerName, book.partnerNameCaption, partner, book.ledger.partner).width(24)},
            {historyBox()},
        }),
        .layout = [layout](Session&, const Criteria&) { return layout; },
        .run = [&book](Session& session,
                       const Criteria& criteria) { return partnerWriteOffsOf(book, session, criteria); },
    };
}

ReportKind periodReceipts(const CollectionBook& book, const PeriodListing& listing) {
    // Copied out of `listing`, which the registrations pass as a temporary, so that the layout
    // lambda owns its list.
    const QStringList layouts = listing.layouts;
    const Items last = {book.partnerList(book.partnerCode()), historyBox()};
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
                // Types count from 1 and the list from 0: type 2 takes index 1, which is rpdaycic
                // for receipts. The clamp turns 0 or less into the first layout and anything above
                // 3 into the third, and value() gives an empty name if the list is shorter. The
                // lnPtype variable carries the type unclamped.
                return layouts.value(std::clamp(criteria[listingType], 1, 3) - 1);
            },
        .run = [&book](Session& session,
                       const Criteria& criteria) { return periodReceiptsOf(book, session, criteria); },
    };
}

} // namespace qnvex::accounts
