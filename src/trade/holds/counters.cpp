// The customers' counters: the placements, counter returns, counter sales, counts and distributions of consignment,
// and the commission settled on their sales.

#include "trade/holds/families.h"

#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/gcacc1.h"
#include "schema/tables/hcabinet.h"
#include "schema/tables/houtback.h"
#include "schema/tables/houtp.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/upoi.h"
#include "schema/tables/zb_dsitem.h"
#include "schema/tables/zb_dsorder.h"
#include "trade/amounts/consignment.h"
#include "trade/document/refusals.h"
#include "trade/settlement/ledger.h"

#include <set>

namespace qnvex::trade::holds {
namespace {

/// The made slip's invoice and the write-offs that settle it hold the document.
void addMadeSlipHolds(std::vector<Hold>& holds, const MadeSlip& made) {
    holds.push_back({.held = made.maker,
                     .heldNumber = made.number,
                     .heldCaption = made.caption,
                     .holder = &outp::table,
                     .names = made.names,
                     .holderNumber = outp::recpno,
                     .holderCaption = "發票",
                     .only = outp::recpno != QString(),
                     .says = "此單據已開立%2 %3",
                     // The slip is saved before the document writes its number.
                     .namesStoredOnly = false});
    const Ledger& ledger = receivables();
    const Column<QString> settles = ledger.of(ledger.slipLines, cashtra::tradeno);
    holds.push_back({.held = made.maker,
                     .heldNumber = made.number,
                     .heldCaption = made.caption,
                     .holder = &ledger.slipLines,
                     .names = settles,
                     .holderNumber = ledger.of(ledger.slipLines, cashtra::cashino),
                     .holderCaption = "收款單",
                     .how = "沖帳",
                     .holdersOf =
                         [settles, slip = made.slip](const Row& document) {
                             const QString number = document.value(slip.name).toText();
                             return number.isEmpty() ? Condition::never() : settles == number;
                         },
                     .says = "此單據已由%2 %3 %4",
                     .namesStoredOnly = false});
}

const MadeSlip& madeBy(const TableDef& maker) {
    return *std::ranges::find(madeSlips(), &maker, &MadeSlip::maker);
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

} // namespace

/// A counter return that names a placement takes back goods of that customer's counter. What it may take is what
/// stands there, whichever placement brought it: the counter, not the placement, bounds it. A placement carried
/// forward is named from history as a live one is.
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
                     .carriedForward = &hcabinet::table,
                     .fits = Fit{.header = {{upob::ctmno.name, cabinet::ctmno.name}}}});
}

/// A counter sale changes and removes its sales slip with itself: what holds the slip, its invoice and the write-offs
/// that settle it, holds the sale. An edit that the slip's holds let through is free.
void addCounterSales(std::vector<Hold>& holds) {
    addMadeSlipHolds(holds, madeBy(upoi::table));
}

/// A count that billed what it found missing changes and removes that slip with itself, and is held as a counter sale.
void addBilledCounts(std::vector<Hold>& holds) {
    addMadeSlipHolds(holds, madeBy(ctmgchk::table));
}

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
    settled(outback::table, houtback::table, outback::tradeno, "退貨單", true);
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

} // namespace qnvex::trade::holds

namespace qnvex::trade {

const std::vector<MadeSlip>& madeSlips() {
    static const std::vector<MadeSlip> made{
        {&upoi::table, upoi::upno, "寄售銷貨單", upoi::tradeno, outp::upno},
        {&ctmgchk::table, ctmgchk::ctmgkno, "寄售盤點單", ctmgchk::tradeno, outp::ctmgkno},
    };
    return made;
}

} // namespace qnvex::trade
