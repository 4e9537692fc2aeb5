#include "salesdocs/distribution/distribution.h"

#include "core/session/refusal.h"
#include "schema/tables/doitem.h"
#include "schema/tables/doitemc.h"
#include "schema/tables/doitemg.h"

#include <map>

namespace qnvex::salesdocs {
namespace {

using trade::Document;

bool isConverted(const Row& allotment) {
    return !allotment[doitemg::salcno].isEmpty();
}

/// Shares of the quantity by weight, each in whole steps of the decimals; what the steps leave goes one step at a time
/// to the largest remainders, the first of equal ones first.
std::vector<Decimal> shares(const Decimal& quantity, const std::vector<Decimal>& weights, int decimals) {
    Decimal total;
    for (const Decimal& weight : weights)
        total += weight;
    std::vector<Decimal> shared(weights.size());
    if (total.isZero() || quantity <= 0)
        return shared;
    const Decimal step = Decimal::scaled(1, decimals);
    std::vector<std::pair<Decimal, size_t>> remainders;
    Decimal given;
    for (size_t index = 0; index < weights.size(); ++index) {
        const Decimal exact = quantity * weights[index] / total;
        shared[index] = (exact / step).floor() * step;
        given += shared[index];
        remainders.emplace_back(exact - shared[index], index);
    }
    std::ranges::stable_sort(remainders, std::greater{}, &std::pair<Decimal, size_t>::first);
    for (size_t at = 0; given + step <= quantity && at < remainders.size(); ++at) {
        shared[remainders[at].second] += step;
        given += step;
    }
    return shared;
}

/// The allotment of the goods to the customer, made where the draft has none.
Row& allotmentOf(Document& draft, const QString& customer, const QString& goods) {
    const auto found = std::ranges::find_if(draft.extraLines, [&](const Row& line) {
        return line[doitemg::ctmno] == customer && line[doitemg::goodno] == goods;
    });
    if (found != draft.extraLines.end())
        return *found;
    return draft.extraLines.emplace_back(Row(doitemg::table).set(doitemg::ctmno, customer).set(doitemg::goodno, goods));
}

QStringList customersOf(const Document& draft) {
    QStringList customers;
    for (const Row& line : draft.cheques)
        if (!line[doitemc::ctmno].isEmpty() && !customers.contains(line[doitemc::ctmno]))
            customers << line[doitemc::ctmno];
    if (customers.isEmpty())
        throw Refusal("請先輸入配貨客戶", BoxKind::stop);
    return customers;
}

/// Gives each goods line's quantity, less what was made into orders, to the customers whose allotment is still free,
/// by their weights.
void share(const Session& session, Document& draft, const QStringList& customers, const std::vector<Decimal>& weights) {
    const int decimals = session.decimals().quantity;
    for (const Row& goodsLine : std::vector<Row>(draft.lines)) {
        const QString goods = goodsLine[doitem::goodno];
        if (goods.isEmpty())
            continue;
        Decimal left = goodsLine[doitem::doqty];
        std::vector<Decimal> free;
        QStringList taking;
        for (qsizetype index = 0; index < customers.size(); ++index) {
            const auto converted = std::ranges::find_if(draft.extraLines, [&](const Row& line) {
                return line[doitemg::ctmno] == customers[index] && line[doitemg::goodno] == goods && isConverted(line);
            });
            if (converted != draft.extraLines.end()) {
                left -= (*converted)[doitemg::tradeqty];
                continue;
            }
            taking << customers[index];
            free.push_back(weights[index]);
        }
        // Whole goods are shared out whole, as bottles are; a quantity in parts, in steps of the decimals.
        const std::vector<Decimal> given = shares(left, free, left == left.floor() ? 0 : decimals);
        for (qsizetype index = 0; index < taking.size(); ++index) {
            const bool allotted = std::ranges::any_of(draft.extraLines, [&](const Row& line) {
                return line[doitemg::ctmno] == taking[index] && line[doitemg::goodno] == goods;
            });
            if (given[index].isZero() && !allotted)
                continue;
            allotmentOf(draft, taking[index], goods).set(doitemg::tradeqty, given[index]);
        }
    }
    // The grid shows them by goods, in the order of the goods lines, then of the customers.
    std::map<QString, int> goodsOrder, customerOrder;
    for (const Row& line : draft.lines)
        goodsOrder.emplace(line[doitem::goodno], int(goodsOrder.size()));
    for (const QString& customer : customers)
        customerOrder.emplace(customer, int(customerOrder.size()));
    std::ranges::stable_sort(draft.extraLines, {}, [&](const Row& line) {
        return std::pair(goodsOrder.contains(line[doitemg::goodno]) ? goodsOrder[line[doitemg::goodno]] : INT_MAX,
                         customerOrder.contains(line[doitemg::ctmno]) ? customerOrder[line[doitemg::ctmno]] : INT_MAX);
    });
}

} // namespace

Decimal allottedOf(const Document& draft, const QString& goods) {
    Decimal allotted;
    for (const Row& line : draft.extraLines)
        if (line[doitemg::goodno] == goods)
            allotted += line[doitemg::tradeqty];
    return allotted;
}

void shareEvenly(const Session& session, Document& draft) {
    const QStringList customers = customersOf(draft);
    share(session, draft, customers, std::vector<Decimal>(customers.size(), Decimal(1)));
}

void shareInProportion(const Session& session, Document& draft) {
    const QStringList customers = customersOf(draft);
    std::vector<Decimal> weights(customers.size());
    bool any = false;
    for (const Row& line : draft.extraLines)
        if (const qsizetype at = customers.indexOf(line[doitemg::ctmno]);
            at >= 0 && !isConverted(line) && line[doitemg::tradeqty] > 0) {
            weights[at] += line[doitemg::tradeqty];
            any = true;
        }
    if (!any)
        throw Refusal("請先於配貨明細輸入各客戶的配貨數量作為比例", BoxKind::stop);
    share(session, draft, customers, weights);
}

} // namespace qnvex::salesdocs
