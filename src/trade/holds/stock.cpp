// Stock documents and their lots: an issue and the receipt made from it, and a lending slip with the returns that
// bring its goods back into the warehouse and lot that they were lent from.

#include "trade/holds/families.h"

#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/hsmop.h"
#include "schema/tables/instock.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/tables/smop.h"

#include <map>

namespace qnvex::trade::holds {
namespace {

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

} // namespace

/// A receipt made from an issue holds the issue, which is on file carried forward too. The issue marks itself
/// converted by the receipt's number; once the receipt is gone it may be converted again.
void addIssueReceipts(std::vector<Hold>& holds) {
    holds.push_back({.held = &smop::table,
                     .heldNumber = smop::smopno,
                     .heldCaption = "領料單",
                     .holder = &instock::table,
                     .names = instock::smopno,
                     .holderNumber = instock::itradeno,
                     .holderCaption = "入庫單",
                     .how = "轉入庫",
                     .says = "此%1已轉%2 %3",
                     .carriedForward = &hsmop::table});
    holds.push_back({.held = &instock::table,
                     .heldNumber = instock::itradeno,
                     .heldCaption = "入庫單",
                     .holder = &smop::table,
                     .names = smop::inpno,
                     .holderNumber = smop::smopno,
                     .holderCaption = "領料單",
                     .how = "轉入庫",
                     .releases = true,
                     .namesStoredOnly = false});
}

/// What came back of a lending line moved stock back in.
void addReturnedLendings(std::vector<Hold>& holds) {
    holds.push_back({.held = &borrow::table,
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
}

} // namespace qnvex::trade::holds
