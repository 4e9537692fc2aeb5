// 客戶基本資料卡列印: a card of each customer in a range, with its addresses, contacts, terms and credit.

#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/partners/partners.h"
#include "masterdata/references.h"
#include "schema/tables/ctm.h"

namespace qnvex::masterdata {
namespace {

constexpr auto terms = textColumn("terms", 40);

Report customerCards(Session& session, const Criteria& criteria) {
    WorkTable customers = session.store.fetch(
        from(ctm::table).where(criteria.range(ctm::ctmno) && criteria.range(ctm::salesno)).orderBy({ctm::ctmno}));
    customers = customers.widened({terms});
    constexpr int monthly = 2;
    for (Row& customer : customers) {
        if (customer[ctm::paytype] == 0 && customer[ctm::payday] == 0)
            continue;
        customer.set(terms, QString("%1 %2 天%3")
                                .arg(customer[ctm::paytype] == monthly ? "月結" : "貨到")
                                .arg(customer[ctm::payday])
                                .arg(customer[ctm::debtday] ? QString("，每月 %1 日結帳").arg(customer[ctm::debtday])
                                                            : QString()));
    }
    return {.rows = std::move(customers)};
}

ReportKind customerCardReport() {
    return {
        .caption = "客戶基本資料卡列印",
        .criteria = rows({
            {customerRange(ctm::ctmno)},
            {range(ctm::salesno, "業務代號 從", refer::salesperson)},
        }),
        .layout = "rppctmcard",
        .run = customerCards,
        .whenEmpty = {BoxKind::information, "無此資料"},
    };
}

} // namespace

void registerCustomerCards(FormRegistry& forms) {
    forms.add("pctmcard", customerCardReport);
}

} // namespace qnvex::masterdata
