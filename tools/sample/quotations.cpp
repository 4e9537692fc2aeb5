/*
 * Builds trade documents from master rows and stores them through trade::save: a quotation first,
 * then the customer order that follows from it. `order` works from a document such as `quote`
 * returns and writes its number into the new header, so the quotation has to be stored first. Both
 * start from copies of the rows in the constant pads, which also give the kind to save under.
 */
#include "sample/quotations.h"

#include "masterdata/goods/records.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/qitem.h"
#include "schema/tables/quot.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "trade/saving/save.h"

namespace qnvex::sample {

trade::Document OrderDesk::quote(const Customer& customer, const std::vector<Asked>& asked, Date date) {
    trade::Document draft{headerFor(session_, quotation_, customer.record, date, customer.warehouse)};
    draft.header.set(quot::payment, "月結30天").set(quot::vaidity, "報價日起30天內有效");
    for (const auto& [article, quantity] : asked) {
        // `article` is a position in masters_.articles, not a goods code, so it must lie within
        // that list.
        const Row& goods = masters_.articles[article].record;
        // As the form fills a line in: the goods' cost as it stands, and the least that the customer may be quoted.
        const QString code = goods[goods::goodno];
        // The list price comes from the row held in masters_, but the cost is looked up in the
        // store on each call.
        draft.lines.push_back(
            lineFor(quotation_, goods, quantity, goods[goods::listprice], customer.record[ctm::discrate])
                .set(qitem::cost, masterdata::storedGoods(session_.store, code)[goods::cost])
                .set(qitem::limitprice,
                     salesdocs::lowestPriceOf(session_.store, session_.settings, customer.record[ctm::ctmno], code)));
    }
    return trade::save(session_, quotation_.kind, draft);
}

trade::Document OrderDesk::order(const trade::Document& quotation, Date date, Date due) {
    const Row& quoted = quotation.header;
    // Only the columns named here carry over. The order gets its own date, and quotno leads back
    // to the quotation.
    trade::Document draft{Row(order_.header)
                              .copyFrom(quoted, {quot::ctmno, quot::salesno, quot::curtype, quot::exrate, quot::payment,
                                                 quot::taxmark, quot::rem, quot::addresss, quot::dtgno})
                              .set(salc::quotno, quoted[quot::quotno])
                              .set(salc::datadate, date)};
    for (const Row& line : quotation.lines) {
        Row& ordered = draft.lines.emplace_back(order_.line);
        // Prices and discount are copied as quoted, not worked out afresh, so the order keeps what
        // the customer accepted.
        ordered.copyFrom(line, {qitem::goodno, qitem::tradeqty, qitem::saleprice, qitem::saleprice2, qitem::discrate,
                                qitem::unit, qitem::punit1, qitem::pquan1, qitem::pqty1, qitem::pqty4, qitem::cost,
                                qitem::line_no});
        ordered.set(sitem::shipdate, due);
    }
    return trade::save(session_, order_.kind, draft);
}

} // namespace qnvex::sample
