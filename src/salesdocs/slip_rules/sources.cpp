// Where a slip's lines and prices come from.

#include "core/lookup/lookup.h"
#include "core/output/criteria.h"
#include "salesdocs/slip_rules/rules.h"
#include "schema/tables/bitem.h"
#include "schema/tables/bom.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "trade/lines/line_defaults.h"
#include "trade/prices/price_rule.h"

namespace qnvex::salesdocs {
namespace {

/// The first tier also serves what lies below its threshold.
Decimal progressiveAmount(const WorkTable& tiers, Decimal quantity) {
    // Works from the highest tier down, so the tiers must come in ascending maxqty, which here is
    // where a tier begins. With tiers at 10 and 100 and a quantity of 150, the second tier takes
    // 50 and the first takes the remaining 100.
    Decimal amount;
    for (int index = tiers.size() - 1; index >= 0; --index) {
        const Row& tier = tiers[index];
        // The clamp to zero lets a tier that the quantity doesn't reach add nothing. The first
        // tier subtracts no threshold, so nothing is left unpriced.
        const Decimal part = std::max(quantity - (index == 0 ? Decimal() : tier[cgitem::maxqty]), Decimal());
        // corate is a percentage: 50 units at 10 with a corate of 90 add 450.
        amount += part * tier[cgitem::saleprice2] * tier[cgitem::corate] * 0.01_d;
        quantity -= part;
    }
    return amount;
}

} // namespace

// shipqty and sshipqty stay as they were, so a second call on the same row would subtract the
// shipment again. Rows from openOrderLines have already been through this.
void leaveUnshipped(Row& ordered, const Decimals& decimals) {
    ordered.add(sitem::tradeqty, -ordered[sitem::shipqty]).add(sitem::subqty, -ordered[sitem::sshipqty]);
    const Decimal quantity = ordered[sitem::tradeqty], content = ordered[sitem::wqtyscale];
    // A content of 0 means that there is no larger unit, and the count is then the quantity
    // itself. With 100 ordered, 40 shipped and a content of 12, 60 are left, which makes 5.
    const Decimal count = content == 0 ? quantity : (quantity / content).rounded(decimals.quantity);
    ordered.set(sitem::wtradeqty, count);
    // Derived from the rounded count, so that count times price stays close to the line's amount:
    // 60 at 2 over a count of 5 gives 24. A count that is 0, or rounds to it, gets a price of 0
    // instead of a division by zero.
    ordered.set(sitem::wsaleprice,
                count == 0 ? Decimal() : (quantity * ordered[sitem::saleprice] / count).rounded(decimals.price));
}

WorkTable openOrderLines(const Session& session, const Condition& which, std::vector<SortKey> order) {
    using namespace sitem;
    // The left join keeps order lines that have no matching header. The selection has to include
    // the columns that leaveUnshipped reads, and the quantity test runs on the stored figures,
    // before they are reduced.
    WorkTable lines = session.store.fetch(
        from(table)
            .leftJoin(salc::table, salc::salcno == salcno)
            .select({salcno,   datadate, ctmno,     goodno,    shipdate, tradeqty,   shipqty,  saleprice, saleprice2,
                     discrate, curtype,  cost,      pquan1,    pquan2,   pqty1,      pqty2,    pqty4,     punit1,
                     punit2,   unit,     rem,       rem1,      gnote1,   gnote2,     gnote3,   gnote4,    gnote5,
                     gnote15,  wunit,    wtradeqty, wqtyscale, subqty,   wsaleprice, sshipqty, sqtyscale, salc::caseno})
            .where(which && tradeqty > shipqty && session.user.groups.admitting(dtgno))
            .orderBy(std::move(order)));
    for (const Decimals decimals = session.decimals(); Row & line : lines)
        leaveUnshipped(line, decimals);
    return lines;
}

WorkTable recentSales(Store& store, const QString& customer, const QString& goodno) {
    // The same query serves the current and the carried-forward table, so both give the same
    // columns and can be appended.
    const auto salesIn = [&](const TableDef& lines) {
        return store.fetch(from(lines, "opitem")
                               .select({opitem::tradeno, opitem::tradedate, opitem::ctmno, opitem::saleprice,
                                        opitem::tradeqty, opitem::rem, opitem::saleprice2, opitem::discrate})
                               .where(opitem::ctmno == customer && opitem::goodno == goodno)
                               .orderBy({opitem::tradedate})
                               .reversed());
    };
    WorkTable sales = salesIn(opitem::table);
    sales.append(salesIn(filedIn(opitem::table, Filed::carriedForward)));
    // The two results are each in date order, but put end to end they are not, so the whole is
    // sorted again.
    sales.sort({descending(opitem::tradedate)});
    return sales;
}

WorkTable componentsOf(Store& store, const QString& product, const Decimal& quantity) {
    // The parts' quantities are stated for a batch of stdqty. A part with a bomqty of 3 in a batch
    // of 10 comes to 6 for 20 products. A batch of 0 counts as 1, and the result is not rounded.
    const Decimal batch = getfldname(store, bom::stdqty, bom::prodno, product);
    WorkTable lines({opitem::goodno, opitem::tradeqty});
    for (const Row& part : store.fetch(rowsWith({{bitem::prodno, product}}).orderBy({bitem::line_no})))
        lines.append(part).set(opitem::tradeqty, part[bitem::bomqty] * quantity / (batch == 0 ? 1 : batch));
    return lines;
}

Decimal getunpay(Store& store, const QString& customer) {
    const Term unpaid = outp::tamount - outp::moneypay - outp::discount;
    // Converted row by row before summing, since slips may have different rates. A rate of 0
    // counts as 1.
    const Term atHome = unpaid * sql::choose(outp::exrate == 0, 1, outp::exrate);
    // The sum comes back under the name tamount. A sum without grouping yields one row even for a
    // customer without slips, which is what the dereference relies on.
    return (
        *store.first(rowsWith({{outp::ctmno, customer}}).select({{outp::tamount, sql::sum(atHome)}})))[outp::tamount];
}

void udf_cgprice(const Session& session, const Row& agreement, std::span<Row> lines) {
    constexpr int progressive = 3;
    const QString customer = agreement[ctmgood::ctmno];
    // Points into the caller's lines, so the second pass changes them in place. Two passes are
    // needed because the whole quantity must be known before a line can be priced.
    std::vector<std::pair<Row*, WorkTable>> tiered;
    Decimal whole;
    for (Row& line : lines) {
        // The ascending order is what progressiveAmount depends on.
        WorkTable tiers = session.store.fetch(
            rowsWith({{cgitem::ctmno, customer}, {cgitem::goodno, line[opitem::goodno]}}).orderBy({cgitem::maxqty}));
        // Lines left out here neither count toward the least order nor get a new price. The
        // quantity test also keeps zero out of the division below.
        if (trade::hasGoods(line) && line[opitem::tradeqty] > 0 && !tiers.empty()) {
            whole += line[opitem::tradeqty];
            tiered.emplace_back(&line, std::move(tiers));
        }
    }
    // Below the least order the lines keep the prices they came with.
    if (whole < agreement[ctmgood::chkqty])
        return;
    for (const auto& [line, tiers] : tiered) {
        const Decimal quantity = (*line)[opitem::tradeqty];
        // Written in both modes; the progressive mode then replaces the price. Lines of 30 and 80
        // are both looked up at 110.
        trade::tierPriceOf(session, {customer, (*line)[opitem::goodno]}, whole).writeTo(*line);
        if (agreement[ctmgood::setmode] == progressive) {
            // The blended price of one unit: tiers that add up to 1450 for 150 units give 9.67 at
            // two decimals.
            line->set(opitem::saleprice,
                      (progressiveAmount(tiers, quantity) / quantity).rounded(session.decimals().price));
            // The discount written with the tier price no longer fits the blended one, so it is
            // derived again from the new price.
            trade::deriveDiscount(*line);
        }
    }
}

} // namespace qnvex::salesdocs
