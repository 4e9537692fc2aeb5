/*
 * Builds two buttons that fill a list from a picker form, handing each picked row with a newly
 * appended line to the caller's `take`. One adds to the list and the other replaces it. Both keep
 * references to the form and the cursor, which must outlive the command.
 */
#include "trade/lines/goods_fills.h"

#include "core/settings/system.h"
#include "framework/form/form.h"
#include "framework/grid/grid.h"
#include "schema/tables/goods.h"
#include "trade/refusals.h"

namespace qnvex::trade {

Command batchGoodsButton(Form& form, Cursor& lines, std::function<bool(const Row&)> isBlank, TakeGoods take) {
    const auto bring = [&form, &lines, isBlank = std::move(isBlank), take] {
        const auto ticked = form.ask("ogoodadd");
        if (!ticked || ticked->rows.empty())
            throw Refusal(refusals::nothingToFill);
        // Runs only after the check above, so a cancelled or empty pick leaves the list as it was.
        lines.removeIf(isBlank);
        for (const Row& item : ticked->rows)
            take(lines.append(), item);
        for (int spare = form.settings[setting::batchBlankLines]; spare > 0; --spare)
            lines.append();
        Grid::of(form).select(0);
    };
    return button(Icon::list, "整批代入資料做代入", bring)
        .named("ogoodadd")
        .hotKey('B')
        .whileEditing()
        .needsForm("ogoodadd");
}

Command categoryGoodsButton(Form& form, Cursor& lines, TakeGoods take) {
    const auto bring = [&form, &lines, take = std::move(take)] {
        // Cancelling changes no line, but a choice that yields no goods still empties the list.
        if (auto chosen = form.ask("gctgform")) {
            chosen->rows.sort({goods::goodno});
            lines.removeAll();
            for (const Row& item : chosen->rows)
                take(lines.append(), item);
        }
        Grid::of(form).select(0);
    };
    return button(Icon::boxes, "按此鈕可依貨品類別整批帶入", bring)
        .named("gctgform")
        .hotKey('G')
        .whileEditing()
        .needsForm("gctgform");
}

} // namespace qnvex::trade
