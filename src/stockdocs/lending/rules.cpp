// What a lending slip keeps, beyond the stock that its kind posts.

#include "core/session/refusal.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "stockdocs/lending/lending_form.h"
#include "trade/amounts/totals.h"
#include "trade/document/kinds.h"

namespace qnvex::stockdocs {
namespace {

/// Whose returns name it, a stored line must stay, with its goods: else the returned goods would be counted back as
/// lent, or as never lent.
void keepReturnedLines(Session& session, const trade::Document& draft, const trade::Document* stored) {
    if (!stored)
        return;
    const QString slip = stored->header[borrow::tradeno];
    for (const Row& line : stored->lines) {
        const auto same = [&](const Row& kept) {
            return kept[britem::pkno] == line[britem::pkno] && kept[britem::goodno] == line[britem::goodno];
        };
        if (std::ranges::none_of(draft.lines, same) && hasReturns(session.store, slip, line[britem::pkno]))
            throw Refusal("貨品代號:" + line[britem::goodno].trimmed() + " 已有還貨資料,不可刪除或更換貨品",
                          BoxKind::stop);
    }
}

} // namespace

Decimal lentAmount(const std::vector<Row>& lines) {
    Decimal amount;
    for (const Row& line : lines)
        if (trade::hasGoods(line))
            amount += line[britem::tradeqty] * line[britem::saleprice];
    return amount;
}

bool hasReturns(Store& store, const QString& slip, std::optional<int> line) {
    Condition named = retbor::otradeno == slip;
    if (line)
        named = named && retitem::bpkno == *line;
    return store.any(from(retitem::table).join(retbor::table, retbor::tradeno == retitem::tradeno).where(named));
}

trade::DocumentKind lending() {
    trade::DocumentKind kind = trade::kinds::lending();
    // A slip whose date was never entered is of the day it is saved.
    kind.prepare = [](Session& session, trade::Document& draft) {
        if (draft.header[borrow::tradedate].isEmpty())
            draft.header.set(borrow::tradedate, session.today());
    };
    // Worked out again at save, so that lines deleted or brought in count.
    kind.totals = [](Session& session, trade::Document& draft, int decimals) {
        Row& header = draft.header;
        const Decimal amount = lentAmount(draft.lines);
        const Decimal tax = trade::taxOn(session.settings, header, amount, decimals);
        header.set(borrow::amount, amount).set(borrow::tax, tax).set(borrow::tamount, (amount + tax).rounded(decimals));
    };
    kind.checks = [checkLots = kind.checks](Session& session, const trade::Document& draft,
                                            const trade::Document* stored) {
        keepReturnedLines(session, draft, stored);
        checkLots(session, draft, stored);
    };
    kind.eraseChecks = [](Session& session, const trade::Document& stored) {
        if (hasReturns(session.store, stored.header[borrow::tradeno]))
            throw Refusal("此借貨單已有還貨資料,不可刪除", BoxKind::stop);
    };
    return kind;
}

} // namespace qnvex::stockdocs
