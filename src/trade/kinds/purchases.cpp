// Buying: the receiving slips, the returns, the purchase orders, the requisitions and the requirements.

#include "core/numbering/numbering.h"
#include "core/settings/system.h"
#include "schema/tables/case.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/poitem.h"
#include "schema/tables/prepo.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/require.h"
#include "trade/amounts/totals.h"
#include "trade/kinds/common.h"
#include "trade/posting/policies.h"

namespace qnvex::trade::kinds {
namespace {

/// A purchase order's total in home currency is what its project has spent on purchases.
void chargeProject(Session& session, Document& order, Direction direction) {
    const Row& header = order.header;
    // An order that names no project charges none, and leaving here spares the store an update.
    if (header[po::caseno].isEmpty())
        return;
    // The product is rounded before `direction` multiplies it, so opposite directions move
    // `buduse2` by the same amount as long as the total, the rate and the setting stay as they
    // were. A total of 100.50 at a rate of 31.25 comes to 3140.625, which at 0 decimals charges
    // 3141.
    const Decimal charged = (header[po::tamount] * rateOf(header)).rounded(session.settings[setting::amountDecimals]);
    // The row is picked by the smallest id among those that carry the code: of ids 4 and 9, only 4
    // is charged. Where no project has the code, the smallest id is null, which equals nothing, so
    // no row changes and the order is still accepted here.
    const auto id = rowId(case_::table);
    // Only the first project of a code counts, as with every other key.
    session.store.update(
        case_::table, {{case_::buduse2, case_::buduse2 + direction * charged}},
        id == firstOf(from(case_::table).select({{id, sql::min(id)}}).where(case_::caseno == header[po::caseno])));
}

} // namespace

DocumentKind receiving() {
    // The initializers have to stand in the order in which `DocumentKind` declares its fields, or
    // this does not compile; a field that is left out takes its default.
    return {.caption = "廠商進貨資料管理系統",
            .documentName = "進貨單",
            .table = &inp::table,
            .number = inp::tradeno,
            .date = inp::tradedate,
            .partner = supplierIn(inp::supno),
            .numbering = Numbered::receiving,
            .foreign = settledBy({}),
            .keepsBalance = true,
            .projectFollowsNumber = &setting::receivingProjectFollowsNumber,
            .lines = {.table = &ipitem::table,
                      .copied = {inp::tradedate, inp::supno, inp::curtype, inp::exrate, inp::sgateno},
                      .identity = {ipitem::goodno, ipitem::lotno},
                      .renumbered = true,
                      .posting = policies::receiving()},
            .logging = Logging::standard,
            .totals = totalsWithHomeCurrency};
}

// Built from a fresh receiving() on each call, so a change there reaches this form too, except
// where simplified() replaces it.
DocumentKind simpleReceiving() {
    return simplified(receiving());
}

// Differs from receiving() in more than its tables: it sets neither `keepsBalance`, `renumbered`
// nor `logging`, names `paymark` among the settlement's columns, and runs markUnsettled() as its
// `prepare`. Its lines carry the header's `pono`.
DocumentKind purchaseReturn() {
    return {.caption = "廠商進貨退出資料管理系統",
            .documentName = "退貨單",
            .table = &inpback::table,
            .number = inpback::tradeno,
            .date = inpback::tradedate,
            .partner = supplierIn(inpback::supno),
            .numbering = Numbered::purchaseReturn,
            .foreign = settledBy({inpback::paymark}),
            .projectFollowsNumber = &setting::purchaseReturnProjectFollowsNumber,
            .lines = {.table = &ibitem::table,
                      .copied = {inpback::tradedate, inpback::supno, inpback::pono, inpback::curtype, inpback::exrate},
                      .identity = {ibitem::goodno, ibitem::lotno},
                      .posting = policies::purchaseReturn()},
            .prepare = markUnsettled,
            .totals = totalsWithHomeCurrency};
}

DocumentKind simplePurchaseReturn() {
    return simplified(purchaseReturn());
}

// The one kind here with `effects`: chargeProject() keeps the project's spending in step with the
// order. Its lines are identified by goods and ship date together, so the same goods due on two
// dates count as two. It is exempt from the closing date, as are the requisition and the
// requirement below.
DocumentKind purchaseOrder() {
    return {.caption = "廠商採購管理系統",
            .documentName = "採購單",
            .table = &po::table,
            .number = po::pono,
            .date = po::datadate,
            .partner = supplierIn(po::supno),
            .numbering = Numbered::purchaseOrder,
            .obeysClosingDate = false,
            .foreign = {{po::moneypay, po::unpay, po::clspremark}},
            .lines = {.table = &pitem::table,
                      .copied = {po::datadate, po::supno, po::curtype, po::exrate},
                      .foreign = {{pitem::shipqty, pitem::smopqty, pitem::lastin}},
                      .identity = {pitem::goodno, pitem::shipdate},
                      .lastNumber = po::imaxno,
                      .posting = policies::purchaseOrder()},
            .logging = Logging::standard,
            .totals = plainTotals,
            .effects = chargeProject};
}

// It has no `posting`, which is why saving it moves no counter, and `savesEmpty` lets it through
// without supplier or lines.
DocumentKind requisition() {
    return {.caption = "請購管理系統",
            .documentName = "請購單",
            .table = &prepo::table,
            .number = prepo::prepono,
            .date = prepo::datadate,
            .partner = supplierIn(prepo::supno),
            .savesEmpty = true,
            .numbering = Numbered::requisition,
            .obeysClosingDate = false,
            .lines = {.table = &poitem::table,
                      .copied = {prepo::datadate, prepo::supno, prepo::salcno, prepo::curtype, prepo::exrate},
                      // What a purchase order received of a line; no form writes it into a requisition.
                      .foreign = {{poitem::shipqty, poitem::clsmark}},
                      .identity = {poitem::goodno, poitem::shipdate},
                      .lastNumber = prepo::imaxno},
            .totals = plainTotals,
            .eraseQuestion = "是否確定刪除?"};
}

// Names no partner and computes no totals. Unlike a requisition it does post, and a line without
// goods is not kept. Its `imaxno` serves as `lastId`, where the orders and requisitions use theirs
// as `lastNumber`.
DocumentKind requirement() {
    return {.caption = "採購需求計算系統",
            .documentName = "需求單",
            .table = &require::table,
            .number = require::reqno,
            .date = require::datadate,
            .numbering = Numbered::requirement,
            .obeysClosingDate = false,
            .lines = {.table = &reqitem::table,
                      .keeps = hasGoods,
                      .lastId = require::imaxno,
                      .posting = policies::requirement()}};
}

} // namespace qnvex::trade::kinds
