#include "trade/document/holds.h"

#include "core/session/refusal.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/settlement/ledger.h"

namespace qnvex::trade {
namespace {

/// A settled slip keeps its partner, and its total may not fall below what the write-offs paid of it.
QString settledSlipMisfit(const Ledger& ledger, const Row& draft, const Row& stored) {
    if (ledger.partnerOf(draft).trimmed() != ledger.partnerOf(stored).trimmed())
        return ledger.partnerCaption + "不可變更";
    if (draft[outp::tamount] < stored[outp::moneypay] + stored[outp::discount])
        return "總計不可小於已沖帳金額";
    return {};
}

/// A return is offset in full, so an offset one keeps its partner and its total.
QString offsetReturnMisfit(const Ledger& ledger, const Row& draft, const Row& stored) {
    if (ledger.partnerOf(draft).trimmed() != ledger.partnerOf(stored).trimmed())
        return ledger.partnerCaption + "不可變更";
    if (draft[outback::tamount] != stored[outback::tamount])
        return "總計不可變更";
    return {};
}

void addSettlement(std::vector<Hold>& holds, const Ledger& ledger, const QString& slip, const QString& writeOff) {
    holds.push_back({.held = &ledger.slips,
                     .heldNumber = ledger.of(ledger.slips, outp::tradeno),
                     .heldCaption = slip,
                     .holder = &ledger.slipLines,
                     .names = ledger.of(ledger.slipLines, cashtra::tradeno),
                     .holderNumber = ledger.of(ledger.slipLines, cashtra::cashino),
                     .holderCaption = writeOff,
                     .how = "沖帳",
                     .misfit = [&ledger](const Row& draft, const Row& stored) {
                         return settledSlipMisfit(ledger, draft, stored);
                     }});
    holds.push_back({.held = &ledger.returns,
                     .heldNumber = ledger.of(ledger.returns, outback::tradeno),
                     .heldCaption = "退貨單",
                     .holder = &ledger.returnLines,
                     .names = ledger.of(ledger.returnLines, cashtrb::tradeno),
                     .holderNumber = ledger.of(ledger.returnLines, cashtrb::cashino),
                     .holderCaption = writeOff,
                     .how = "沖帳",
                     .misfit = [&ledger](const Row& draft, const Row& stored) {
                         return offsetReturnMisfit(ledger, draft, stored);
                     }});
}

const std::vector<Hold>& allHolds() {
    static const std::vector<Hold> holds = [] {
        std::vector<Hold> all;
        addSettlement(all, receivables(), "銷貨單", "收款單");
        addSettlement(all, payables(), "進貨單", "付款單");
        return all;
    }();
    return holds;
}

/// The first row that holds the document of that number, if any.
std::optional<Row> holding(Store& store, const Hold& hold, const QString& number) {
    return store.first(from(*hold.holder).select({hold.holderNumber}).where(hold.names == number && hold.only));
}

QString opening(const Hold& hold, const Row& holder) {
    return hold.says.arg(hold.heldCaption, hold.holderCaption, holder[hold.holderNumber], hold.how);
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

} // namespace

std::vector<const Hold*> holdsOn(const TableDef& held) {
    std::vector<const Hold*> on;
    for (const Hold& hold : allHolds())
        if (hold.held == &held)
            on.push_back(&hold);
    return on;
}

void refuseHeldErase(Store& store, const DocumentKind& kind, const Document& stored) {
    const QString number = stored.header[kind.number];
    for (const Hold* hold : holdsOn(*kind.table))
        if (const auto holder = holding(store, *hold, number))
            throw Refusal(opening(*hold, *holder) + ",無法刪除");
}

void refuseMisfit(Store& store, const DocumentKind& kind, const Document& draft, const Document& stored) {
    const QString number = stored.header[kind.number];
    for (const Hold* hold : holdsOn(*kind.table)) {
        if (!hold->misfit)
            continue;
        const auto holder = holding(store, *hold, number);
        if (!holder)
            continue;
        if (const QString why = hold->misfit(draft.header, stored.header); !why.isEmpty())
            throw Refusal(opening(*hold, *holder) + "," + why);
    }
}

void refuseMissingHeld(Store& store, const DocumentKind& kind, const Document& draft) {
    for (const Hold& hold : allHolds()) {
        if (!hold.namesStoredOnly || hold.held == hold.holder)
            continue;
        for (const Row* row : rowsIn(kind, draft, *hold.holder)) {
            const QString named = (*row)[hold.names];
            if (!named.trimmed().isEmpty() && !store.any(from(*hold.held).where(hold.heldNumber == named)))
                throw Refusal(QString("%1 %2 不在檔內,無法%3").arg(hold.heldCaption, named, hold.how), BoxKind::stop);
        }
    }
}

} // namespace qnvex::trade
