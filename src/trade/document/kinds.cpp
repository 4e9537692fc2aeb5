#include "trade/document/kinds.h"

#include "core/calendar/accounts_month.h"
#include "core/numbering/numbering.h"
#include "core/session/refusal.h"
#include "core/settings/modules.h"
#include "core/settings/system.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cabitembl.h"
#include "schema/tables/case.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/gcacc.h"
#include "schema/tables/gcacc1.h"
#include "schema/tables/gcacc2.h"
#include "schema/tables/gcacc3.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/poitem.h"
#include "schema/tables/prepo.h"
#include "schema/tables/qitem.h"
#include "schema/tables/qitem2.h"
#include "schema/tables/quot.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/require.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "schema/tables/zb_dsitem.h"
#include "schema/tables/zb_dsorder.h"
#include "trade/amounts/commission.h"
#include "trade/amounts/consignment.h"
#include "trade/amounts/totals.h"
#include "trade/document/save.h"
#include "trade/invoices/invoices.h"
#include "trade/movements/counter_stock.h"
#include "trade/posting/policies.h"
#include "trade/posting/stock_checks.h"
#include "trade/settlement/settlement.h"

// Selling and buying. The documents of the warehouse are in stock_kinds.cpp.

namespace qnvex::trade::kinds {
namespace {

/// What receipts, payments, invoices and vouchers write. All four slip tables use the same names.
ForeignColumns settledBy(std::vector<ColumnDef> alsoShared) {
    alsoShared.insert(alsoShared.end(), {outp::recpno, outp::accno});
    return {{outp::moneypay, outp::discount, outp::tpay, outp::tdis, outp::unpay, outp::clsmark}, alsoShared};
}

/// A number typed on a slip is one that nothing else holds; the one it keeps is its own.
void refuseTakenInvoiceNumber(Session& session, const Document& slip, const Document* stored) {
    if (!stored || slip.header[outp::recpno].trimmed() != stored->header[outp::recpno].trimmed())
        invoices::refuseNumberOfAnother(session.store, slip.header);
}

/// A slip's commission shared as the customer's agreement stands inside the transaction.
auto completeSale(AmountDecimals decimals) {
    return [decimals](Session& session, Document& slip, const Document* stored) {
        shareCommission(session.store, slip.header, stored ? &stored->header : nullptr,
                        amountDecimals(session, decimals, slip.header));
    };
}

/// A return is not yet offset until a write-off takes it, whatever way it was made.
void markUnsettled(Session&, Document& returned) {
    if (returned.header[outback::paymark] == 0)
        returned.header.set(outback::paymark, 1);
}

/// A layout without a lot cell still keeps the lots up: its lines move the blank lot, or take from the lots that hold
/// their goods.
DocumentKind simplified(DocumentKind kind, PostedMarks leftOut = {}) {
    kind.projectFollowsNumber = nullptr;
    kind.lines.renumbered = kind.extraLines.renumbered = false;
    kind.lines.posting->leftOut = leftOut;
    kind.lines.posting->choosesLot = true;
    kind.logging = Logging::none;
    return kind;
}

/// A purchase order's total in home currency is what its project has spent on purchases.
void chargeProject(Session& session, Document& order, Direction direction) {
    const Row& header = order.header;
    if (header[po::caseno].isEmpty())
        return;
    const Decimal charged = (header[po::tamount] * rateOf(header)).rounded(session.settings[setting::amountDecimals]);
    const auto id = rowId(case_::table);
    // Only the first project of a code counts, as with every other key.
    session.store.update(
        case_::table, {{case_::buduse2, case_::buduse2 + direction * charged}},
        id == firstOf(from(case_::table).select({{id, sql::min(id)}}).where(case_::caseno == header[po::caseno])));
}

void setShortageChecks(DocumentKind& kind, const std::vector<StockLevel>& levels) {
    kind.checks = [kind, levels](Session& session, const Document& draft, const Document* stored) {
        for (const StockLevel level : levels)
            checkShortage(session, kind, draft, stored, level);
    };
}

/// A slip made from a counter sale or a counter check is changed and removed only with what made it.
void keepConsignmentSlips(DocumentKind& kind) {
    kind.checks = [others = kind.checks](Session& session, const Document& draft, const Document* stored) {
        if (stored)
            refuseConsignmentSlip(stored->header, "修改");
        others(session, draft, stored);
    };
    kind.eraseChecks = [](Session&, const Document& stored) { refuseConsignmentSlip(stored.header, "刪除"); };
}

/// The sales slip that a counter sale makes, changes and removes with itself: it moves no stock, since the goods left
/// the warehouse when they were placed, so it has no shortage to check; it takes the customer's credit as every slip.
DocumentKind counterSaleSlip() {
    DocumentKind kind = salesSlip();
    kind.checks = {};
    kind.eraseChecks = {};
    kind.effects = [](Session& session, Document& slip, Direction direction) {
        useCredit(session.store, slip.header[outp::ctmno], direction * creditTakenBy(session, slip.header));
    };
    return kind;
}

/// The counter sale's slip as the sale now stands: its stored slip, where it has one, with the sale's header and lines.
Document slipOf(Session& session, const Document& sale, const Document* stored) {
    const DocumentKind kind = counterSaleSlip();
    const QString number = stored ? stored->header[upoi::tradeno] : QString();
    const auto storedSlip = number.isEmpty() ? std::nullopt : load(session.store, kind, number);
    Document slip = storedSlip ? *storedSlip : Document{Row(outp::table)};
    const Row& header = sale.header;
    slip.header.set(outp::tradedate, header[upoi::tradedate])
        .set(outp::ctmno, header[upoi::ctmno])
        .set(outp::stno, header[upoi::stno])
        .set(outp::salesno, header[upoi::salesno])
        .set(outp::taxmark, header[upoi::taxmark])
        .set(outp::tax, header[upoi::tax])
        .set(outp::curtype, header[upoi::curtype])
        .set(outp::exrate, header[upoi::exrate])
        .set(outp::monthsec, header[upoi::monthsec])
        .set(outp::addresss, header[upoi::addresss])
        .set(outp::paymdate, header[upoi::paymdate])
        .set(outp::deptno, header[upoi::deptno])
        .set(outp::caseno, header[upoi::caseno])
        .set(outp::titleno, header[upoi::titleno])
        .set(outp::tkindno, header[upoi::tkindno])
        .set(outp::remark, header[upoi::remark])
        .set(outp::stmark, 1)
        .set(outp::upno, header[upoi::upno]);
    slip.lines.clear();
    for (const Row& line : sale.lines)
        slip.lines.push_back(Row(opitem::table)
                                 .set(opitem::line_no, line[upoitem::line_no])
                                 .set(opitem::goodno, line[upoitem::goodno])
                                 .set(opitem::tradeqty, line[upoitem::tradeqty])
                                 .set(opitem::saleprice2, line[upoitem::saleprice2])
                                 .set(opitem::discrate, line[upoitem::discrate])
                                 .set(opitem::saleprice, line[upoitem::saleprice])
                                 .set(opitem::cost, line[upoitem::cost]));
    return slip;
}

/// The slip of what a count found missing at the counter, billed at each line's price, as the count now stands: the
/// book of the count's day, without the count itself, over what was counted. Empty of lines where nothing is missing.
Document countSlipOf(Session& session, const Document& count, const QString& stored) {
    const DocumentKind kind = counterSaleSlip();
    const auto storedSlip = stored.isEmpty() ? std::nullopt : load(session.store, kind, stored);
    Document slip = storedSlip ? *storedSlip : Document{Row(outp::table)};
    const Row& header = count.header;
    const QString customer = header[ctmgchk::ctmno];
    const Row buyer = session.store.firstOrBlank(from(ctm::table).where(ctm::ctmno == customer));
    const Date day = header[ctmgchk::datadate];
    slip.header.set(outp::tradedate, day)
        .set(outp::ctmno, customer)
        .set(outp::stno, header[ctmgchk::stno])
        .set(outp::salesno, header[ctmgchk::salesno].isEmpty() ? buyer[ctm::salesno] : header[ctmgchk::salesno])
        .set(outp::taxmark, header[ctmgchk::taxmark] == 0 ? buyer[ctm::taxmark] : header[ctmgchk::taxmark])
        .set(outp::monthsec, header[ctmgchk::monthsec].isEmpty() ? getdebtm(session, buyer[ctm::debtday], day)
                                                                 : header[ctmgchk::monthsec])
        .set(outp::curtype, header[ctmgchk::curtype])
        .set(outp::exrate, header[ctmgchk::exrate])
        .set(outp::remark, header[ctmgchk::remark])
        .set(outp::stmark, 1)
        .set(outp::ctmgkno, header[ctmgchk::ctmgkno]);
    slip.lines.clear();
    for (const Row& line : count.lines) {
        const Decimal missing =
            counterStockAsOf(session, customer, line[cgkitem::goodno], day, header[ctmgchk::ctmgkno]) -
            line[cgkitem::qtyb];
        if (missing <= 0)
            continue;
        slip.lines.push_back(Row(opitem::table)
                                 .set(opitem::line_no, line[cgkitem::line_no])
                                 .set(opitem::goodno, line[cgkitem::goodno])
                                 .set(opitem::tradeqty, missing)
                                 .set(opitem::saleprice2, line[cgkitem::price])
                                 .set(opitem::discrate, 100)
                                 .set(opitem::saleprice, line[cgkitem::price]));
    }
    return slip;
}

} // namespace

void refuseConsignmentSlip(const Row& slip, const QString& verb) {
    for (const auto& [source, name] : {std::pair(outp::upno, "寄櫃銷貨單號"), {outp::ctmgkno, "寄櫃盤點單號"}})
        if (!slip[source].isEmpty())
            throw Refusal(QString("若要%1此單據,請將%2:%3 %1即可").arg(verb, name, slip[source]));
}

QString billShortage(Session& session, const Document& count) {
    const Document slip = countSlipOf(session, count, count.header[ctmgchk::tradeno]);
    if (slip.lines.empty())
        throw Refusal("盤點無盤虧,無法轉銷貨單", BoxKind::stop);
    return save(session, counterSaleSlip(), slip).header[outp::tradeno];
}

DocumentKind salesSlip() {
    DocumentKind kind{.caption = "客戶銷貨資料管理系統",
                      .table = &outp::table,
                      .number = outp::tradeno,
                      .date = outp::tradedate,
                      .partner = customerIn(outp::ctmno),
                      .numbering = Numbered::salesSlip,
                      .foreign = settledBy({outp::paydate, outp::prepay}),
                      .keepsBalance = true,
                      .projectFollowsNumber = &setting::salesProjectFollowsNumber,
                      .lines = {.table = &opitem::table,
                                .keeps =
                                    [](const Row& line) {
                                        return hasGoods(line) &&
                                               !line[isDeduction(line) ? opitem::btradeqty : opitem::tradeqty].isZero();
                                    },
                                .copied = {outp::tradedate, outp::ctmno, outp::curtype, outp::exrate, outp::erpuser,
                                           outp::dtgno, outp::recpno},
                                .identity = {opitem::pkno},
                                .lastId = outp::imaxno,
                                .renumbered = true,
                                .posting = policies::sale()},
                      .extraLines = {.table = &opitembl::table,
                                     .copied = {outp::tradedate, outp::ctmno},
                                     .lastId = outp::imaxno2,
                                     .renumbered = true,
                                     .posting = policies::saleAccessory()},
                      .decimals = AmountDecimals::ofCurrency,
                      .logging = Logging::withNumbering,
                      .points = PointsMove::sale,
                      .totals = totalsWithHomeCurrency,
                      .complete = completeSale(AmountDecimals::ofCurrency),
                      .refuses = refuseTakenInvoiceNumber};
    setShortageChecks(kind, {StockLevel::warehouse, StockLevel::lot, StockLevel::accessoryLot});
    keepConsignmentSlips(kind);
    return kind;
}

DocumentKind simpleSalesSlip() {
    DocumentKind kind = simplified(salesSlip(), Posted::orderSubQuantity);
    kind.numbering = Numbered::salesSlipVariant;
    kind.decimals = AmountDecimals::ofTotals;
    kind.totals = plainTotals;
    kind.complete = completeSale(kind.decimals);
    setShortageChecks(kind, {StockLevel::warehouse});
    keepConsignmentSlips(kind);
    return kind;
}

DocumentKind cashierSlip() {
    DocumentKind kind = simpleSalesSlip();
    kind.caption = "前台收銀管理系統";
    kind.lines.posting->leftOut |= Posted::orderLine;
    kind.logging = Logging::standard;
    kind.checks = {};
    return kind;
}

DocumentKind salesReturn() {
    return {.caption = "客戶銷貨退貨資料管理系統",
            .table = &outback::table,
            .number = outback::tradeno,
            .date = outback::tradedate,
            .partner = customerIn(outback::ctmno),
            // A return is kept as it was typed, even one of nobody and nothing.
            .savesEmpty = true,
            .numbering = Numbered::salesReturn,
            .foreign = settledBy({outback::paymark, outback::paydate}),
            .projectFollowsNumber = &setting::salesReturnProjectFollowsNumber,
            .lines = {.table = &obitem::table,
                      .copied = {outback::tradedate, outback::ctmno, outback::curtype, outback::exrate,
                                 outback::erpuser, outback::dtgno},
                      .identity = {obitem::pkno},
                      .lastId = outback::imaxno,
                      .posting = policies::salesReturn()},
            .decimals = AmountDecimals::ofTotals,
            .points = PointsMove::salesReturn,
            .prepare = markUnsettled,
            .totals = totalsWithLevy};
}

DocumentKind simpleSalesReturn() {
    DocumentKind kind = simplified(salesReturn());
    kind.numbering = Numbered::salesReturnVariant;
    kind.totals = plainTotals;
    return kind;
}

DocumentKind receiving() {
    return {.caption = "廠商進貨資料管理系統",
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

DocumentKind simpleReceiving() {
    return simplified(receiving());
}

DocumentKind purchaseReturn() {
    return {.caption = "廠商進貨退出資料管理系統",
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

DocumentKind customerOrder() {
    return {.caption = "客戶訂單管理系統",
            .table = &salc::table,
            .number = salc::salcno,
            .date = salc::datadate,
            .partner = customerIn(salc::ctmno),
            .numbering = Numbered::order,
            // The distribution that an order was made from is written by that conversion alone.
            .foreign = {{salc::moneypay, salc::unpay, salc::clspremark, salc::clsmark, salc::pomaxno, salc::dono}},
            .lines = {.table = &sitem::table,
                      .keeps = hasGoods,
                      .copied = {salc::datadate, salc::ctmno, salc::curtype, salc::exrate, salc::dtgno, salc::erpuser},
                      .foreign = {{sitem::shipqty, sitem::sshipqty, sitem::poqty}},
                      .identity = {sitem::goodno, sitem::shipdate},
                      .lastNumber = salc::imaxno,
                      .posting = policies::customerOrder()},
            .decimals = AmountDecimals::ofTotals,
            .logging = Logging::aroundClosingDate,
            .totals = plainTotals,
            .duplicateMessage = [](Session& session, const Row& other) {
                return QString("此單號已經存在請重新輸入  客戶代號:%1 下單日期:%2")
                    .arg(other[salc::ctmno], session.format(other[salc::datadate]));
            }};
}

DocumentKind customerQuotation() {
    return {
        .caption = "客戶報價管理系統",
        .table = &quot::table,
        .number = quot::quotno,
        .date = quot::datadate,
        .partner = customerIn(quot::ctmno),
        .numbering = Numbered::quotation,
        .lines = {.table = &qitem::table,
                  .keeps = hasGoods,
                  .copied = {quot::datadate, quot::ctmno, quot::curtype, quot::exrate, quot::erpuser, quot::dtgno},
                  .identity = {qitem::pkno},
                  .lastId = quot::imaxno},
        // A row belongs to the line whose `pkno` it carries; one without a kind is no row.
        .extraLines = {.table = &qitem2::table, .keeps = [](const Row& row) { return !row[qitem2::kindno].isEmpty(); }},
        .logging = Logging::standard};
}

DocumentKind purchaseOrder() {
    return {.caption = "廠商採購管理系統",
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

DocumentKind requisition() {
    return {.caption = "請購管理系統",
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

DocumentKind requirement() {
    return {.caption = "採購需求計算系統",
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

DocumentKind placement() {
    DocumentKind kind{.caption = "寄售上櫃處理系統",
                      .table = &cabinet::table,
                      .number = cabinet::cabino,
                      .date = cabinet::datadate,
                      .partner = customerIn(cabinet::ctmno),
                      .numbering = Numbered::placement,
                      .lines = {.table = &cabitem::table,
                                .copied = {{cabinet::datadate, cabitem::datadate}, cabinet::ctmno},
                                .identity = {cabitem::pkno},
                                .lastId = cabinet::imaxno,
                                .renumbered = true,
                                .posting = policies::placement()},
                      .extraLines = {.table = &cabitembl::table,
                                     .copied = {{cabinet::datadate, cabitembl::datadate}, cabinet::ctmno},
                                     .lastId = cabinet::imaxno2,
                                     .renumbered = true,
                                     .posting = policies::placementAccessory()},
                      .logging = Logging::standard};
    kind.totals = [](Session&, Document& draft, int decimals) {
        Decimal quantity;
        for (const Row& line : draft.lines)
            quantity += line[cabitem::tradeqty];
        draft.header.set(cabinet::totqty, quantity).set(cabinet::tamount, amountOf(draft.lines, decimals));
    };
    setShortageChecks(kind, {StockLevel::warehouse, StockLevel::lot, StockLevel::accessoryLot});
    // The goods stand at a customer's counter: without one they would stand nowhere.
    kind.checks = [shortages = kind.checks](Session& session, const Document& draft, const Document* stored) {
        if (stored && !stored->header[cabinet::dsno].isEmpty())
            refuseDistributedChange(stored->header[cabinet::dsno]);
        if (draft.header[cabinet::ctmno].isEmpty())
            throw blankBox({.column = cabinet::ctmno.name.toString(), .naming = "未輸入%1,故不可存檔"}, "客戶代號");
        shortages(session, draft, stored);
    };
    return kind;
}

namespace {

/// Goods stand at a customer's counter, or come from one: without a customer they would stand nowhere.
void refuseWithoutCounter(const Row& header) {
    if (header[common::ctmno].isEmpty())
        throw blankBox({.column = common::ctmno.name.toString(), .naming = "未輸入%1,故不可存檔"}, "客戶代號");
}

void totalCounterReturn(Document& draft, int decimals) {
    Decimal quantity;
    for (const Row& line : draft.lines)
        quantity += line[upitem::tradeqty];
    const Decimal amount = amountOf(draft.lines, decimals);
    draft.header.set(upob::totqty, quantity).set(upob::amount, amount).set(upob::tamount, amount);
}

/// Goods come back from a counter into the lots of the return's warehouse that sent them there (`counterLots`), in the
/// order in which the counter received them: a line without a lot takes each as far as it has goods out, and becomes a
/// line for each. What they do not cover stays on the blank lot, where the save's check holds it to what that lot sent.
/// A typed lot is the clerk's, and first takes what it names.
void takeCounterLots(Session& session, Document& draft, int decimals) {
    if (!session.settings[setting::lotsModule])
        return;
    const QString customer = draft.header[upob::ctmno], warehouse = draft.header[upob::stno];
    // Of each goods, the warehouse's lots as the lines before have left them.
    std::map<QString, std::vector<CounterLot>> held;
    const auto lotsOf = [&](const QString& goods) -> std::vector<CounterLot>& {
        auto [at, isNew] = held.try_emplace(goods);
        if (isNew)
            for (const CounterLot& lot : counterLots(session.store, customer, goods))
                if (lot.warehouse == warehouse)
                    at->second.push_back(lot);
        return at->second;
    };
    for (const Row& line : draft.lines)
        for (CounterLot& lot : lotsOf(line[upitem::goodno]))
            if (!line[upitem::lotno].isEmpty() && lot.lotno == line[upitem::lotno])
                lot.out -= line[upitem::tradeqty];
    std::vector<Row> spread;
    for (Row& line : draft.lines) {
        Decimal left = line[upitem::tradeqty];
        if (!line[upitem::lotno].isEmpty() || left <= 0) {
            spread.push_back(std::move(line));
            continue;
        }
        for (CounterLot& lot : lotsOf(line[upitem::goodno])) {
            const Decimal taken = std::min(lot.out, left);
            if (taken <= 0)
                continue;
            spread.push_back(Row(line).set(upitem::lotno, lot.lotno).set(upitem::tradeqty, taken));
            lot.out -= taken;
            left -= taken;
        }
        if (left > 0)
            spread.push_back(std::move(line.set(upitem::tradeqty, left)));
    }
    const bool split = spread.size() != draft.lines.size();
    draft.lines = std::move(spread);
    if (!split)
        return;
    // Each part is a line of its own; rounded one by one, their amounts may add up to a cent more or less.
    for (int place = 0; Row & line : draft.lines)
        line.set(upitem::line_no, ++place);
    totalCounterReturn(draft, decimals);
}

} // namespace

void refuseDistributedChange(const QString& distribution) {
    throw Refusal(QString("此單據由寄售配貨單 %1 轉單產生,不可直接修改;若要修改,請刪除此單據,修改寄售配貨單後再轉單")
                      .arg(distribution),
                  BoxKind::stop);
}

DocumentKind counterReturn() {
    DocumentKind kind{.caption = "寄櫃退貨處理系統",
                      .table = &upob::table,
                      .number = upob::upno,
                      .date = upob::tradedate,
                      .partner = customerIn(upob::ctmno),
                      .numbering = Numbered::counterReturn,
                      .lines = {.table = &upitem::table,
                                .copied = {upob::tradedate, upob::ctmno},
                                .identity = {upitem::goodno, upitem::lotno},
                                .renumbered = true,
                                .posting = policies::counterReturn()},
                      .logging = Logging::standard};
    // Goods come back at the prices that they stood at; no tax is due on them.
    kind.totals = [](Session&, Document& draft, int decimals) { totalCounterReturn(draft, decimals); };
    kind.checks = [](Session&, const Document& draft, const Document* stored) {
        if (stored && !stored->header[upob::dsno].isEmpty())
            refuseDistributedChange(stored->header[upob::dsno]);
        refuseWithoutCounter(draft.header);
    };
    // Once the stored version is undone, the counter's lots are as the other documents leave them.
    kind.beforePosting = [decimals = kind.decimals](Session& session, Document& draft) {
        takeCounterLots(session, draft, amountDecimals(session, decimals, draft.header));
    };
    return kind;
}

DocumentKind counterCount() {
    DocumentKind kind{.caption = "寄售盤點處理系統",
                      .table = &ctmgchk::table,
                      .number = ctmgchk::ctmgkno,
                      .date = ctmgchk::datadate,
                      .partner = customerIn(ctmgchk::ctmno),
                      .numbering = Numbered::counterCount,
                      // The slip that bills what the count found missing.
                      .foreign = {{ctmgchk::tradeno}},
                      // A goods counted as the book has it is counted all the same.
                      .lines = {.table = &cgkitem::table,
                                .keeps = hasGoods,
                                .copied = {{ctmgchk::datadate, cgkitem::datadate}, ctmgchk::ctmno},
                                .identity = {cgkitem::goodno},
                                .renumbered = true,
                                .posting = policies::counterCount()},
                      .logging = Logging::standard};
    kind.totals = [](Session&, Document& draft, int) {
        Decimal counted;
        for (const Row& line : draft.lines)
            counted += line[cgkitem::qtyb];
        draft.header.set(ctmgchk::totqty, counted);
    };
    kind.checks = [](Session&, const Document& draft, const Document*) {
        refuseWithoutCounter(draft.header);
        std::set<QString> counted;
        for (const Row& line : draft.lines)
            if (!counted.insert(line[cgkitem::goodno]).second)
                throw Refusal(QString("貨品代號:%1 重複盤點,每項貨品只可盤點一次").arg(line[cgkitem::goodno].trimmed()),
                              BoxKind::stop);
    };
    // The book is the counter as it stood on the count's day, whatever another workstation moved there since the
    // clerk read it: what was counted is then what stands there that day.
    kind.beforePosting = [](Session& session, Document& draft) {
        for (Row& line : draft.lines)
            line.set(cgkitem::qtya, counterStockAsOf(session, draft.header[ctmgchk::ctmno], line[cgkitem::goodno],
                                                     draft.header[ctmgchk::datadate]));
    };
    // A count whose shortage was billed bills it again as it now stands, on the same slip, which goes once nothing
    // is missing any more and with the count.
    kind.complete = [](Session& session, Document& count, const Document*) {
        const QString billed = count.header[ctmgchk::tradeno];
        if (billed.isEmpty() || !session.store.any(from(outp::table).where(outp::tradeno == billed)))
            return;
        const Document slip = countSlipOf(session, count, billed);
        if (slip.lines.empty()) {
            eraseWithin(session, counterSaleSlip(), billed);
            count.header.set(ctmgchk::tradeno, QString());
            return;
        }
        save(session, counterSaleSlip(), slip);
    };
    kind.erased = [](Session& session, const Document& stored) {
        const QString billed = stored.header[ctmgchk::tradeno];
        if (!billed.isEmpty() && session.store.any(from(outp::table).where(outp::tradeno == billed)))
            eraseWithin(session, counterSaleSlip(), billed);
    };
    return kind;
}

DocumentKind counterSale() {
    DocumentKind kind{.caption = "寄售銷貨處理系統",
                      .table = &upoi::table,
                      .number = upoi::upno,
                      .date = upoi::tradedate,
                      .partner = customerIn(upoi::ctmno),
                      .numbering = Numbered::counterSale,
                      .foreign = {{upoi::tradeno}},
                      .lines = {.table = &upoitem::table,
                                .copied = {upoi::tradedate, upoi::ctmno, upoi::tradeno},
                                .identity = {upoitem::pkno},
                                .lastId = upoi::imaxno,
                                .renumbered = true,
                                .posting = policies::counterSale()},
                      .decimals = AmountDecimals::ofCurrency,
                      .logging = Logging::standard,
                      .totals = plainTotals};
    kind.prepare = [](Session& session, Document& sale) {
        Row& header = sale.header;
        if (header[upoi::monthsec].isEmpty() && !header[upoi::ctmno].isEmpty())
            header.set(upoi::monthsec,
                       getdebtm(session, getfldname(session.store, ctm::debtday, ctm::ctmno, header[upoi::ctmno]),
                                header[upoi::tradedate]));
    };
    kind.checks = [](Session& session, const Document& draft, const Document*) {
        if (draft.header[upoi::ctmno].isEmpty())
            throw blankBox({.column = upoi::ctmno.name.toString(), .naming = "未輸入%1,故不可存檔"}, "客戶代號");
        // The slip is numbered inside the sale's transaction, where no one can be asked for its number.
        if (!Numbering(session, Numbered::salesSlip).isCounted())
            throw Refusal("不是流水號不可以轉銷貨單", BoxKind::stop);
    };
    // The slip carries the price, the tax, the invoice and the receivable; it is saved as every slip is, in the sale's
    // own transaction, and changes and goes with the sale.
    kind.complete = [](Session& session, Document& sale, const Document* stored) {
        const Document slip = save(session, counterSaleSlip(), slipOf(session, sale, stored));
        sale.header.set(upoi::tradeno, slip.header[outp::tradeno]);
    };
    kind.erased = [](Session& session, const Document& stored) {
        const QString slip = stored.header[upoi::tradeno];
        if (!slip.isEmpty() && session.store.any(from(outp::table).where(outp::tradeno == slip)))
            eraseWithin(session, counterSaleSlip(), slip);
    };
    return kind;
}

DocumentKind commissionSettlement() {
    DocumentKind kind{.caption = "佣金結算傳票管理系統",
                      .table = &gcacc::table,
                      .number = gcacc::tranno,
                      .date = gcacc::datadate,
                      .numbering = Numbered::commissionSettlement,
                      .lines = {.table = &gcacc1::table,
                                .keeps = [](const Row& line) { return !line[gcacc1::tradeno].isEmpty(); },
                                .identity = {gcacc1::tradeno, gcacc1::pkno, gcacc1::tranmark}},
                      .extraLines = {.table = &gcacc3::table,
                                     .keeps = [](const Row& entry) { return !entry[gcacc3::memo].isEmpty(); },
                                     .identity = {gcacc3::line_no}},
                      .logging = Logging::standard};
    // The lines are taken again, and each checked inside the transaction, so that two workstations never settle one
    // line twice, nor a line that changed since it was brought in.
    kind.complete = [](Session& session, Document& draft, const Document*) {
        const QString number = draft.header[gcacc::tranno];
        refuseSettledOrChanged(session, number, draft.lines);
        const std::vector<Row> totals = settle(session, draft);
        session.store.remove(gcacc2::table, gcacc2::tranno == number);
        for (Row total : totals)
            session.store.insert(gcacc2::table, total.set(gcacc2::tranno, number));
    };
    kind.erased = [](Session& session, const Document& stored) {
        session.store.remove(gcacc2::table, gcacc2::tranno == stored.header[gcacc::tranno]);
    };
    return kind;
}

namespace {

/// A line of a distribution moves goods of some quantity from one counter to another.
bool distributes(const Row& line) {
    return hasGoods(line) && !line[zb_dsitem::dtqty].isZero();
}

/// Each line names the counter that its goods leave and the one that they go to, and moves more than nothing.
void refuseUnplaceableLines(const Document& draft) {
    for (const Row& line : draft.lines) {
        const QString goods = "貨品代號:" + line[zb_dsitem::goodno].trimmed();
        if (line[zb_dsitem::octmno].isEmpty())
            throw Refusal(goods + " 未輸入調出客戶,故不可存檔", BoxKind::stop);
        if (line[zb_dsitem::ictmno].isEmpty())
            throw Refusal(goods + " 未輸入調入客戶,故不可存檔", BoxKind::stop);
        if (line[zb_dsitem::octmno].trimmed() == line[zb_dsitem::ictmno].trimmed())
            throw Refusal(goods + " 調出客戶與調入客戶相同,故不可存檔", BoxKind::stop);
        if (line[zb_dsitem::dtqty] < 0)
            throw Refusal(goods + " 調撥數量不可小於零", BoxKind::stop);
    }
}

} // namespace

DocumentKind counterDistribution() {
    DocumentKind kind{.caption = "寄售配貨管理系統",
                      .table = &zb_dsorder::table,
                      .number = zb_dsorder::tradeno,
                      .date = zb_dsorder::datadate,
                      .numbering = Numbered::counterDistribution,
                      .lines = {.table = &zb_dsitem::table,
                                .keeps = distributes,
                                .copied = {zb_dsorder::datadate},
                                // The counter return that its 轉單 made, which a delete of the return takes away.
                                .foreign = {{zb_dsitem::upno}},
                                .identity = {zb_dsitem::pkno},
                                .lastId = zb_dsorder::imaxno,
                                .renumbered = true},
                      .logging = Logging::standard};
    kind.checks = [](Session&, const Document& draft, const Document*) { refuseUnplaceableLines(draft); };
    return kind;
}

} // namespace qnvex::trade::kinds
