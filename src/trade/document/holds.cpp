#include "trade/document/holds.h"

#include "core/session/refusal.h"
#include "schema/catalogue.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/case.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/checkin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/dorder.h"
#include "schema/tables/gcacc1.h"
#include "schema/tables/hibitem.h"
#include "schema/tables/hinp.h"
#include "schema/tables/hinpback.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/hobitem.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtback.h"
#include "schema/tables/houtp.h"
#include "schema/tables/hsmop.h"
#include "schema/tables/iitem.h"
#include "schema/tables/incost.h"
#include "schema/tables/incosti.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/instock.h"
#include "schema/tables/invoice.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/obritem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/outrecp.h"
#include "schema/tables/packing.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/pdsnio.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/preout.h"
#include "schema/tables/prepo.h"
#include "schema/tables/quot.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/tables/salc.h"
#include "schema/tables/sgoods.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/supg.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/upoi.h"
#include "schema/tables/zb_dsitem.h"
#include "schema/tables/zb_dsorder.h"
#include "trade/amounts/consignment.h"
#include "trade/document/refusals.h"
#include "trade/document/serial_slips.h"
#include "trade/posting/policies.h"
#include "trade/settlement/ledger.h"

#include <set>

namespace qnvex::trade {
namespace {

/// The cheque state of one that the bank has paid: what it moved cannot be taken back by deleting its write-off.
constexpr int cashed = 2;

/// What was paid was paid in the document's currency, at its rate.
QString currencyMisfit(const Row& draft, const Row& stored) {
    if (draft[outp::curtype].trimmed() != stored[outp::curtype].trimmed())
        return "幣別不可變更";
    if (draft[outp::exrate] != stored[outp::exrate])
        return "匯率不可變更";
    return {};
}

/// A settled slip keeps its partner, its currency and rate, and its total may not fall below what the write-offs paid
/// of it.
QString settledSlipMisfit(const Ledger& ledger, const Row& draft, const Row& stored) {
    if (ledger.partnerOf(draft).trimmed() != ledger.partnerOf(stored).trimmed())
        return QString(refusals::unchangeable).arg(ledger.partnerCaption);
    if (const QString why = currencyMisfit(draft, stored); !why.isEmpty())
        return why;
    if (draft[outp::tamount] < stored[outp::moneypay] + stored[outp::discount])
        return "總計不可小於已沖帳金額";
    return {};
}

/// A return is offset in full, so an offset one keeps its partner, its currency and rate, and its total.
QString offsetReturnMisfit(const Ledger& ledger, const Row& draft, const Row& stored) {
    if (ledger.partnerOf(draft).trimmed() != ledger.partnerOf(stored).trimmed())
        return QString(refusals::unchangeable).arg(ledger.partnerCaption);
    if (const QString why = currencyMisfit(draft, stored); !why.isEmpty())
        return why;
    if (draft[outback::tamount] != stored[outback::tamount])
        return "總計不可變更";
    return {};
}

/// A document that another names for its partner's goods keeps its partner.
QString partnerMisfit(const ColumnDef& partner, const QString& caption, const Row& draft, const Row& stored) {
    return draft.value(partner.name).toText().trimmed() != stored.value(partner.name).toText().trimmed()
               ? QString(refusals::unchangeable).arg(caption)
               : QString();
}

/// While its invoice stands, a slip stays as the invoice lists read it, which the paper invoice says too: the
/// customer, the tax type, the amounts and their taxable parts, the date, which the numbers of a book follow, and the
/// number. A voided
/// invoice leaves the slip free.
QString invoicedSlipMisfit(const Row& draft, const Row& stored) {
    if (stored[outp::outmark] == 1)
        return {};
    QString why;
    if (draft[outp::ctmno].trimmed() != stored[outp::ctmno].trimmed())
        why = "客戶代號不可變更";
    else if (draft[outp::taxmark] != stored[outp::taxmark])
        why = "稅別不可變更";
    else if (std::ranges::any_of(std::array{outp::amount, outp::tax, outp::tamount, outp::taxamount, outp::taxamount0},
                                 [&](const Column<Decimal>& amount) { return draft[amount] != stored[amount]; }))
        why = "金額不可變更";
    else if (draft[outp::tradedate] != stored[outp::tradedate])
        why = "日期不可變更";
    else if (draft[outp::recpno].trimmed() != stored[outp::recpno].trimmed())
        why = "發票號碼不可變更";
    return why.isEmpty() ? why : why + ",請先作廢發票";
}

/// An allowance lowers its invoice as issued: the invoice keeps its customer, tax type, amounts and number, and stays
/// issued. Voiding it first is no way out, so the allowance is to be deleted first.
QString allowedInvoiceMisfit(const Row& draft, const Row& stored, Column<QString> number, Column<QString> customer,
                             Column<int> taxmark, std::initializer_list<Column<Decimal>> amounts, Column<int> voided) {
    if (draft[customer].trimmed() != stored[customer].trimmed())
        return "客戶代號不可變更";
    if (draft[taxmark] != stored[taxmark])
        return "稅別不可變更";
    if (std::ranges::any_of(amounts, [&](const Column<Decimal>& amount) { return draft[amount] != stored[amount]; }))
        return "金額不可變更";
    if (draft[number].trimmed() != stored[number].trimmed())
        return "發票號碼不可變更";
    if (draft[voided] == 1 && stored[voided] != 1)
        return "發票不可作廢";
    return {};
}

/// The invoices that allowances lower, on their slips and in the register of those issued elsewhere. An allowance's
/// line names its invoice, and agrees with the slip that it was issued for and its tax type.
void addAllowances(std::vector<Hold>& holds) {
    const Fit fit{.header = {{obritem::tradeno.name, outp::tradeno.name}, {obritem::taxmark.name, outp::taxmark.name}}};
    // The invoice's table, and the others where the same number counts as on file: a slip carried forward keeps its
    // invoice.
    const auto allowed = [&](const TableDef& held, const Column<QString>& number, decltype(Hold::misfit) misfit,
                             std::vector<Column<QString>> elsewhere, const TableDef* carried) {
        holds.push_back({.held = &held,
                         .heldNumber = number,
                         .heldCaption = "發票",
                         .holder = &obritem::table,
                         .names = obritem::recpno,
                         .holderNumber = obritem::billno,
                         .holderCaption = "折讓單",
                         .how = "折讓",
                         .only = obritem::recpno != QString(),
                         .misfit = std::move(misfit),
                         .alsoOnFile = std::move(elsewhere),
                         .carriedForward = carried,
                         .keepsIssued = true,
                         .fits = fit});
    };
    allowed(
        outp::table, outp::recpno,
        [](Store&, const Row&, const Document& draft, const Document& stored) {
            return allowedInvoiceMisfit(draft.header, stored.header, outp::recpno, outp::ctmno, outp::taxmark,
                                        {outp::amount, outp::tax, outp::tamount}, outp::outmark);
        },
        {outrecp::recpno}, &houtp::table);
    allowed(
        outrecp::table, outrecp::recpno,
        [](Store&, const Row&, const Document& draft, const Document& stored) {
            return allowedInvoiceMisfit(draft.header, stored.header, outrecp::recpno, outrecp::ctmno, outrecp::taxmark,
                                        {outrecp::amount, outrecp::tax, outrecp::tamount}, outrecp::outmark);
        },
        {outp::recpno, houtp::recpno}, nullptr);
}

/// A return that an allowance certifies stays as it was allowed: it keeps its customer, its slip and its total.
QString certifiedReturnMisfit(const Row& draft, const Row& stored) {
    if (const QString why = partnerMisfit(outback::ctmno, "客戶代號", draft, stored); !why.isEmpty())
        return why;
    if (draft[outback::otradeno].trimmed() != stored[outback::otradeno].trimmed())
        return QString(refusals::unchangeable).arg("銷貨單號");
    if (draft[outback::tamount] != stored[outback::tamount])
        return "總計不可變更";
    return {};
}

/// The return that an allowance's line certifies, live or carried forward before the allowance was made. The line
/// against it lowers the invoice that the return's slip was issued.
void addCertifiedReturns(std::vector<Hold>& holds) {
    holds.push_back(
        {.held = &outback::table,
         .heldNumber = outback::tradeno,
         .heldCaption = "退貨單",
         .holder = &obritem::table,
         .names = obritem::otradeno,
         .holderNumber = obritem::billno,
         .holderCaption = "折讓單",
         .how = "折讓",
         .only = obritem::otradeno != QString(),
         .misfit = [](Store&, const Row&, const Document& draft,
                      const Document& stored) { return certifiedReturnMisfit(draft.header, stored.header); },
         .carriedForward = &houtback::table,
         .fits = Fit{.header = {{obritem::tradeno.name, outback::otradeno.name}}}});
}

/// What a later document moved on the lines of an order: the order line's column, the holding line's column of the
/// due date, and whether the order line may not hold less than that.
struct OrderMove {
    Column<Decimal> moved;
    Name due = sitem::shipdate.name;
    bool isFloor = true;
};

/// The posting finds the order line that a holding line moved by its goods and due date, so an order line that moved
/// keeps both, is not dropped, and holds at least what moved; the first line of that goods and date takes it all.
QString movedOrderLineMisfit(const OrderMove& move, const QString& how, const Row& holder, const Document& draft,
                             const Document& stored) {
    const Name goods = common::goodno.name, due = sitem::shipdate.name;
    const auto isOf = [&](const Row& line) {
        return line.value(goods) == holder.value(goods) && line.value(due) == holder.value(move.due);
    };
    Decimal moved;
    std::vector<RowId> ids;
    for (const Row& line : stored.lines)
        // A line that took goods back moved the order line too, the other way.
        if (isOf(line) && !line[move.moved].isZero()) {
            moved += line[move.moved];
            ids.push_back(line.id());
        }
    if (ids.empty())
        return {};
    // The line that keeps what moved, as the save carries it over, must be the first of its goods and date.
    const auto kept = std::ranges::find_if(draft.lines, isOf);
    if (kept == draft.lines.end() || (*kept)[move.moved] != moved) {
        const auto isStored = [&](const Row& line) { return std::ranges::find(ids, line.id()) != ids.end(); };
        if (std::ranges::any_of(draft.lines, [&](const Row& line) { return isStored(line) && !isOf(line); }))
            return QString("已%1明細的貨品及交貨日期不可變更").arg(how);
        if (std::ranges::any_of(draft.lines, isStored))
            return QString("已%1的明細須在同貨品同交貨日期的明細之前").arg(how);
        return QString("已%1的明細不可刪除").arg(how);
    }
    if (move.isFloor && (*kept)[common::tradeqty] < moved)
        return QString("數量不可小於已%1數量").arg(how);
    return {};
}

/// A lending line keeps the goods that came back of it, and lends at least as many; a return names it by `pkno`.
QString returnedLendingLineMisfit(const Document& draft, const Document& stored) {
    if (const QString why = partnerMisfit(borrow::ctmno, "客戶代號", draft.header, stored.header); !why.isEmpty())
        return why;
    // What came back went into the warehouse and lot that it was lent from, and a later save moves only what is still
    // out: moved elsewhere, the lent quantity would leave one place and its returned part come back to another.
    const bool returned =
        std::ranges::any_of(stored.lines, [](const Row& line) { return !line[britem::retqty].isZero(); });
    if (returned && draft.header[borrow::stno].trimmed() != stored.header[borrow::stno].trimmed())
        return "已有還貨資料,庫別不可變更";
    for (const Row& line : stored.lines) {
        if (line[britem::retqty].isZero())
            continue;
        const QString goods = "貨品代號:" + line[britem::goodno].trimmed();
        const auto kept = std::ranges::find_if(
            draft.lines, [&](const Row& typed) { return typed[britem::pkno] == line[britem::pkno]; });
        if (kept == draft.lines.end() || (*kept)[britem::goodno] != line[britem::goodno] ||
            (*kept)[britem::lotno].trimmed() != line[britem::lotno].trimmed())
            return goods + " 已有還貨資料,不可刪除或更換貨品、批號";
        if ((*kept)[britem::tradeqty] < line[britem::retqty])
            return goods + " 借出數量不可小於已還數量";
    }
    return {};
}

/// A return takes back of each lending line no more than is still out of it: what it lent less what came back on
/// other returns, this return's stored version not counted. One that took back more already may keep it.
QString overReturnedLendingLine(Store& store, const QString& lending, const Document& draft, const Document* stored) {
    std::map<int, Decimal> returning, returnedBefore;
    for (const Row& line : draft.lines)
        if (line[retitem::bpkno] != 0)
            returning[line[retitem::bpkno]] += line[retitem::returqty];
    if (stored && stored->header[retbor::otradeno] == lending)
        for (const Row& line : stored->lines)
            if (line[retitem::bpkno] != 0)
                returnedBefore[line[retitem::bpkno]] += line[retitem::returqty];
    for (const auto& [pkno, quantity] : returning) {
        // A line that has gone is refused as the return posts.
        const auto lent = store.first(from(britem::table)
                                          .select({britem::goodno, britem::tradeqty, britem::retqty})
                                          .where(britem::tradeno == lending && britem::pkno == pkno));
        if (!lent)
            continue;
        const Decimal before = returnedBefore[pkno];
        const Decimal out = (*lent)[britem::tradeqty] - (*lent)[britem::retqty] + before;
        if (quantity > out && quantity > before)
            return QString("借貨單 %1 貨品代號:%2 未還數量為%3,本次還貨%4超過未還數量")
                .arg(lending, (*lent)[britem::goodno].trimmed(), out.toString(), quantity.toString());
    }
    return {};
}

/// The slips of one side and the returns that name them, live as its ledger has them and carried forward to history.
struct ReturnedSide {
    const Ledger& ledger;
    const TableDef& oldSlips;
    const TableDef& oldSlipLines;
    const TableDef& oldReturns;
    const TableDef& oldReturnLines;
    /// Which lines move goods: not a sales slip's deduction, nor its copy on a return.
    PostingPolicy slipPosting;
    PostingPolicy returnPosting;
    QString caption, went;
};

using GoodsQuantities = std::map<QString, Decimal>;

GoodsQuantities movedBy(const auto& lines, const PostingPolicy& posting) {
    GoodsQuantities moved;
    for (const Row& line : lines)
        if (posting.moves(line))
            moved[line[common::goodno]] += line[common::tradeqty];
    return moved;
}

/// What went out of each goods on the slip, from wherever the slip is on file.
GoodsQuantities wentOut(Store& store, const ReturnedSide& side, const QString& slip) {
    const Ledger& ledger = side.ledger;
    const bool live = store.any(from(ledger.slips).where(ledger.of(ledger.slips, outp::tradeno) == slip));
    const TableDef& lines = live ? ledger.slipGoods : side.oldSlipLines;
    return movedBy(store.fetch(from(lines).where(in(lines.name, opitem::tradeno) == slip)), side.slipPosting);
}

/// What came back of each goods on every return that names the slip.
GoodsQuantities cameBack(Store& store, const ReturnedSide& side, const QString& slip) {
    GoodsQuantities back;
    for (const auto& [returns, lines] : {std::pair{&side.ledger.returns, &side.ledger.returnGoods},
                                         std::pair{&side.oldReturns, &side.oldReturnLines}}) {
        const Query naming = from(*returns)
                                 .select({in(returns->name, outback::tradeno)})
                                 .where(in(returns->name, outback::otradeno) == slip);
        for (const auto& [goods, quantity] : movedBy(
                 store.fetch(from(*lines).where(oneOf(in(lines->name, obitem::tradeno), naming))), side.returnPosting))
            back[goods] += quantity;
    }
    return back;
}

Decimal of(const GoodsQuantities& quantities, const QString& goods) {
    const auto found = quantities.find(goods);
    return found == quantities.end() ? Decimal() : found->second;
}

/// A return takes back of each goods no more than went out on its slip less what came back on the other returns that
/// name it, its own stored version not counted. One that took back more already may keep it.
QString overReturnedSlip(Store& store, const ReturnedSide& side, const QString& slip, const Document& draft,
                         const Document* stored) {
    const GoodsQuantities returning = movedBy(draft.lines, side.returnPosting);
    if (returning.empty())
        return {};
    const GoodsQuantities before = stored && stored->header[outback::otradeno] == slip
                                       ? movedBy(stored->lines, side.returnPosting)
                                       : GoodsQuantities();
    const GoodsQuantities out = wentOut(store, side, slip), back = cameBack(store, side, slip);
    for (const auto& [goods, quantity] : returning) {
        const Decimal left = of(out, goods) - of(back, goods) + of(before, goods);
        if (quantity > left && quantity > of(before, goods))
            return QString("%1 %2 貨品代號:%3 可退數量為%4,退貨數量%5超過可退數量")
                .arg(side.caption, slip, goods.trimmed(), left.toString(), quantity.toString());
    }
    return {};
}

/// A slip of which goods came back keeps at least what came back of each, as a lending slip does. One already below
/// may stay there.
QString cutBelowReturned(Store& store, const ReturnedSide& side, const Document& draft, const Document& stored) {
    const GoodsQuantities kept = movedBy(draft.lines, side.slipPosting);
    const GoodsQuantities was = movedBy(stored.lines, side.slipPosting);
    for (const auto& [goods, quantity] : cameBack(store, side, stored.header[outp::tradeno]))
        if (of(kept, goods) < quantity && of(kept, goods) < of(was, goods))
            return QString("貨品代號:%1 %2數量不可小於已退數量").arg(goods.trimmed(), side.went);
    return {};
}

/// What is left of the partner's advances in the advance's currency.
Decimal advanceBalance(Store& store, const Ledger& ledger, const Row& advance) {
    const auto balance = store.first(
        from(ledger.balances)
            .where(ledger.of(ledger.balances, ledger.partner) == ledger.partnerOf(advance) &&
                   ledger.of(ledger.balances, cprepay::curtype) == advance.value(preout::curtype.name).toText()));
    return balance ? (*balance)[cprepay::prepay] : Decimal();
}

/// Write-offs spend a partner's advances in a currency, not one advance: an advance is held as far as the balance
/// would not cover what they spent without it.
QString overspentAdvanceMisfit(Store& store, const Ledger& ledger, const QString& caption, const Row& draft,
                               const Row& stored) {
    const Decimal before = advanceBalance(store, ledger, stored);
    Decimal after = before - stored[preout::preamt];
    if (ledger.partnerOf(draft).trimmed() == ledger.partnerOf(stored).trimmed() &&
        draft[preout::curtype] == stored[preout::curtype])
        after += draft[preout::preamt];
    return after < 0 && after < before ? caption + "餘額不足" : QString();
}

/// A cashed cheque stays in its write-off as it was paid: the draft keeps a line of its number, amount and partner for
/// each such cheque cashed, the same cheque typed twice included.
QString cashedChequeMisfit(Store& store, const Ledger& ledger, const Row& cheque, const Document& draft) {
    const auto alike = [&](const Row& line) {
        return line[checkin::checkno] == cheque[checkin::checkno] && line[checkin::amount] == cheque[checkin::amount] &&
               ledger.partnerOf(line).trimmed() == ledger.partnerOf(cheque).trimmed();
    };
    const auto own = [&ledger](auto column) { return ledger.of(ledger.cheques, column); };
    const qint64 cashedAlike =
        store.count(from(ledger.cheques)
                        .where(own(checkin::cashino) == cheque[checkin::cashino] &&
                               own(checkin::checkno) == cheque[checkin::checkno] &&
                               own(checkin::amount) == cheque[checkin::amount] && own(checkin::outchk) == cashed));
    // A line that keeps the id of a stored cheque not cashed takes that cheque's state, and keeps no cashed one.
    std::set<RowId> uncashed;
    for (const Row& row :
         store.fetch(from(ledger.cheques)
                         .where(own(checkin::cashino) == cheque[checkin::cashino] && own(checkin::outchk) != cashed)))
        uncashed.insert(row.id());
    const auto keepsCashed = [&](const Row& line) { return alike(line) && !uncashed.contains(line.id()); };
    return std::ranges::count_if(draft.cheques, keepsCashed) < cashedAlike ? refusals::notToDeleteOrChange : QString();
}

/// `says` is the refusal of the side's slips and returns.
void addSettlement(std::vector<Hold>& holds, const Ledger& ledger, const QString& slip, const QString& writeOff,
                   const QString& says) {
    holds.push_back({.held = &ledger.slips,
                     .heldNumber = ledger.of(ledger.slips, outp::tradeno),
                     .heldCaption = slip,
                     .holder = &ledger.slipLines,
                     .names = ledger.of(ledger.slipLines, cashtra::tradeno),
                     .holderNumber = ledger.of(ledger.slipLines, cashtra::cashino),
                     .holderCaption = writeOff,
                     .how = "沖帳",
                     .says = says,
                     .misfit = [&ledger](Store&, const Row&, const Document& draft, const Document& stored) {
                         return settledSlipMisfit(ledger, draft.header, stored.header);
                     }});
    holds.push_back({.held = &ledger.returns,
                     .heldNumber = ledger.of(ledger.returns, outback::tradeno),
                     .heldCaption = "退貨單",
                     .holder = &ledger.returnLines,
                     .names = ledger.of(ledger.returnLines, cashtrb::tradeno),
                     .holderNumber = ledger.of(ledger.returnLines, cashtrb::cashino),
                     .holderCaption = writeOff,
                     .how = "沖帳",
                     .says = says,
                     .misfit = [&ledger](Store&, const Row&, const Document& draft, const Document& stored) {
                         return offsetReturnMisfit(ledger, draft.header, stored.header);
                     }});
}

/// `orderLines` names the order on its lines, where it came without a header.
void addAdvances(std::vector<Hold>& holds, const Ledger& ledger, const QString& advance, const QString& writeOff,
                 const QString& order, const QString& paid, Column<QString> orderLines) {
    const auto writeOffs = [&ledger](auto column) { return ledger.of(ledger.writeOffs, column); };
    holds.push_back({.held = &ledger.advances,
                     .heldNumber = ledger.of(ledger.advances, preout::cashino),
                     .heldCaption = advance,
                     .holder = &ledger.writeOffs,
                     .names = writeOffs(cashin::cashino),
                     .holderNumber = writeOffs(cashin::cashino),
                     .holderCaption = writeOff,
                     .how = "沖帳",
                     .holdersOf =
                         [&ledger, writeOffs](const Row& stored) {
                             return writeOffs(ledger.partner) == ledger.partnerOf(stored) &&
                                    writeOffs(cashin::curtype) == stored.value(preout::curtype.name).toText() &&
                                    writeOffs(cashin::prepay) != 0;
                         },
                     .misfit =
                         [&ledger, advance](Store& store, const Row&, const Document& draft, const Document& stored) {
                             return overspentAdvanceMisfit(store, ledger, advance, draft.header, stored.header);
                         },
                     .spares =
                         [&ledger](Store& store, const Row& stored) {
                             return advanceBalance(store, ledger, stored) - stored[preout::preamt] >= 0;
                         },
                     .namesStoredOnly = false});
    // What an advance paid of an order is counted on the order, which stays the partner's.
    holds.push_back({.held = &ledger.orders,
                     .heldNumber = ledger.of(ledger.orders, ledger.order),
                     .heldCaption = order,
                     .holder = &ledger.advances,
                     .names = ledger.of(ledger.advances, ledger.order),
                     .holderNumber = ledger.of(ledger.advances, preout::cashino),
                     .holderCaption = advance,
                     .how = paid,
                     .misfit =
                         [&ledger](Store&, const Row&, const Document& draft, const Document& stored) {
                             return partnerMisfit(ledger.partner, ledger.partnerCaption, draft.header, stored.header);
                         },
                     .alsoOnFile = {orderLines},
                     .fits = Fit{.header = {{ledger.partner.name, ledger.partner.name}}}});
}

/// What a cheque table keeps in place of a write-off's number for a cheque that came with an advance.
const QString advanceMark = "0000";

/// A cheque that the bank has paid keeps, in the register, the number, amount and partner that its document paid by.
QString cashedChequeEdited(const Ledger& ledger, const Document& draft, const Document& stored) {
    const auto cheque = [&ledger](auto column) { return ledger.of(ledger.cheques, column); };
    const Row &edited = draft.header, &was = stored.header;
    if (was[cheque(checkin::outchk)] != cashed)
        return {};
    const bool same = edited[cheque(checkin::checkno)] == was[cheque(checkin::checkno)] &&
                      edited[cheque(checkin::amount)] == was[cheque(checkin::amount)] &&
                      edited[cheque(checkin::cashino)] == was[cheque(checkin::cashino)] &&
                      ledger.partnerOf(edited).trimmed() == ledger.partnerOf(was).trimmed();
    return same ? QString() : "已兌現,支票號碼、票面金額及對象不可變更";
}

void addCheques(std::vector<Hold>& holds, const Ledger& ledger, const QString& writeOff) {
    const auto cheques = [&ledger](auto column) { return ledger.of(ledger.cheques, column); };
    const Column<QString> writeOffNumber = ledger.of(ledger.writeOffs, cashin::cashino);
    // The register's delete would take the cheque out of what the write-off paid.
    holds.push_back(
        {.held = &ledger.cheques,
         .heldNumber = cheques(checkin::checkno),
         .heldCaption = "支票",
         .holder = &ledger.writeOffs,
         .names = writeOffNumber,
         .holderNumber = writeOffNumber,
         .holderCaption = writeOff,
         .holdersOf = [writeOffNumber](const Row& cheque) { return writeOffNumber == cheque[checkin::cashino]; },
         .says = "此%1屬於%2 %3",
         // Nor may it change, once cashed, out of what the write-off paid.
         .misfit = [&ledger](Store&, const Row&, const Document& draft,
                             const Document& stored) { return cashedChequeEdited(ledger, draft, stored); },
         .namesStoredOnly = false});
    // The write-off's own cheque, once cashed.
    holds.push_back({.held = &ledger.writeOffs,
                     .heldNumber = writeOffNumber,
                     .heldCaption = writeOff,
                     .holder = &ledger.cheques,
                     .names = cheques(checkin::cashino),
                     .holderNumber = cheques(checkin::checkno),
                     .holderCaption = "支票",
                     .how = "已兌現",
                     .only = cheques(checkin::outchk) == cashed,
                     .says = "此%1的%2 %3 %4",
                     .misfit = [&ledger](Store& store, const Row& cheque, const Document& draft,
                                         const Document&) { return cashedChequeMisfit(store, ledger, cheque, draft); },
                     .namesStoredOnly = false});
}

/// An advance's cheque is a row of the register marked as an advance's, of the number that the advance names. The
/// register does not delete it, nor change it once cashed; once cashed, the advance keeps it as it was paid.
void addAdvanceCheques(std::vector<Hold>& holds, const Ledger& ledger, const QString& advance) {
    const auto cheques = [&ledger](auto column) { return ledger.of(ledger.cheques, column); };
    const Column<QString> advanceNumber = ledger.of(ledger.advances, preout::cashino);
    const Column<QString> chequeNamed = ledger.of(ledger.advances, preout::checkno);
    holds.push_back({.held = &ledger.cheques,
                     .heldNumber = cheques(checkin::checkno),
                     .heldCaption = "支票",
                     .holder = &ledger.advances,
                     .names = chequeNamed,
                     .holderNumber = advanceNumber,
                     .holderCaption = advance,
                     .holdersOf =
                         [chequeNamed](const Row& cheque) {
                             return cheque[checkin::cashino] == advanceMark ? chequeNamed == cheque[checkin::checkno]
                                                                            : Condition::never();
                         },
                     .says = "此%1屬於%2 %3",
                     .misfit = [&ledger](Store&, const Row&, const Document& draft,
                                         const Document& stored) { return cashedChequeEdited(ledger, draft, stored); },
                     .namesStoredOnly = false});
    holds.push_back({.held = &ledger.advances,
                     .heldNumber = advanceNumber,
                     .heldCaption = advance,
                     .holder = &ledger.cheques,
                     .names = cheques(checkin::checkno),
                     .holderNumber = cheques(checkin::checkno),
                     .holderCaption = "支票",
                     .how = "已兌現",
                     .only = cheques(checkin::outchk) == cashed && cheques(checkin::cashino) == advanceMark,
                     .holdersOf =
                         [&ledger, cheques](const Row& stored) {
                             const QString number = stored.value(preout::checkno.name).toText();
                             return number.isEmpty() ? Condition::never() : cheques(checkin::checkno) == number;
                         },
                     .says = "此%1的%2 %3 %4",
                     .misfit =
                         [&ledger](Store&, const Row& cheque, const Document& draft, const Document&) {
                             const Row& edited = draft.header;
                             const bool kept = edited[preout::checkno] == cheque[checkin::checkno] &&
                                               edited[preout::amount] == cheque[checkin::amount] &&
                                               ledger.partnerOf(edited).trimmed() == ledger.partnerOf(cheque).trimmed();
                             return kept ? QString() : refusals::notToDeleteOrChange;
                         },
                     .namesStoredOnly = false});
}

/// What a line that moves an order's line agrees with of the order as it is saved.
enum class OrderFit { partnerAndGoods, goods, nothing };

/// Orders, as the lines of later documents name them. An order is on file by its header or, where it came as lines
/// alone, by its lines. What a line moved on the order's line holds that line, and the order keeps its partner.
void addOrders(std::vector<Hold>& holds) {
    const auto named = [&holds](const TableDef& held, Column<QString> number, const QString& caption,
                                Column<QString> lines, const ColumnDef& partner, const QString& partnerCaption) {
        return [&holds, &held, number, caption, lines, partner,
                partnerCaption](const TableDef& holder, Column<QString> names, Column<QString> holderNumber,
                                const QString& holderCaption, const QString& how, std::optional<OrderMove> move = {},
                                OrderFit agrees = OrderFit::partnerAndGoods) {
            Hold hold{.held = &held,
                      .heldNumber = number,
                      .heldCaption = caption,
                      .holder = &holder,
                      .names = names,
                      .holderNumber = holderNumber,
                      .holderCaption = holderCaption,
                      .how = how,
                      .alsoOnFile = {lines}};
            if (move) {
                // A document that moved an order's lines is carried forward without the order once it is done.
                hold.carriedHolder = historyTwin(holder);
                hold.misfit = [=](Store&, const Row& holding, const Document& draft, const Document& stored) {
                    QString why = partnerMisfit(partner, partnerCaption, draft.header, stored.header);
                    if (why.isEmpty())
                        why = movedOrderLineMisfit(*move, how, holding, draft, stored);
                    // A holding line that fits the order by its goods goes on finding a line of them, also where
                    // their due dates differ and it moved none.
                    const auto ofItsGoods = [&](const Row& line) {
                        return line.value(common::goodno.name) == holding.value(common::goodno.name);
                    };
                    if (why.isEmpty() && agrees != OrderFit::nothing && std::ranges::any_of(stored.lines, ofItsGoods) &&
                        std::ranges::none_of(draft.lines, ofItsGoods))
                        why = QString("已%1明細的貨品不可變更").arg(how);
                    return why;
                };
                // The order is the partner's and has a line of the goods as the line is saved. The line moves it
                // where their due dates agree too; a line retyped without its due date moves none, as it always did.
                if (agrees != OrderFit::nothing)
                    hold.fits = Fit{.lines = lines, .line = {{common::goodno.name, common::goodno.name}}};
                if (agrees == OrderFit::partnerAndGoods)
                    hold.fits->header = {{partner.name, partner.name}};
            } else
                // A requirement's line made into this order may be made into another once it is gone.
                hold.releases = true;
            holds.push_back(std::move(hold));
        };
    };
    const auto customerOrder = named(salc::table, salc::salcno, "訂單", sitem::salcno, salc::ctmno, "客戶代號");
    customerOrder(opitem::table, opitem::salcno, opitem::tradeno, "銷貨單", "出貨", OrderMove{sitem::shipqty});
    // A purchase order buys for an order its goods, or the materials of them that a requirement listed: its lines
    // need not be of the order's goods, and its supplier is not the order's customer.
    customerOrder(pitem::table, pitem::salcno, pitem::pono, "採購單", "採購",
                  OrderMove{sitem::poqty, pitem::pshipdate.name, false}, OrderFit::nothing);
    const auto purchaseOrder = named(po::table, po::pono, "採購單", pitem::pono, po::supno, "廠商代號");
    purchaseOrder(ipitem::table, ipitem::pono, ipitem::tradeno, "進貨單", "進貨", OrderMove{pitem::shipqty});
    // An issue names the supplier that it sends the materials to, if any.
    purchaseOrder(smpitemp::table, smpitemp::pono, smpitemp::smopno, "領料單", "領料",
                  OrderMove{pitem::smopqty, smpitemp::shipdate.name, false}, OrderFit::goods);
    purchaseOrder(reqitem::table, reqitem::pono, reqitem::reqno, "需求單", "轉採購");
    // An allotment made into this order may be made into another once it is gone. The order stays its customer's,
    // whose allotments its shipments count on.
    customerOrder(doitemg::table, doitemg::salcno, doitemg::dono, "配貨單", "轉訂單");
    holds.back().misfit = [](Store&, const Row&, const Document& draft, const Document& stored) {
        return partnerMisfit(salc::ctmno, "客戶代號", draft.header, stored.header);
    };
}

/// An allotment made into an order stays as the order was made from it: its customer, goods and quantity, and it is
/// not dropped.
QString convertedAllotmentMisfit(const Row& order, const Document& draft, const Document& stored) {
    const QString number = order[salc::salcno];
    for (const Row& allotment : stored.extraLines) {
        if (allotment[doitemg::salcno] != number)
            continue;
        const auto kept = std::ranges::find_if(
            draft.extraLines, [&](const Row& line) { return line[doitemg::gpkno2] == allotment[doitemg::gpkno2]; });
        if (kept == draft.extraLines.end() || (*kept)[doitemg::ctmno] != allotment[doitemg::ctmno] ||
            (*kept)[doitemg::goodno] != allotment[doitemg::goodno] ||
            (*kept)[doitemg::tradeqty] != allotment[doitemg::tradeqty])
            return QString("客戶代號:%1 貨品代號:%2 已轉訂單,不可刪除或變更")
                .arg(allotment[doitemg::ctmno], allotment[doitemg::goodno]);
    }
    return {};
}

/// The orders that a distribution was made into name it: it stays while they do.
void addDistributions(std::vector<Hold>& holds) {
    holds.push_back({.held = &dorder::table,
                     .heldNumber = dorder::dono,
                     .heldCaption = "配貨單",
                     .holder = &salc::table,
                     .names = salc::dono,
                     .holderNumber = salc::salcno,
                     .holderCaption = "訂單",
                     .how = "轉訂單",
                     .says = "此%1已轉%2 %3",
                     .misfit = [](Store&, const Row& order, const Document& draft, const Document& stored) {
                         return convertedAllotmentMisfit(order, draft, stored);
                     }});
}

/// The slips that returns name as the ones the goods went out or came in on, live or carried forward.
void addReturnedSlips(std::vector<Hold>& holds) {
    static const std::array<ReturnedSide, 2> sides{
        ReturnedSide{receivables(), houtp::table, hopitem::table, houtback::table, hobitem::table, policies::sale(),
                     policies::salesReturn(), "銷貨單", "銷貨"},
        ReturnedSide{payables(), hinp::table, hipitem::table, hinpback::table, hibitem::table, policies::receiving(),
                     policies::purchaseReturn(), "進貨單", "進貨"}};
    for (const ReturnedSide& side : sides)
        holds.push_back({.held = &side.ledger.slips,
                         .heldNumber = side.ledger.of(side.ledger.slips, outp::tradeno),
                         .heldCaption = side.caption,
                         .holder = &side.ledger.returns,
                         .names = side.ledger.of(side.ledger.returns, outback::otradeno),
                         .holderNumber = side.ledger.of(side.ledger.returns, outback::tradeno),
                         .holderCaption = "退貨單",
                         .how = "退貨",
                         .misfit =
                             [&side](Store& store, const Row&, const Document& draft, const Document& stored) {
                                 const QString why = partnerMisfit(side.ledger.partner, side.ledger.partnerCaption,
                                                                   draft.header, stored.header);
                                 return why.isEmpty() ? cutBelowReturned(store, side, draft, stored) : why;
                             },
                         .carriedForward = &side.oldSlips,
                         .overdrawn =
                             [&side](Store& store, const QString& slip, const Document& draft, const Document* stored) {
                                 return overReturnedSlip(store, side, slip, draft, stored);
                             },
                         .fits = Fit{.header = {{side.ledger.partner.name, side.ledger.partner.name}}}});
}

/// A project is a master row that documents name, and that the orders and purchase orders charge: a document names
/// one on file, and a project that one names stays.
void addProjects(std::vector<Hold>& holds) {
    for (const auto& [holder, names, number, caption] : {
             std::tuple{&salc::table, salc::caseno, salc::salcno, "訂單"},
             std::tuple{&quot::table, quot::caseno, quot::quotno, "報價單"},
             std::tuple{&outp::table, outp::caseno, outp::tradeno, "銷貨單"},
             std::tuple{&outback::table, outback::caseno, outback::tradeno, "退貨單"},
             std::tuple{&prepo::table, prepo::caseno, prepo::prepono, "請購單"},
             std::tuple{&po::table, po::caseno, po::pono, "採購單"},
             std::tuple{&inp::table, inp::caseno, inp::tradeno, "進貨單"},
             std::tuple{&inpback::table, inpback::caseno, inpback::tradeno, "退貨單"},
             std::tuple{&borrow::table, borrow::caseno, borrow::tradeno, "借貨單"},
             std::tuple{&retbor::table, retbor::caseno, retbor::tradeno, "還貨單"},
             std::tuple{&smop::table, smop::caseno, smop::smopno, "領料單"},
             std::tuple{&instock::table, instock::caseno, instock::itradeno, "入庫單"},
             std::tuple{&sgoods::table, sgoods::caseno, sgoods::tradeno, "盤點單"},
             std::tuple{&cashin::table, cashin::caseno, cashin::cashino, "收款單"},
             std::tuple{&cashout::table, cashout::caseno, cashout::cashino, "付款單"},
         })
        holds.push_back({.held = &case_::table,
                         .heldNumber = case_::caseno,
                         .heldCaption = "專案",
                         .holder = holder,
                         .names = names,
                         .holderNumber = number,
                         .holderCaption = caption,
                         .how = "使用"});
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

/// An export invoice is named by the slips and issues that ship its goods and by its packing lists, and names the
/// orders whose lines it ships. The slips and issues may name an invoice that a linked export system keeps, so only
/// the packing list must name one on file.
void addExportInvoices(std::vector<Hold>& holds) {
    const auto invoiceCustomer = [](Store&, const Row&, const Document& draft, const Document& stored) {
        return partnerMisfit(invoice::ctmno, "客戶代號", draft.header, stored.header);
    };
    for (const auto& [holder, names, number, caption, how] : {
             std::tuple{&outp::table, outp::invono, outp::tradeno, "銷貨單", "出貨"},
             std::tuple{&smop::table, smop::invono, smop::smopno, "領料單", "領料"},
         })
        holds.push_back({.held = &invoice::table,
                         .heldNumber = invoice::invono,
                         .heldCaption = "INVOICE",
                         .holder = holder,
                         .names = names,
                         .holderNumber = number,
                         .holderCaption = caption,
                         .how = how,
                         .namesStoredOnly = false});
    holds.push_back({.held = &invoice::table,
                     .heldNumber = invoice::invono,
                     .heldCaption = "INVOICE",
                     .holder = &packing::table,
                     .names = packing::invono2,
                     .holderNumber = packing::invono,
                     .holderCaption = "PACKING",
                     .how = "裝箱",
                     .misfit = invoiceCustomer,
                     .fits = Fit{.header = {{packing::ctmno.name, invoice::ctmno.name}}}});
    holds.push_back({.held = &salc::table,
                     .heldNumber = salc::salcno,
                     .heldCaption = "訂單",
                     .holder = &iitem::table,
                     .names = iitem::salcno,
                     .holderNumber = iitem::invono,
                     .holderCaption = "INVOICE",
                     .how = "出貨",
                     .misfit =
                         [](Store&, const Row&, const Document& draft, const Document& stored) {
                             return partnerMisfit(salc::ctmno, "客戶代號", draft.header, stored.header);
                         },
                     .alsoOnFile = {sitem::salcno},
                     .fits = Fit{.header = {{iitem::ctmno.name, salc::ctmno.name}}}});
}

/// A counter return that names a placement takes back goods of that customer's counter. What it may take is what
/// stands there, whichever placement brought it: the counter, not the placement, bounds it.
void addCounterReturns(std::vector<Hold>& holds) {
    holds.push_back({.held = &cabinet::table,
                     .heldNumber = cabinet::cabino,
                     .heldCaption = "寄售上櫃單",
                     .holder = &upob::table,
                     .names = upob::cabino,
                     .holderNumber = upob::upno,
                     .holderCaption = "寄櫃退貨單",
                     .how = "退回",
                     .misfit =
                         [](Store&, const Row&, const Document& draft, const Document& stored) {
                             return partnerMisfit(cabinet::ctmno, "客戶代號", draft.header, stored.header);
                         },
                     .fits = Fit{.header = {{upob::ctmno.name, cabinet::ctmno.name}}}});
}

/// A counter sale changes and removes its sales slip with itself: what holds the slip, its invoice and the write-offs
/// that settle it, holds the sale. An edit that the slip's holds let through is free.
/// A settlement of the commission takes sales lines and return lines, each by its document and id: the document is
/// not deleted, and keeps each such line with its goods, quantity, price and rate. A settlement's line names a slip or
/// a return as its mark says, live or carried forward, so it checks itself, inside its save, that what it names is on
/// file as it took it.
void addCommissionSettlements(std::vector<Hold>& holds) {
    const auto settled = [&holds](const TableDef& held, const TableDef& carried, Column<QString> number,
                                  const QString& caption, bool returned) {
        holds.push_back(
            {.held = &held,
             .heldNumber = number,
             .heldCaption = caption,
             .holder = &gcacc1::table,
             .names = gcacc1::tradeno,
             .holderNumber = gcacc1::tranno,
             .holderCaption = "佣金結算單",
             .how = "結算佣金",
             .only = returned ? gcacc1::tranmark == true : gcacc1::tranmark != true,
             .misfit = [](Store&, const Row& holder, const Document& draft,
                          const Document& stored) { return settledLineMisfit(holder, draft.lines, stored.lines); },
             .namesStoredOnly = false,
             .carriedForward = &carried});
    };
    settled(outp::table, houtp::table, outp::tradeno, "銷貨單", false);
    settled(outback::table, houtback::table, outback::tradeno, "銷退單", true);
}

/// A document that makes a sales slip of its own and changes and removes it with itself (`slip`, the column of the
/// document that names it, and `names`, the slip's column that names the document): the slip's invoice and the
/// write-offs that settle it hold the document.
void addMadeSlipHolds(std::vector<Hold>& holds, const TableDef& held, const Column<QString>& number,
                      const QString& caption, const Column<QString>& names, const Column<QString>& slip) {
    holds.push_back({.held = &held,
                     .heldNumber = number,
                     .heldCaption = caption,
                     .holder = &outp::table,
                     .names = names,
                     .holderNumber = outp::recpno,
                     .holderCaption = "發票",
                     .only = outp::recpno != QString(),
                     .says = "此單據已開立%2 %3",
                     // The slip is saved before the document writes its number.
                     .namesStoredOnly = false});
    const Ledger& ledger = receivables();
    const Column<QString> settles = ledger.of(ledger.slipLines, cashtra::tradeno);
    holds.push_back({.held = &held,
                     .heldNumber = number,
                     .heldCaption = caption,
                     .holder = &ledger.slipLines,
                     .names = settles,
                     .holderNumber = ledger.of(ledger.slipLines, cashtra::cashino),
                     .holderCaption = "收款單",
                     .how = "沖帳",
                     .holdersOf =
                         [settles, slip](const Row& document) {
                             const QString made = document.value(slip.name).toText();
                             return made.isEmpty() ? Condition::never() : settles == made;
                         },
                     .says = "此單據已由%2 %3 %4",
                     .namesStoredOnly = false});
}

void addCounterSales(std::vector<Hold>& holds) {
    addMadeSlipHolds(holds, upoi::table, upoi::upno, "寄售銷貨單", outp::upno, upoi::tradeno);
}

/// A serial number names the slip that its unit came in on and the one that it last went out or came back on, by the
/// slip's kind, and each of its movements (`pdsnio`) names its slip too, the earlier ones as well as the latest. The
/// slip stays, with its partner and at least one unit of the goods for each serial number that names it, so that no
/// serial number names a unit that is not there; carried forward, it is on file in its history twin.
void addSerialNumbers(std::vector<Hold>& holds) {
    const auto hold = [&holds](const SerialSlip& slip, const TableDef& holder, Column<QString> names,
                               Column<QString> number, Column<QString> kind) {
        holds.push_back(
            {.held = slip.header,
             .heldNumber = slip.number,
             .heldCaption = slip.caption,
             .holder = &holder,
             .names = names,
             .holderNumber = number,
             .holderCaption = "產品序號",
             .how = "登錄",
             .only = kind == slip.kind,
             .misfit =
                 [&slip, names, kind](Store& store, const Row& serial, const Document& draft, const Document& stored) {
                     if (const QString why =
                             partnerMisfit(slip.partner, slip.partnerCaption, draft.header, stored.header);
                         !why.isEmpty() && !stored.header[slip.partner].trimmed().isEmpty())
                         return why;
                     const QString goods = serial.value(pdsn::goodno.name).toText();
                     const qint64 serials = store.count(from(tableOf(names))
                                                            .where(names == serial[names] && kind == slip.kind &&
                                                                   in(tableOf(names).name, pdsn::goodno) == goods));
                     return of(movedBy(draft.lines, slip.posting), goods) < Decimal(serials)
                                ? QString("貨品代號:%1 已登錄序號%2個,數量不可小於序號數")
                                      .arg(goods.trimmed())
                                      .arg(serials)
                                : QString();
                 },
             .carriedForward = historyTwin(*slip.header)});
    };
    for (const SerialSlip& slip : serialSlips()) {
        hold(slip, pdsn::table, slip.names, pdsn::sno, slip.kindColumn);
        hold(slip, pdsnio::table, pdsnio::tradeno, pdsnio::sno, pdsnio::iotype);
    }
}

/// A distribution's line that a return or a placement moved stays as it was moved: its goods, its quantity and the
/// two counters, and the warehouse through which the goods went.
QString movedDistributionMisfit(const std::set<int>& moved, const Document& draft, const Document& stored) {
    if (moved.empty())
        return {};
    if (draft.header[zb_dsorder::ocstno].trimmed() != stored.header[zb_dsorder::ocstno].trimmed())
        return "已轉單,調撥庫別不可變更";
    for (const Row& line : stored.lines) {
        if (!moved.contains(line[zb_dsitem::pkno]))
            continue;
        const auto kept = std::ranges::find_if(
            draft.lines, [&](const Row& typed) { return typed[zb_dsitem::pkno] == line[zb_dsitem::pkno]; });
        const auto same = [&](const auto& column) { return (*kept)[column].trimmed() == line[column].trimmed(); };
        if (kept == draft.lines.end() || !same(zb_dsitem::goodno) || !same(zb_dsitem::octmno) ||
            !same(zb_dsitem::ictmno) || (*kept)[zb_dsitem::dtqty] != line[zb_dsitem::dtqty])
            return QString("貨品代號:%1 已轉單,不可刪除或變更貨品、客戶及數量").arg(line[zb_dsitem::goodno].trimmed());
    }
    return {};
}

/// A distribution's 轉單 makes counter returns and placements that name it: they hold it, each by the lines that it
/// moved. Its line keeps the return's number, which the return's delete takes away, so that another 轉單 makes it
/// again; a placement's delete frees its lines by itself, since the line names no placement.
void addCounterDistributions(std::vector<Hold>& holds) {
    holds.push_back({.held = &upob::table,
                     .heldNumber = upob::upno,
                     .heldCaption = "寄櫃退貨單",
                     .holder = &zb_dsitem::table,
                     .names = zb_dsitem::upno,
                     .holderNumber = zb_dsitem::tradeno,
                     .holderCaption = "寄售配貨單",
                     .how = "轉單",
                     .releases = true,
                     // The distribution writes it once the return is saved.
                     .namesStoredOnly = false});
    const auto movedBy = [](const TableDef& lines, const Column<QString>& document, const Column<int>& pkno) {
        return [table = &lines, document, pkno](Store& store, const Row& holder, const Document& draft,
                                                const Document& stored) {
            std::set<int> moved;
            store.forEach(
                from(*table).select({pkno}).where(document == holder.value(document.name).toText() && pkno != 0),
                [&](const Row& line) { moved.insert(line[pkno]); });
            return movedDistributionMisfit(moved, draft, stored);
        };
    };
    holds.push_back({.held = &zb_dsorder::table,
                     .heldNumber = zb_dsorder::tradeno,
                     .heldCaption = "寄售配貨單",
                     .holder = &upob::table,
                     .names = upob::dsno,
                     .holderNumber = upob::upno,
                     .holderCaption = "寄櫃退貨單",
                     .how = "調出",
                     .misfit = movedBy(upitem::table, upitem::upno, upitem::dpkno)});
    holds.push_back({.held = &zb_dsorder::table,
                     .heldNumber = zb_dsorder::tradeno,
                     .heldCaption = "寄售配貨單",
                     .holder = &cabinet::table,
                     .names = cabinet::dsno,
                     .holderNumber = cabinet::cabino,
                     .holderCaption = "寄售上櫃單",
                     .how = "調入",
                     .misfit = movedBy(cabitem::table, cabitem::cabino, cabitem::dpkno)});
}

/// A count that billed what it found missing changes and removes that slip with itself, and is held as a counter sale.
void addBilledCounts(std::vector<Hold>& holds) {
    addMadeSlipHolds(holds, ctmgchk::table, ctmgchk::ctmgkno, "寄售盤點單", outp::ctmgkno, ctmgchk::tradeno);
}

const std::vector<Hold>& allHolds() {
    static const std::vector<Hold> holds = [] {
        std::vector<Hold> all;
        // The sales side's own words name neither slip nor return.
        addSettlement(all, receivables(), "銷貨單", "收款單", "此單據已由%2 %3 %4");
        addSettlement(all, payables(), "進貨單", "付款單", refusals::heldBy);
        addAdvances(all, receivables(), "預收款", "收款單", "訂單", "預收", sitem::salcno);
        addAdvances(all, payables(), "預付款", "付款單", "採購單", "預付", pitem::pono);
        addCheques(all, receivables(), "收款單");
        addCheques(all, payables(), "付款單");
        addAdvanceCheques(all, receivables(), "預收款");
        addAdvanceCheques(all, payables(), "預付款");
        all.push_back({.held = &smop::table,
                       .heldNumber = smop::smopno,
                       .heldCaption = "領料單",
                       .holder = &instock::table,
                       .names = instock::smopno,
                       .holderNumber = instock::itradeno,
                       .holderCaption = "入庫單",
                       .how = "轉入庫",
                       .says = "此%1已轉%2 %3",
                       .carriedForward = &hsmop::table});
        // A receipt made from an issue marks the issue converted; once the receipt is gone it may be converted again.
        all.push_back({.held = &instock::table,
                       .heldNumber = instock::itradeno,
                       .heldCaption = "入庫單",
                       .holder = &smop::table,
                       .names = smop::inpno,
                       .holderNumber = smop::smopno,
                       .holderCaption = "領料單",
                       .how = "轉入庫",
                       .releases = true,
                       .namesStoredOnly = false});
        // Before the invoice's own, whose way out, voiding the invoice, an allowance closes.
        addAllowances(all);
        addCertifiedReturns(all);
        addSerialNumbers(all);
        // The invoice lists read issued numbers off the slips: a slip that has one stays, voided or not.
        all.push_back({.held = &outp::table,
                       .heldNumber = outp::tradeno,
                       .heldCaption = "銷貨單",
                       .holder = &outp::table,
                       .names = outp::tradeno,
                       .holderNumber = outp::recpno,
                       .holderCaption = "發票",
                       .only = outp::recpno != QString(),
                       .says = "此單據已開立%2 %3",
                       .misfit = [](Store&, const Row&, const Document& draft, const Document& stored) {
                           return invoicedSlipMisfit(draft.header, stored.header);
                       }});
        // What came back of a lending line moved stock back in.
        all.push_back({.held = &borrow::table,
                       .heldNumber = borrow::tradeno,
                       .heldCaption = "借貨單",
                       .holder = &retbor::table,
                       .names = retbor::otradeno,
                       .holderNumber = retbor::tradeno,
                       .holderCaption = "還貨單",
                       .how = "還貨",
                       .misfit = [](Store&, const Row&, const Document& draft,
                                    const Document& stored) { return returnedLendingLineMisfit(draft, stored); },
                       .overdrawn = overReturnedLendingLine,
                       // The goods and lot of a lent line come back from its customer, into a warehouse that the
                       // return chooses.
                       .fits = Fit{.header = {{retbor::ctmno.name, borrow::ctmno.name}},
                                   .lines = britem::tradeno,
                                   .line = {{retitem::bpkno.name, britem::pkno.name},
                                            {retitem::goodno.name, britem::goodno.name},
                                            {retitem::lotno.name, britem::lotno.name}},
                                   .holdingLines = &retitem::table}});
        addReturnedSlips(all);
        addOrders(all);
        addProjects(all);
        addBrokers(all);
        addLandedCosts(all);
        addExportInvoices(all);
        addCounterReturns(all);
        addCounterSales(all);
        addCommissionSettlements(all);
        addDistributions(all);
        addCounterDistributions(all);
        addBilledCounts(all);
        return all;
    }();
    return holds;
}

Condition holdersOf(const Hold& hold, const Row& stored) {
    return (hold.holdersOf ? hold.holdersOf(stored) : hold.names == stored[hold.heldNumber]) && hold.only;
}

/// The rows carried forward that hold the stored document, as rows of the live holder.
std::vector<Row> carriedHolding(Store& store, const Hold& hold, const Row& stored, bool first) {
    std::vector<Row> rows;
    if (!hold.carriedHolder)
        return rows;
    const TableDef& twin = *hold.carriedHolder;
    const Query naming = from(twin).where(in(twin.name, hold.names) == stored[hold.heldNumber]);
    for (const Row& row : store.fetch(first ? naming.limit(1) : naming)) {
        Row live(*hold.holder);
        live.copyFrom(row);
        rows.push_back(std::move(live));
    }
    return rows;
}

/// The first row that holds the stored document, if any.
std::optional<Row> holding(Store& store, const Hold& hold, const Row& stored) {
    if (auto live = store.first(from(*hold.holder).where(holdersOf(hold, stored))))
        return live;
    if (std::vector<Row> carried = carriedHolding(store, hold, stored, true); !carried.empty())
        return carried.front();
    return std::nullopt;
}

/// Each marker in its place, whichever of them the hold's words use.
QString opening(const Hold& hold, const Row& holder) {
    return QString(hold.says)
        .replace("%1", hold.heldCaption)
        .replace("%2", hold.holderCaption)
        .replace("%3", holder[hold.holderNumber])
        .replace("%4", hold.how);
}

bool isOnFile(Store& store, const Hold& hold, const QString& number) {
    if (store.any(from(*hold.held).where(hold.heldNumber == number)))
        return true;
    if (hold.carriedForward &&
        store.any(from(*hold.carriedForward).where(in(hold.carriedForward->name, hold.heldNumber) == number)))
        return true;
    return std::ranges::any_of(hold.alsoOnFile, [&](const Column<QString>& column) {
        return store.any(from(tableOf(column)).where(column == number));
    });
}

void refuseMisfitOf(Store& store, const TableDef& table, const Document& draft, const Document& stored) {
    for (const Hold* hold : holdsOn(table)) {
        if (!hold->misfit)
            continue;
        std::vector<Row> holders = carriedHolding(store, *hold, stored.header, false);
        for (const Row& holder : store.fetch(from(*hold->holder).where(holdersOf(*hold, stored.header))))
            holders.push_back(holder);
        for (const Row& holder : holders)
            if (const QString why = hold->misfit(store, holder, draft, stored); !why.isEmpty())
                throw Refusal(opening(*hold, holder) + "," + why);
    }
}

/// The rows of the document that lie in the table: its header, or the lines of one of its line tables.
std::vector<const Row*> rowsIn(const DocumentKind& kind, const Document& document, const TableDef& table) {
    std::vector<const Row*> rows;
    if (kind.table == &table)
        rows.push_back(&document.header);
    for (const auto& [lines, part] : kind.lineTables())
        if (lines.table == &table)
            for (const Row& line : document.*part)
                rows.push_back(&line);
    return rows;
}

/// A value as a fit compares it: a text without the blanks that pad it.
QString compared(const Value& value) {
    return value.toText().trimmed();
}

/// Where `blankAgrees`, a blank of the holder names nothing to agree with, as a return that names no customer.
bool agree(const Fit::Pairs& pairs, const Row& holding, const Row& held, bool blankAgrees = false) {
    return std::ranges::all_of(pairs, [&](const std::pair<Name, Name>& pair) {
        const QString own = compared(holding.value(pair.first));
        return (blankAgrees && own.isEmpty()) || own == compared(held.value(pair.second));
    });
}

/// A held document as the store has it now, as far as a fit reads it.
struct Named {
    std::optional<Row> header;
    WorkTable lines;
};

Named named(Store& store, const Hold& hold, const QString& number) {
    Named held{store.first(from(*hold.held).where(hold.heldNumber == number)), {}};
    if (const auto& lines = hold.fits->lines)
        held.lines = store.fetch(from(tableOf(*lines)).where(*lines == number));
    return held;
}

/// What a misfit calls a column that a fit compares.
QString fitWord(const Name& column) {
    static const std::map<QString, QString> words{{"ctmno", "客戶"},   {"supno", "廠商"},  {"taxmark", "稅別"},
                                                  {"tradeno", "單號"}, {"goodno", "貨品"}, {"lotno", "批號"}};
    const auto found = words.find(column.toString());
    return found == words.end() ? column.toString() : found->second;
}

/// Where a row of the draft does not fit the held document: what does not fit ("訂單 O00001 的客戶為 C1,本單為 C2"),
/// and the row with its columns that disagree.
struct Unfit {
    QString why;
    const Row* row;
    const TableDef* table;
    std::vector<Name> columns;
};

/// How the holding row, of the draft, does not fit the held document, if it does not. What is not on file fits:
/// whether a holder may name that is a question of its own.
std::optional<Unfit> unfitOf(const Hold& hold, const DocumentKind& kind, const Document& draft, const Row& holding,
                             const QString& number, const Named& held) {
    const Fit& fit = *hold.fits;
    const QString of = hold.heldCaption + " " + number;
    const auto differ = [&](const std::pair<Name, Name>& pair, const Row& own, const Row& their, const QString& where,
                            const TableDef* table) {
        return Unfit{
            QString("%1的%2為 %3,本單為 %4")
                .arg(where, fitWord(pair.first), compared(their.value(pair.second)), compared(own.value(pair.first))),
            &own,
            table,
            {pair.first}};
    };
    if (held.header)
        for (const auto& pair : fit.header)
            if (!agree({pair}, holding, *held.header, true))
                return differ(pair, holding, *held.header, of + " ", hold.holder);
    if (!fit.lines || (!held.header && held.lines.empty()))
        return std::nullopt;
    const TableDef* lines = fit.holdingLines ? fit.holdingLines : hold.holder;
    std::vector<const Row*> moving{&holding};
    if (fit.holdingLines)
        moving = rowsIn(kind, draft, *fit.holdingLines);
    for (const Row* line : moving) {
        const Name& named = fit.line.front().first;
        const QString own = compared(line->value(named));
        if ((fit.holdingLines && (own.isEmpty() || own == "0")) ||
            std::ranges::any_of(held.lines, [&](const Row& of) { return agree(fit.line, *line, of); }))
            continue;
        std::vector<Name> columns;
        for (const auto& pair : fit.line)
            columns.push_back(pair.first);
        // A line named by its id: the one of that id, and what of it differs.
        const auto same =
            std::ranges::find_if(held.lines, [&](const Row& of) { return agree({fit.line.front()}, *line, of); });
        if (!fit.holdingLines || fit.line.size() == 1 || same == held.lines.end())
            return Unfit{QString("%1 無%2 %3 的明細").arg(of, fitWord(named), own), line, lines, std::move(columns)};
        for (const auto& pair : fit.line)
            if (!agree({pair}, *line, *same))
                return differ(pair, *line, *same, QString("%1 第%2項").arg(of, own), lines);
    }
    return std::nullopt;
}

/// Whether the clerk left the disagreeing columns of the row as the form brought the draft in: then the held document
/// is what moved, at another workstation. A row that the draft adds, or a new draft, is the clerk's own.
bool keptSinceOpened(const DocumentKind& kind, const Document& draft, const Unfit& unfit) {
    if (!draft.opened)
        return false;
    const Row* opened = nullptr;
    if (unfit.row == &draft.header)
        opened = &draft.opened->header;
    else if (unfit.row->id() != 0)
        for (const Row* row : rowsIn(kind, *draft.opened, *unfit.table))
            if (row->id() == unfit.row->id())
                opened = row;
    return opened && std::ranges::all_of(unfit.columns, [&](const Name& column) {
               return compared(opened->value(column)) == compared(unfit.row->value(column));
           });
}

/// The holds whose held or holding table, as `side` says, is the table.
std::vector<const Hold*> holdsWhere(const TableDef* Hold::*side, const TableDef& table) {
    std::vector<const Hold*> found;
    for (const Hold& hold : allHolds())
        if (hold.*side == &table)
            found.push_back(&hold);
    return found;
}

} // namespace

Refusal changedMeanwhile(const QString& caption, const QString& number) {
    return Refusal(QString("%1 %2 已被其他使用者刪除或變更,請重新代入").arg(caption, number), BoxKind::stop);
}

std::vector<const Hold*> holdsOn(const TableDef& held) {
    return holdsWhere(&Hold::held, held);
}

std::vector<const Hold*> holdsBy(const TableDef& holder) {
    return holdsWhere(&Hold::holder, holder);
}

std::optional<QString> heldBy(Store& store, const TableDef& table, const Row& stored) {
    for (const Hold* hold : holdsOn(table))
        if (!hold->releases)
            if (const auto holder = holding(store, *hold, stored))
                return opening(*hold, *holder);
    return std::nullopt;
}

void refuseHeldErase(Store& store, const TableDef& table, const Row& stored) {
    for (const Hold* hold : holdsOn(table)) {
        if (hold->releases || (hold->spares && hold->spares(store, stored)))
            continue;
        if (const auto holder = holding(store, *hold, stored))
            throw Refusal(opening(*hold, *holder) + ",無法刪除");
    }
}

void refuseHeldVoid(Store& store, const QString& number) {
    for (const Hold& hold : allHolds())
        if (hold.keepsIssued)
            if (const auto holder = store.first(from(*hold.holder).where(hold.names == number.trimmed() && hold.only)))
                throw Refusal(opening(hold, *holder) + ",不可作廢", BoxKind::stop);
}

void releaseHolds(Store& store, const TableDef& table, const Row& stored) {
    for (const Hold* hold : holdsOn(table))
        if (hold->releases)
            store.update(*hold->holder, {{*hold->holder->column(hold->names.name), QString()}},
                         holdersOf(*hold, stored));
}

void refuseMisfit(Store& store, const DocumentKind& kind, const Document& draft, const Document& stored) {
    refuseMisfitOf(store, *kind.table, draft, stored);
}

void refuseHeldEdit(Store& store, const TableDef& table, const Row& draft, const Row& stored) {
    refuseMisfitOf(store, table, Document{draft}, Document{stored});
}

/// What holds the number that the draft comes to have, new or moved to it, fits it.
void refuseJoining(Store& store, const DocumentKind& kind, const Document& draft, const Document* stored) {
    for (const Hold* hold : holdsOn(*kind.table)) {
        const QString number = draft.header[hold->heldNumber];
        if (!hold->joining || number.trimmed().isEmpty() || (stored && stored->header[hold->heldNumber] == number))
            continue;
        for (const Row& holder : store.fetch(from(*hold->holder).where(holdersOf(*hold, draft.header))))
            if (const QString why = hold->joining(store, holder, draft); !why.isEmpty())
                throw Refusal(why, BoxKind::stop);
    }
}

void refuseMissingHeld(Store& store, const DocumentKind& kind, const Document& draft, const Document* stored) {
    for (const Hold& hold : allHolds()) {
        if (!hold.namesStoredOnly || hold.held == hold.holder)
            continue;
        std::set<QString> namedBefore;
        if (stored)
            for (const Row* row : rowsIn(kind, *stored, *hold.holder))
                namedBefore.insert((*row)[hold.names]);
        for (const Row* row : rowsIn(kind, draft, *hold.holder)) {
            const QString named = (*row)[hold.names];
            if (!named.trimmed().isEmpty() && !namedBefore.contains(named) && !isOnFile(store, hold, named))
                throw Refusal(QString("%1 %2 不在檔內,無法%3").arg(hold.heldCaption, named, hold.how), BoxKind::stop);
        }
    }
    refuseJoining(store, kind, draft, stored);
    refuseOverdrawn(store, kind, draft, stored);
}

void refuseOverdrawn(Store& store, const DocumentKind& kind, const Document& draft, const Document* stored) {
    for (const Hold& hold : allHolds()) {
        if (!hold.overdrawn)
            continue;
        // What is not on file is refused as such.
        for (const Row* row : rowsIn(kind, draft, *hold.holder))
            if (const QString named = (*row)[hold.names]; !named.trimmed().isEmpty() && isOnFile(store, hold, named))
                if (const QString why = hold.overdrawn(store, named, draft, stored); !why.isEmpty())
                    throw Refusal(why, BoxKind::stop);
    }
}

void refuseUnfitHeld(Store& store, const DocumentKind& kind, const Document& draft) {
    for (const Hold& hold : allHolds()) {
        if (!hold.fits)
            continue;
        // Read once for all the lines that name it.
        std::map<QString, Named> read;
        for (const Row* row : rowsIn(kind, draft, *hold.holder)) {
            const QString number = (*row)[hold.names];
            if (number.trimmed().isEmpty())
                continue;
            auto held = read.find(number);
            if (held == read.end())
                held = read.emplace(number, named(store, hold, number)).first;
            if (const auto unfit = unfitOf(hold, kind, draft, *row, number, held->second))
                throw keptSinceOpened(kind, draft, *unfit) ? changedMeanwhile(hold.heldCaption, number)
                                                           : Refusal(unfit->why, BoxKind::stop);
        }
    }
}

} // namespace qnvex::trade
