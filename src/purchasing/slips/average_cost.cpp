#include "core/settings/cost.h"
#include "core/settings/import_cost.h"
#include "core/settings/numbering_purchasing.h"
#include "core/settings/numbering_sales.h"
#include "purchasing/slips/rules.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "trade/amounts/totals.h"
#include "trade/kinds/kinds.h"

namespace qnvex::purchasing {
namespace {

using namespace trade;

/// One line meeting the goods' stock, as the lines before it left that.
struct Averaging {
    Decimal stock, cost;
    Decimal quantity, value; // of the line, in home currency and without tax
    Decimals decimals;

    /// Nothing when no average can be formed.
    std::optional<Decimal> averaged() const {
        const Decimal total = (stock * cost).rounded(decimals.price) + value;
        const Decimal count = (stock + quantity).rounded(decimals.quantity);
        return total >= 0 && count > 0 ? std::optional((total / count).rounded(decimals.price)) : std::nullopt;
    }

    Decimal restored() const {
        const bool canRestore = stock != quantity && (cost * stock).rounded(decimals.price) >= value;
        return canRestore ? ((cost * stock - value) / (stock - quantity)).rounded(decimals.price) : cost;
    }
};

/// A stored line is valued at its own slip's rate and tax type, whatever the edit has made of them.
void moveCost(Session& session, const LinePosting& posting, bool zeroWhenUnformed) {
    const Row &slip = posting.document.header, &line = posting.line;
    const Query record =
        from(goods::table).select({goods::quantity, goods::cost}).where(goods::goodno == line[ipitem::goodno]);
    const auto before = posting.counted ? session.store.first(record) : std::nullopt;
    if (!before)
        return;
    const Decimals decimals = session.decimals();
    const Decimal gross = line[ipitem::tradeqty] * line[ipitem::saleprice] * rateOf(slip);
    const Decimal value = (taxTypeOf(slip) == TaxType::included ? gross / withTax : gross).rounded(decimals.price);
    const Averaging averaging{(*before)[goods::quantity], (*before)[goods::cost], line[ipitem::tradeqty], value,
                              decimals};

    const Decimal cost = posting.direction == Direction::undo ? averaging.restored() : averaging.averaged().value_or(0);
    if (cost != 0 || zeroWhenUnformed || posting.direction == Direction::undo)
        session.store.update(goods::table, *before, Row(*before).set(goods::cost, cost));
}

} // namespace

DocumentKind receiving() {
    DocumentKind kind = kinds::receiving();
    kind.complete = [](Session& session, Document& slip, const Document*) {
        if (session.settings[setting::ladingNumberFollowsReceiving])
            slip.header.set(inp::sgateno, slip.header[inp::tradeno]);
        numberLots(session, slip);
    };
    // Without the restore, an edit leaves the cost alone: its lines are in the average already.
    kind.lineEffects = [](Session& session, const LinePosting& posting) {
        if (posting.document.isNew() || session.settings[setting::undoAverageCostOnChange])
            moveCost(session, posting, false);
    };
    kind.logNote = [](const Settings& settings) {
        return settings[setting::receivingHead] + "#" + settings.raw(setting::receivingNumbering);
    };
    return kind;
}

DocumentKind packageReceiving() {
    DocumentKind kind = kinds::simpleReceiving();
    // This layout's switch for the average shares its position with the numbering of goods.
    kind.lineEffects = [](Session& session, const LinePosting& posting) {
        if (session.settings[setting::goodsNumbering] == 0)
            moveCost(session, posting, true);
    };
    return kind;
}

} // namespace qnvex::purchasing
