// What the customers' counters sell, what a count finds missing there, both billed on a sales slip, and the
// commission on consigned goods.

#include "core/calendar/accounts_month.h"
#include "core/numbering/numbering.h"
#include "core/session/refusal.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/gcacc.h"
#include "schema/tables/gcacc1.h"
#include "schema/tables/gcacc2.h"
#include "schema/tables/gcacc3.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "trade/amounts/consignment.h"
#include "trade/amounts/cost.h"
#include "trade/amounts/totals.h"
#include "trade/document/refusals.h"
#include "trade/kinds/common.h"
#include "trade/movements/counter_stock.h"
#include "trade/posting/policies.h"
#include "trade/saving/save.h"
#include "trade/settlement/settlement.h"

namespace qnvex::trade::kinds {
namespace {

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

/// A source of no currency leaves the slip in the one that its save gave it, the home currency.
void takeCurrency(Row& slip, const QString& currency, const Decimal& rate) {
    if (!currency.trimmed().isEmpty())
        slip.set(outp::curtype, currency).set(outp::exrate, rate);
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
    takeCurrency(slip.header, header[upoi::curtype], header[upoi::exrate]);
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
        .set(outp::remark, header[ctmgchk::remark])
        .set(outp::stmark, 1)
        .set(outp::ctmgkno, header[ctmgchk::ctmgkno]);
    takeCurrency(slip.header, header[ctmgchk::curtype], header[ctmgchk::exrate]);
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
        // What the shortage cost is what its goods cost, as the counter's sale costs its lines.
        slip.lines.back().set(opitem::cost, ownCost(session, slip.lines.back(), rateOf(slip.header)));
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

DocumentKind counterCount() {
    DocumentKind kind{.caption = "寄售盤點處理系統",
                      .documentName = "寄售盤點單",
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
                      .documentName = "寄售銷貨單",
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
            throw Refusal(refusals::slipsNotCounted, BoxKind::stop);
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
                      .documentName = "佣金結算單",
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

} // namespace qnvex::trade::kinds
