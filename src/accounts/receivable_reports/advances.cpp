// The advances received from customers, or paid to suppliers, over a period of dates: in cash, by cheque and in all,
// in their own currency and in the home one.

#include "accounts/collection_reports/collection_reports.h"
#include "accounts/receivable_reports/period_reports.h"
#include "accounts/shared/period_criteria.h"
#include "core/settings/system.h"
#include "framework/forms.h"
#include "schema/tables/account.h"
#include "schema/tables/preout.h"
#include "trade/amounts/totals.h"

namespace qnvex::accounts {
namespace {

constexpr auto homeCash = numberColumn("totcash", 14, 4);
constexpr auto homeCheques = numberColumn("totchk", 14, 4);
constexpr auto homeTotal = numberColumn("totamo", 14, 4);
constexpr auto writtenDate = textColumn("datetext", 10);

/// One side's list of advances.
struct AdvanceList {
    const CollectionBook& book;
    QString caption;
    QString period; // the caption of the period
    const char* layout;
    /// The name of the account that pays or collects the advance's cheque comes along.
    bool namesAccounts;
    /// By the date as it is written, as the customers' list has always been, rather than by the date.
    bool byWrittenDate;

    const TableDef& advances() const { return book.ledger.advances; }
    Column<QString> partner() const { return book.ledger.of(advances(), book.ledger.partner); }
    template <class T>
    Column<T> of(Column<T> column) const {
        return book.ledger.of(advances(), column);
    }
};

Report periodAdvances(const AdvanceList& list, Session& session, const Criteria& criteria) {
    const trade::Ledger& ledger = list.book.ledger;
    const Column<QString> partner = list.partner();
    Query query =
        from(list.advances()).leftJoin(ledger.partners, ledger.partner == partner).alsoSelect({ledger.partnerName});
    if (list.namesAccounts)
        query = query.leftJoin(account::table, account::accno == list.of(preout::accno)).alsoSelect({account::accname});
    query = query.where(criteria.between(partner) && criteria.between(list.of(preout::datadate)) &&
                        criteria.listed(partner));
    const std::vector<ColumnDef> needs{partner,
                                       list.of(preout::datadate),
                                       list.of(preout::cashpay),
                                       list.of(preout::chkpay),
                                       list.of(preout::preamt),
                                       list.of(preout::exrate)};
    WorkTable advances =
        session.store.fetch(criteria.narrowed(query, needs)).widened({homeCash, homeCheques, homeTotal, writtenDate});
    // Of the system's amount decimals, whatever the decimals of totals are. A rate left at 0 counts as 1, as
    // everywhere else: an advance is money in any currency.
    const int places = session.settings[setting::amountDecimals];
    for (Row& advance : advances) {
        const Decimal rate = trade::rateOf(advance);
        advance.set(homeCash, (advance[preout::cashpay] * rate).rounded(places))
            .set(homeCheques, (advance[preout::chkpay] * rate).rounded(places))
            .set(homeTotal, (advance[preout::preamt] * rate).rounded(places));
    }
    if (list.byWrittenDate) {
        for (Row& advance : advances)
            advance.set(writtenDate, session.format(advance[preout::datadate]));
        advances.sort({writtenDate, partner});
    } else {
        advances.sort({list.of(preout::datadate), partner});
    }

    std::map<QString, Value> variables = decimalsOf(session);
    variables["cAmodec"] = places;
    const CollectionBook& book = list.book;
    variables.insert({{book.partnerVariable("lcB"), criteria[partner]},
                      {book.partnerVariable("lcE"), criteria.end(partner)},
                      {"lcBdayno", criteria[preout::datadate]},
                      {"lcEdayno", criteria.end(preout::datadate)},
                      {"nTotcash", advances.sum(homeCash)},
                      {"nTotchk", advances.sum(homeCheques)},
                      {"nTotamo", advances.sum(homeTotal)},
                      {book.listVariable(), typedList(criteria, partner)}});
    return {.rows = std::move(advances), .variables = std::move(variables)};
}

ReportKind periodAdvancesReport(const AdvanceList& list) {
    const CollectionBook& book = list.book;
    return {
        .caption = list.caption,
        .criteria = rows({
            {range(key(list.partner(), book.partnerRange, book.partner).tip(book.partnerTip))},
            {range(list.of(preout::datadate), list.period)},
            {book.partnerList(list.partner())},
        }),
        .layout = list.layout,
        .run = [&list](Session& session, const Criteria& criteria) { return periodAdvances(list, session, criteria); },
    };
}

} // namespace

void registerAdvances(FormRegistry& forms) {
    static const AdvanceList received{.book = receipts(),
                                      .caption = "期間預收明細表",
                                      .period = "收款期間 從",
                                      .layout = "rpdpreout",
                                      .namesAccounts = false,
                                      .byWrittenDate = true};
    static const AdvanceList paid{.book = payments(),
                                  .caption = "期間預付明細表",
                                  .period = "付款期間 從",
                                  .layout = "rpdprein",
                                  .namesAccounts = true,
                                  .byWrittenDate = false};
    forms.add("pdpreout", [] { return periodAdvancesReport(received); });
    forms.add("pdprein", [] { return periodAdvancesReport(paid); });
}

} // namespace qnvex::accounts
