// Selling: the slips, the returns, the orders and the quotations of customers.

#include "core/numbering/numbering.h"
#include "core/output/gathering.h"
#include "core/settings/modules.h"
#include "core/settings/system.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/qitem.h"
#include "schema/tables/qitem2.h"
#include "schema/tables/quot.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "trade/amounts/commission.h"
#include "trade/amounts/totals.h"
#include "trade/invoices/invoices.h"
#include "trade/kinds/common.h"
#include "trade/kinds/stamp.h"
#include "trade/posting/policies.h"
#include "trade/posting/stock_checks.h"
#include "trade/serials/serials.h"

namespace qnvex::trade::kinds {
namespace {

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

/// What stamping and totalling a slip read.
ReadsAhead::Reads slipPreparingAsks(Session& session, const Document& slip) {
    ReadsAhead::Reads reads = stampAsks(slip);
    std::ranges::move(
        slipTotalsAsk(session, slip.lines, stampedCurrency(session, slip).value_or(slip.header[outp::curtype])),
        std::back_inserter(reads));
    return reads;
}

ReadsAhead::Reads saleAsks(const Document& slip, const Document* stored) {
    ReadsAhead::Reads reads;
    if (auto agreement = commissionAsked(slip.header, stored ? &stored->header : nullptr))
        reads.emplace_back(*std::move(agreement), Store::Asked::first);
    return reads;
}

/// A line without a lot of a return that names its slip comes back into the lots that the slip sold its goods from, as
/// the slip's lines brought in would: in the slip's order, each as far as it has goods out on the slip (what went out
/// less what the other returns of the slip took back into it), a line for each part; what they do not cover stays on
/// the blank lot. Only where the return comes into the warehouse that the slip's goods left. Read once the stored
/// version is undone and its lines are gone. Whether anything was split.
bool takeSlipLots(Session& session, Document& draft) {
    const QString slip = draft.header[outback::otradeno];
    if (!session.settings[setting::lotsModule] || slip.isEmpty())
        return false;
    const auto moves = salesReturn().lines.posting->moves;
    if (std::ranges::none_of(draft.lines,
                             [&](const Row& line) { return moves(line) && line[obitem::lotno].isEmpty(); }))
        return false;
    Store& store = session.store;
    const auto header = firstLiveOrCarried(store, outp::table, outp::tradeno == slip);
    if (!header || (*header)[outp::stno] != draft.header[outback::stno])
        return false;
    // By goods, the slip's lots in its order, with what of each is still out.
    std::map<QString, std::vector<std::pair<QString, Decimal>>> out;
    const auto sold = salesSlip().lines.posting->moves;
    for (const Row& line :
         liveAndCarried(store, opitem::table, [&](Query query) { return query.where(opitem::tradeno == slip); },
                        {opitem::line_no}))
        if (sold(line) && !isDeduction(line)) {
            auto& lots = out[line[opitem::goodno]];
            const auto found = std::ranges::find(lots, line[opitem::lotno], &std::pair<QString, Decimal>::first);
            if (found == lots.end())
                lots.emplace_back(line[opitem::lotno], line[opitem::tradeqty]);
            else
                found->second += line[opitem::tradeqty];
        }
    const WorkTable others = liveAndCarried(store, outback::table, [&](Query query) {
        return query.select({outback::tradeno}).where(outback::otradeno == slip);
    });
    std::vector<Value> numbers;
    for (const Row& other : others)
        numbers.push_back(other[outback::tradeno]);
    if (!numbers.empty())
        for (const Row& back : liveAndCarried(
                 store, obitem::table, [&](Query query) { return query.where(oneOf(obitem::tradeno, numbers)); }))
            if (moves(back))
                for (auto& [lot, left] : out[back[obitem::goodno]])
                    if (lot == back[obitem::lotno])
                        left -= back[obitem::tradeqty];
    // A lot typed is the clerk's, and first takes what it names.
    for (const Row& line : draft.lines)
        if (moves(line) && !line[obitem::lotno].isEmpty())
            for (auto& [lot, left] : out[line[obitem::goodno]])
                if (lot == line[obitem::lotno])
                    left -= line[obitem::tradeqty];
    std::vector<Row> spread;
    for (Row& line : draft.lines) {
        Decimal wanted = line[obitem::tradeqty];
        if (!moves(line) || !line[obitem::lotno].isEmpty() || wanted <= 0) {
            spread.push_back(std::move(line));
            continue;
        }
        for (auto& [lot, left] : out[line[obitem::goodno]]) {
            const Decimal part = std::min(left, wanted);
            if (part <= 0)
                continue;
            spread.push_back(Row(line).set(obitem::lotno, lot).set(obitem::tradeqty, part));
            left -= part;
            wanted -= part;
        }
        if (wanted > 0)
            spread.push_back(std::move(line.set(obitem::tradeqty, wanted)));
    }
    const bool split = spread.size() != draft.lines.size();
    draft.lines = std::move(spread);
    if (split)
        for (int place = 0; Row & line : draft.lines)
            line.set(obitem::line_no, ++place);
    return split;
}

/// Each part is a line of its own, with its own rounded amount, which the kind's totals add up again.
std::function<void(Session&, Document&)> intoSlipLots(const DocumentKind& kind) {
    return [totals = kind.totals, decimals = kind.decimals](Session& session, Document& draft) {
        if (takeSlipLots(session, draft))
            totals(session, draft, amountDecimals(session, decimals, draft.header));
    };
}

} // namespace

DocumentKind salesSlip() {
    DocumentKind kind{.caption = "客戶銷貨資料管理系統",
                      .documentName = "銷貨單",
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
                      .stamp = stampSlip,
                      .totals = slipTotals,
                      .preparingAsks = slipPreparingAsks,
                      .complete = completeSale(AmountDecimals::ofCurrency),
                      .completeAsks = saleAsks,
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
    kind.preparingAsks = [](Session&, const Document& slip) { return stampAsks(slip); };
    kind.complete = completeSale(kind.decimals);
    setShortageChecks(kind, {StockLevel::warehouse});
    keepConsignmentSlips(kind);
    return kind;
}

DocumentKind cashierSlip() {
    DocumentKind kind = simpleSalesSlip();
    kind.caption = "前台收銀管理系統";
    // Its header's figures are the slip's; its tax is what its screen shows while the lines are rung up: 5% of the
    // amount, to the amount's decimals, where the tax is added.
    kind.totals = [](Session& session, Document& sale, int decimals) {
        slipTotals(session, sale, decimals);
        setTotals(session.settings, sale.header, sale.header[outp::amount], decimals);
    };
    kind.lines.posting->leftOut |= Posted::orderLine;
    kind.logging = Logging::standard;
    kind.checks = {};
    return kind;
}

DocumentKind salesReturn() {
    DocumentKind kind{.caption = "客戶銷貨退貨資料管理系統",
                      .documentName = "退貨單",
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
                      .stamp = stampReturn,
                      .prepare = markUnsettled,
                      .totals = totalsWithLevy};
    kind.beforePosting = intoSlipLots(kind);
    // What its sale sold by serial number comes back by serial number.
    kind.choices = [](Session& session, Document& draft, const Document*) { serials::chooseReturned(session, draft); };
    kind.afterWriting = serials::bringBack;
    return kind;
}

DocumentKind simpleSalesReturn() {
    DocumentKind kind = simplified(salesReturn());
    kind.numbering = Numbered::salesReturnVariant;
    kind.totals = plainTotals;
    kind.beforePosting = intoSlipLots(kind);
    return kind;
}

DocumentKind customerOrder() {
    return {.caption = "客戶訂單管理系統",
            .documentName = "訂單",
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
        .documentName = "報價單",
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

} // namespace qnvex::trade::kinds
