// What a lending slip keeps, beyond the stock that its kind posts.

#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "stockdocs/lending/lending_form.h"
#include "trade/amounts/totals.h"
#include "trade/kinds/kinds.h"

namespace qnvex::stockdocs {

// Unlike every other slip, a lending slip's amount adds the lines' products unrounded; only its total is rounded.
Decimal lentAmount(const std::vector<Row>& lines) {
    Decimal amount;
    for (const Row& line : lines)
        if (trade::hasGoods(line))
            amount += line[britem::tradeqty] * line[britem::saleprice];
    return amount;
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
    // The slip and the lines that came back are kept by the returns' hold (`trade/holds/holds.h`).
    return kind;
}

} // namespace qnvex::stockdocs
