/*
 * Finds the partner and goods codes that a draft introduces, and refuses the save if one is gone
 * from its master table and a change sheet knows its new code. newPartnerOf() and newGoodsOf()
 * compare the draft with the stored version, so codes that the document already had are not looked
 * up. Both public functions build on these two helpers: one lists the queries to read ahead, the
 * other runs them and acts on the answers. The queries must stay alike in both, or the reading
 * ahead no longer covers what the check asks.
 */
#include "trade/saving/changed_codes.h"

#include "core/session/refusal.h"
#include "schema/code_holders.h"
#include "schema/tables/chgitemc.h"
#include "schema/tables/chgitemg.h"
#include "schema/tables/chgitems.h"
#include "schema/tables/goods.h"

#include <set>

namespace qnvex::trade {
namespace {

struct Sheet {
    Column<QString> oldCode, newCode;
};

// A warehouse code has no sheet here, so refuseChanged() returns without a refusal for that kind.
std::optional<Sheet> sheetOf(CodeKind kind) {
    switch (kind) {
    case CodeKind::customer:
        return Sheet{chgitemc::ctmno, chgitemc::nctmno};
    case CodeKind::supplier:
        return Sheet{chgitems::supno, chgitems::nsupno};
    case CodeKind::goods:
        return Sheet{chgitemg::goodno, chgitemg::ngoodno};
    case CodeKind::warehouse:
        break;
    }
    return std::nullopt;
}

/// The sheets are read only for a code that is not on file, which is seldom.
void refuseChanged(Store& store, CodeKind kind, const QString& code) {
    const CodeMaster& master = masterOf(kind);
    const auto sheet = sheetOf(kind);
    if (!sheet)
        return;
    const auto changed =
        store.first(from(tableOf(sheet->oldCode)).select({sheet->newCode}).where(sheet->oldCode == code));
    // A code without a sheet record passes here, even though it is not on file.
    if (changed)
        throw Refusal(QString("%1代號 %2 已被其他使用者更改為 %3,請重新輸入")
                          .arg(master.caption, code, (*changed)[sheet->newCode]),
                      BoxKind::stop);
}

// Tells the kind of code by looking for the partner's table and column among the known holders of
// customer codes, then of supplier codes. A partner column in neither list gives nothing, and its
// code goes unchecked.
std::optional<CodeKind> partnerKind(const DocumentKind& kind) {
    for (const CodeKind code : {CodeKind::customer, CodeKind::supplier})
        for (const CodeHolder& holder : holdersOf(code))
            if (holder.table == kind.table && holder.column->name == kind.partner->column.name)
                return code;
    return std::nullopt;
}

/// The partner that the draft names anew, with the kind of its code and the query of whether it is on file.
struct NewPartner {
    CodeKind code;
    QString partner;
    Query onFile;
};

std::optional<NewPartner> newPartnerOf(const DocumentKind& kind, const Document& draft, const Document* stored) {
    if (!kind.partner)
        return std::nullopt;
    const auto code = partnerKind(kind);
    const QString partner = draft.header[kind.partner->column];
    // A stored document that names C01 can be saved again with C01 even when that code has left
    // the file; changing it to C02 makes C02 the one to check.
    if (!code || partner.isEmpty() || (stored && stored->header[kind.partner->column] == partner))
        return std::nullopt;
    const CodeMaster& master = masterOf(*code);
    return NewPartner{*code, partner, from(*master.table).where(Column<QString>{*master.code} == partner)};
}

/// The goods that the draft names anew, all read at once.
std::set<QString> newGoodsOf(const DocumentKind& kind, const Document& draft, const Document* stored) {
    // Stored goods are pooled over all line tables, so an item that moves from one table to
    // another is not new. With A and B stored, a draft naming A, C, C and a blank yields just C.
    std::set<QString> storedGoods, named;
    if (stored)
        for (const auto& [table, rows] : kind.lineTables())
            for (const Row& line : stored->*rows)
                if (line.has(goods::goodno.name))
                    storedGoods.insert(line[goods::goodno]);
    for (const auto& [table, rows] : kind.lineTables())
        for (const Row& line : draft.*rows)
            if (line.has(goods::goodno.name) && !line[goods::goodno].isEmpty() &&
                !storedGoods.contains(line[goods::goodno]))
                named.insert(line[goods::goodno]);
    return named;
}

Query goodsOnFile(const std::set<QString>& codes) {
    return from(goods::table)
        .select({goods::goodno})
        .where(oneOf(goods::goodno, QStringList(codes.begin(), codes.end())));
}

} // namespace

ReadsAhead::Reads changedCodesAsked(const DocumentKind& kind, const Document& draft, const Document* stored) {
    ReadsAhead::Reads reads;
    // Asked as presence because the check calls any(); the goods are asked as rows because it
    // fetches them.
    if (auto partner = newPartnerOf(kind, draft, stored))
        reads.emplace_back(std::move(partner->onFile), Store::Asked::presence);
    if (const std::set<QString> named = newGoodsOf(kind, draft, stored); !named.empty())
        reads.emplace_back(goodsOnFile(named), Store::Asked::rows);
    return reads;
}

void refuseChangedCodes(Store& store, const DocumentKind& kind, const Document& draft, const Document* stored) {
    if (const auto partner = newPartnerOf(kind, draft, stored); partner && !store.any(partner->onFile))
        refuseChanged(store, partner->code, partner->partner);
    std::set<QString> named = newGoodsOf(kind, draft, stored);
    if (named.empty())
        return;
    // Crossing off the codes that were found leaves those not on file.
    for (const Row& item : store.fetch(goodsOnFile(named)))
        named.erase(item[goods::goodno]);
    // Goes in the set's sorted order, and the first code with a sheet record ends the save; later
    // ones are not reported.
    for (const QString& code : named)
        refuseChanged(store, CodeKind::goods, code);
}

} // namespace qnvex::trade
