// Orders and what moves them: the slips, purchase orders, issues and requirements that move an order's lines, the
// allotments and distributions made into orders, the slips that returns name as the ones their goods went out or came
// in on, and the export invoices and packing lists that ship orders.

#include "trade/holds/families.h"

#include "schema/catalogue.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/dorder.h"
#include "schema/tables/hibitem.h"
#include "schema/tables/hinp.h"
#include "schema/tables/hinpback.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/hobitem.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtback.h"
#include "schema/tables/houtp.h"
#include "schema/tables/iitem.h"
#include "schema/tables/invoice.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/packing.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemp.h"
#include "trade/posting/policies.h"
#include "trade/settlement/ledger.h"

namespace qnvex::trade::holds {
namespace {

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
        const Decimal left = quantityOf(out, goods) - quantityOf(back, goods) + quantityOf(before, goods);
        if (quantity > left && quantity > quantityOf(before, goods))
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
        if (quantityOf(kept, goods) < quantity && quantityOf(kept, goods) < quantityOf(was, goods))
            return QString("貨品代號:%1 %2數量不可小於已退數量").arg(goods.trimmed(), side.went);
    return {};
}

/// What a line that moves an order's line agrees with of the order as it is saved.
enum class OrderFit { partnerAndGoods, goods, nothing };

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

} // namespace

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

} // namespace qnvex::trade::holds
