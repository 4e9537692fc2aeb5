#include "stockdocs/lending_reports/lending_summary.h"

#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/outp.h"
#include "schema/tables/retbor.h"

namespace qnvex::stockdocs {

QString lendingSummary(Session& session, const QString& customer) {
    const Decimals decimals = session.decimals();
    Store& store = session.store;
    // Each line and each slip is rounded before it is added, as it was printed.
    const Row lent =
        store.firstOrBlank(from(britem::table)
                               .select({{britem::tradeqty, sql::sum(sql::round(britem::tradeqty, decimals.quantity))},
                                        {britem::retqty, sql::sum(sql::round(britem::retqty, decimals.quantity))}})
                               .where(britem::ctmno == customer));
    const Date lentOn = store.firstOrBlank(from(borrow::table)
                                               .select({{borrow::tradedate, sql::max(borrow::tradedate)}})
                                               .where(borrow::ctmno == customer))[borrow::tradedate];
    const Date returnedOn = store.firstOrBlank(from(retbor::table)
                                                   .select({{retbor::pretdate, sql::max(retbor::pretdate)}})
                                                   .where(retbor::ctmno == customer))[retbor::pretdate];
    const Term open = sql::round(outp::tamount - outp::moneypay - outp::discount, decimals.amount);
    const Decimal unpaid = store.firstOrBlank(
        from(outp::table).select({{outp::unpay, sql::sum(open)}}).where(outp::ctmno == customer))[outp::unpay];
    const Decimal out = lent[britem::tradeqty], back = lent[britem::retqty];
    const auto quantity = [&](const Decimal& number) { return number.toFixed(decimals.quantity); };
    return quantity(out) + u'-' + quantity(back) + u'=' + quantity(out - back) + "  最近借貨日：" +
           session.format(lentOn) + "  最近還貨日：" + session.format(returnedOn) + "  目前未收：" +
           unpaid.toFixed(decimals.amount);
}

} // namespace qnvex::stockdocs
