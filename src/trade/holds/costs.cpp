// Cost sheets: the receiving slips that a cost sheet prices, and the customs brokers that it names.

#include "trade/holds/families.h"

#include "schema/tables/hinp.h"
#include "schema/tables/incost.h"
#include "schema/tables/incosti.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/supg.h"
#include "trade/document/refusals.h"

#include <set>

namespace qnvex::trade::holds {
namespace {

/// What came in of the goods under the bill of lading on the receiving slip: the quantity and the amount at the price
/// paid, which a cost sheet spreads its charges over.
std::pair<Decimal, Decimal> receivedUnder(const Document& slip, const QString& lading, const QString& goods) {
    std::pair<Decimal, Decimal> received;
    for (const Row& line : slip.lines)
        if (line[ipitem::sgateno] == lading && line[ipitem::goodno] == goods) {
            received.first += line[ipitem::tradeqty];
            received.second += line[ipitem::tradeqty] * line[ipitem::saleprice];
        }
    return received;
}

} // namespace

/// The month-end prices each receiving line under a cost sheet's bill of lading by the sheet's line of its goods: the
/// slips keep the bill of lading and, of each goods on the sheet, what came in and what it cost.
void addLandedCosts(std::vector<Hold>& holds) {
    holds.push_back({.held = &inp::table,
                     .heldNumber = inp::sgateno,
                     .heldCaption = "進貨單",
                     .holder = &incosti::table,
                     .names = incosti::sgateno,
                     .holderNumber = incosti::sgateno,
                     .holderCaption = "成本分攤單",
                     .how = "分攤成本",
                     .only = incosti::sgateno != QString(),
                     .misfit =
                         [](Store&, const Row& costed, const Document& draft, const Document& stored) {
                             if (draft.header[inp::sgateno].trimmed() != stored.header[inp::sgateno].trimmed())
                                 return QString(refusals::unchangeable).arg("提單單號");
                             const QString lading = costed[incosti::sgateno], goods = costed[incosti::goodno];
                             return receivedUnder(draft, lading, goods) == receivedUnder(stored, lading, goods)
                                        ? QString()
                                        : QString("貨品代號:%1 數量及金額不可變更").arg(goods.trimmed());
                         },
                     // A slip that comes under a costed bill of lading would take the landed cost of charges spread
                     // over the others.
                     .joining =
                         [](Store&, const Row& costed, const Document& draft) {
                             const QString lading = costed[incosti::sgateno], goods = costed[incosti::goodno];
                             return receivedUnder(draft, lading, goods) == std::pair<Decimal, Decimal>()
                                        ? QString()
                                        : QString("提單單號 %1 已分攤成本,貨品代號:%2 不可再加入,請先刪除其成本分攤單")
                                              .arg(lading.trimmed(), goods.trimmed());
                         },
                     .carriedForward = &hinp::table,
                     .carriedWithout = true});
}

/// A customs broker is a master row that import cost sheets name: a broker that one names stays.
void addBrokers(std::vector<Hold>& holds) {
    holds.push_back({.held = &supg::table,
                     .heldNumber = supg::supno,
                     .heldCaption = "報關行",
                     .holder = &incost::table,
                     .names = incost::supno,
                     .holderNumber = incost::sgateno,
                     .holderCaption = "成本分攤單",
                     .how = "使用"});
}

} // namespace qnvex::trade::holds
