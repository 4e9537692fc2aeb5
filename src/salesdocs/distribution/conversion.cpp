#include "core/lookup/lookup.h"
#include "core/numbering/numbering.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "salesdocs/distribution/distribution.h"
#include "salesdocs/orders/rules.h"
#include "schema/tables/ctm.h"
#include "schema/tables/doitemc.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/dorder.h"
#include "schema/tables/goods.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "trade/lines/line_defaults.h"
#include "trade/saving/save.h"

#include <map>

namespace qnvex::salesdocs {
namespace {

using trade::Document;

/// The choice of the default tax type that leaves it to the customer.
constexpr int taxTypeOfCustomer = 3;

/// The orders as the order form saves them, but that the distribution, which a new order of the form never has, is
/// written by this conversion.
trade::DocumentKind ordersMade() {
    trade::DocumentKind kind = customerOrder();
    std::erase_if(kind.foreign.owned, [](const ColumnDef& column) { return column.name == salc::dono.name; });
    kind.logging = trade::Logging::none;
    return kind;
}

/// A customer's allotments not yet made into an order, as the store holds them now, and the customer's own number
/// for them.
struct Pending {
    QString customer;
    std::vector<Row> allotments;
    QString customersNumber = {};
};

std::vector<Pending> pendingOf(Store& store, const QString& distribution) {
    std::vector<Pending> pending;
    for (const Row& allotment :
         store.fetch(from(doitemg::table)
                         .where(doitemg::dono == distribution && doitemg::salcno == QString() && doitemg::tradeqty > 0)
                         .orderBy({doitemg::line_no, rowId(doitemg::table)}))) {
        auto of = std::ranges::find(pending, allotment[doitemg::ctmno], &Pending::customer);
        if (of == pending.end())
            of = pending.insert(pending.end(), Pending{allotment[doitemg::ctmno]});
        of->allotments.push_back(allotment);
    }
    for (const Row& customer : store.fetch(from(doitemc::table).where(doitemc::dono == distribution)))
        if (const auto of = std::ranges::find(pending, customer[doitemc::ctmno], &Pending::customer);
            of != pending.end() && of->customersNumber.isEmpty())
            of->customersNumber = customer[doitemc::dono2];
    return pending;
}

/// The order of one customer's allotments, as the order form would have it before its save: the customer's terms,
/// salesperson and tax type, the distribution's project and salesperson, and a line for each allotment at its
/// price, discount and due date.
Document orderOf(Session& session, const Row& distribution, const Pending& pending) {
    const Row customer = session.store.firstOrBlank(from(ctm::table).where(ctm::ctmno == pending.customer));
    const int choice = session.settings[setting::defaultTaxType];
    const int taxmark = choice < taxTypeOfCustomer    ? choice + 1
                        : customer[ctm::taxmark] != 0 ? int(customer[ctm::taxmark])
                                                      : 1;
    const QString salesperson =
        distribution[dorder::salesno].isEmpty() ? customer[ctm::salesno] : distribution[dorder::salesno];
    Row header(salc::table);
    header.set(salc::ctmno, pending.customer)
        .set(salc::datadate, session.today())
        .set(salc::dono, distribution[dorder::dono])
        .set(salc::ctmpo, pending.customersNumber)
        .set(salc::caseno, distribution[dorder::caseno])
        .set(salc::salesno, salesperson)
        .set(salc::deptno, customer[ctm::deptno])
        .set(salc::addresss, customer[ctm::addresss])
        .set(salc::taxmark, taxmark)
        .set(salc::curtype, session.settings[setting::homeCurrency])
        .set(salc::exrate, 1);
    Document order{.header = header};
    const int priceDecimals = session.decimals().price;
    for (const Row& allotment : pending.allotments) {
        const QString goods = allotment[doitemg::goodno];
        const Row item = session.store.firstOrBlank(
            from(goods::table).select({goods::unit, goods::packing}).where(goods::goodno == goods));
        const Decimal listed = allotment[doitemg::saleprice2], rate = allotment[doitemg::discrate];
        order.lines.push_back(
            Row(sitem::table)
                .set(sitem::goodno, goods)
                .set(sitem::tradeqty, allotment[doitemg::tradeqty])
                .set(sitem::saleprice2, listed)
                .set(sitem::discrate, rate)
                .set(sitem::saleprice, rate.isZero() ? listed : trade::discountedPrice(allotment, priceDecimals))
                .set(sitem::shipdate, allotment[doitemg::shipdate])
                .set(sitem::unit, item[goods::unit])
                .set(sitem::packing, item[goods::packing]));
    }
    return order;
}

} // namespace

QStringList convert(Session& session, const QString& number) {
    if (Numbering(session, Numbered::order).mode() == NumberMode::typed)
        throw Refusal("使用此功能，訂單單號必須為流水號");
    const trade::DocumentKind kind = ordersMade();
    Store& store = session.store;
    QStringList orders;
    try {
        // Read again inside the transaction: an allotment that another workstation made into an order since the form
        // showed it is seen as converted, and one that it changed is taken as it now stands.
        Transaction transaction(store);
        const auto distribution = store.first(from(dorder::table).where(dorder::dono == number));
        if (!distribution)
            throw trade::deletedMeanwhile(number);
        for (const Pending& pending : pendingOf(store, number)) {
            const Document order = trade::save(session, kind, orderOf(session, *distribution, pending));
            const QString made = order.header[salc::salcno];
            std::vector<Value> ids;
            for (const Row& allotment : pending.allotments)
                ids.push_back(allotment.id());
            store.update(doitemg::table, {{doitemg::salcno, made}}, oneOf(rowId(doitemg::table), ids));
            orders << made;
        }
        if (orders.isEmpty())
            throw Refusal("此配貨單已無未轉訂單的配貨明細", BoxKind::stop);
        transaction.commit();
    } catch (const Refusal&) {
        throw;
    } catch (const Error& error) {
        throw saveFailed(error);
    }
    return orders;
}

} // namespace qnvex::salesdocs
