/*
 * Fills the two line tables of a material issue from other sources: products from goods lists,
 * categories, size matrices, sales slips and orders, materials from purchase orders and lots. The
 * fills share a pattern: insist on edit mode, ask the user, clear or prune the old lines, append
 * the new ones, and at last renumber and bring the grid up to date. That last step has to follow
 * the changes to the table, because the rows are changed directly and not through the grid.
 */
#include "core/settings/operation.h"
#include "core/settings/sizes_and_colours.h"
#include "schema/tables/goods.h"
#include "schema/tables/pitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemg.h"
#include "schema/tables/smpitemp.h"
#include "stockdocs/material_issues/issue_form.h"
#include "stockdocs/material_issues/rules.h"
#include "stockdocs/refusals.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/form/line_cells.h"

namespace qnvex::stockdocs {

Item IssueForm::productButtons() {
    // Adds the chosen goods behind the lines already there. Closing the window without a choice is
    // refused with a message, whereas the two fills below just return.
    const auto fromGoods = [this] {
        trade::requireEditing(*this);
        const auto chosen = ask("ogoodadd");
        if (!chosen || chosen->rows.empty())
            throw Refusal(refusals::nothingToFill);
        // Lines without goods or without a quantity go first, so that the new ones follow the
        // filled lines without a gap.
        products.removeIf([](const Row& line) { return !trade::hasGoodsAndQuantity(line); });
        // The quantity is fetched by name because the picker's rows are goods rows, in which it is
        // an extra column.
        for (const Row& row : chosen->rows)
            products.append()
                .set(smpitemg::goodno, row[goods::goodno])
                .set(smpitemg::tradeqty, row.value(smpitemg::tradeqty.name))
                .set(smpitemg::cost, row[goods::cost]);
        spareAndRenumber(productGrid(), products, true);
    };
    // Replaces all products by the goods of a category. A category has no quantities, so the lines
    // get goods and cost and the user enters the rest.
    const auto fromCategory = [this] {
        trade::requireEditing(*this);
        const auto chosen = ask("gctgform");
        if (!chosen || chosen->rows.empty())
            return;
        WorkTable rows = chosen->rows;
        // A copy is sorted, as the lines are to stand in order of goods code whatever order the
        // picker returned.
        rows.sort({goods::goodno});
        // The grid gives up its state before the rows under it are removed.
        productGrid().discard();
        products.removeAll();
        for (const Row& row : rows)
            products.append().set(smpitemg::goodno, row[goods::goodno]).set(smpitemg::cost, row[goods::cost]);
        spareAndRenumber(productGrid(), products, false);
    };
    const auto fromSizes = [this] {
        trade::requireEditing(*this);
        const auto matrix = ask("addsizecolor2");
        if (!matrix || matrix->rows.empty())
            return;
        // The setting decides whether the matrix replaces the lines or is added to them; the
        // merging below serves both cases.
        if (settings[setting::sizeEntryReplacesLines]) {
            productGrid().discard();
            products.removeAll();
        }
        for (const Row& row : matrix->rows) {
            const QString code = row[smpitemg::goodno];
            // A code already among the lines raises that line's quantity instead of making a
            // second one: 5 on the line and 3 in the matrix give 8. As the search also covers
            // lines appended in this loop, a code repeated in the matrix is merged too.
            auto same = std::ranges::find_if(products, [&](const Row& line) { return line[smpitemg::goodno] == code; });
            if (same == products.end())
                products.append().set(smpitemg::goodno, code).set(smpitemg::tradeqty, row[smpitemg::tradeqty]);
            else
                same->add(smpitemg::tradeqty, row[smpitemg::tradeqty]);
        }
        spareAndRenumber(productGrid(), products, false);
    };
    // The first button is off while scanning, since Alt+H then belongs to the scanner. The F8 hint
    // goes with the focus key that the form's constructor sets.
    return beside({
        button("整批", fromGoods)
            .hotKey('H')
            .enabledIf([this] { return !scanning; })
            .named("ogoodadd")
            .icon(Icon::list)
            .tip("整批代入資料做代入")
            .whileEditing()
            .needsForm("ogoodadd"),
        button("類別", fromCategory)
            .hotKey('Q')
            .named("gctgform")
            .icon(Icon::boxes)
            .tip("按此鈕可依貨品類別整批帶入")
            .whileEditing()
            .needsForm("gctgform"),
        button("尺寸色盤", fromSizes)
            .hotKey('W')
            .named("addsizecolor2")
            .tip("按此鈕可依尺寸色盤整批帶入")
            .whileEditing()
            .needsForm("addsizecolor2"),
        gap(),
        keyHint("F8"),
    });
}

// Asks only if there is something to lose, judged by the first line: no lines, or a first line
// without goods, gives consent without a question.
bool IssueForm::mayReplaceProducts(const QString& question) {
    return products.empty() || products[0][smpitemg::goodno].isEmpty() || prompter.confirm(question);
}

// Takes whole rows, so they must come with the products' own columns. `spare` passes on to
// spareAndRenumber as it is.
void IssueForm::replaceProducts(const WorkTable& rows, bool spare) {
    productGrid().discard();
    products.removeAll();
    for (const Row& row : rows)
        products.append(row);
    spareAndRenumber(productGrid(), products, spare);
}

/// From the sales slip named in the header, or with 2:175 from every sale of a period.
void IssueForm::productsFromSalesSlip() {
    trade::requireEditing(*this);
    if (settings[setting::materialIssueTakesManySales]) {
        if (!mayReplaceProducts("此銷貨單已有資料,是否刪除重新抓入"))
            return;
        // The period is asked for only after the user has agreed to lose the old lines, and
        // closing the prompt at this point leaves them as they were.
        const auto period = ask("addg");
        if (!period || period->rows.empty())
            return;
        const Row& range = period->rows[0];
        const WorkTable sold = periodSalesProducts(session, range.value("from").toDate(), range.value("to").toDate());
        if (sold.empty())
            prompter.inform("此期間無資料");
        replaceProducts(sold, true);
        return;
    }
    if (!mayReplaceProducts("此銷貨單已有資料,是否刪除重新抓入"))
        return;
    // Here the slip number in the header decides what is fetched, so it has to be filled in first.
    const WorkTable lines = salesSlipProducts(store, get(smop::tradeno));
    if (lines.empty())
        prompter.show({BoxKind::stop, "無此銷貨單未出貨資料"});
    replaceProducts(lines, false);
}

// Works like the single sales slip, but from the order number in the header.
void IssueForm::productsFromOrder() {
    trade::requireEditing(*this);
    if (!mayReplaceProducts("此領料單已有資料,是否刪除重新抓入"))
        return;
    const WorkTable lines = orderProducts(store, get(smop::salcno));
    if (lines.empty())
        prompter.show({BoxKind::stop, "無此訂單未出貨資料"});
    replaceProducts(lines, false);
}

/// 代採購: the chosen purchase-order lines, each with what it has still to issue.
void IssueForm::fromPurchaseOrders() {
    trade::requireEditing(*this);
    if (!items.empty() && !items[0][smpitemp::goodno].isEmpty()) {
        // Three ways on: yes empties the materials, no keeps them and adds the new lines behind,
        // cancel leaves without a change.
        const Answer answer = prompter.show({BoxKind::yesNoCancel, "檔內已有資料,是否刪除重新代入?"});
        if (answer == Answer::cancel)
            return;
        if (answer == Answer::yes) {
            lineGrid().discard();
            items.removeAll();
        }
    }
    const auto chosen = ask("spoadd", {.rows = openPurchaseLines(store)});
    if (!chosen || chosen->rows.empty())
        throw Refusal(refusals::nothingToFill);
    // Only lines without goods are dropped; one with goods and no quantity yet stays, unlike in
    // the goods fill for products.
    items.removeIf([](const Row& line) { return !trade::hasGoods(line); });
    // The order number, goods and due date are copied together because they identify the purchase
    // line, as the call to notIssued in takePurchaseLine shows.
    for (const Row& row : chosen->rows)
        items.append()
            .set(smpitemp::goodno, row[pitem::goodno])
            .set(smpitemp::tradeqty, row[pitem::tradeqty])
            .set(smpitemp::pono, row[pitem::pono])
            .set(smpitemp::shipdate, row[pitem::shipdate])
            .set(smpitemp::supno, row[pitem::supno])
            .set(smpitemp::saleprice, row[pitem::saleprice])
            .set(smpitemp::prodno, row[pitem::prodno]);
    lineGrid().renumber();
    lineGrid().select(0);
}

/// A line takes its materials from the lots of its own warehouse.
trade::LineLot IssueForm::lineLot() {
    // The warehouse is read from the line each time it is needed, as two lines of one issue may
    // draw on different warehouses.
    return {
        .lotno = smpitemp::lotno, .warehouse = [](const Row& line) { return line[smpitemp::stno]; }, .onFile = true};
}

/// 代批號: the line under the cursor takes a lot of its goods; on a line without goods, lots of any warehouse, each
/// with the quantity chosen, become further lines. The receipt's window of that name serves the issue too.
void IssueForm::fromLots() {
    trade::requireEditing(*this);
    // A true result means that the current line has been dealt with, and the picker for several
    // lots must not open on top of it.
    if (trade::chooseLotOfCurrentLine(*this, lineLot()))
        return;
    const auto chosen = ask("smplotadd");
    if (!chosen || chosen->rows.empty())
        return;
    // No completing step is passed: the rows become lines as bringIn makes them.
    trade::bringIn(*this, chosen->rows, {});
}

/// A purchase-order line chosen for a line: its order, goods and due date, and what it has still to issue unless the
/// line has a quantity of its own that is to stay.
void IssueForm::takePurchaseLine(Row& line, const Choice& chosen, bool keepsQuantity) {
    // The choice must hold at least one row; callers check this before they come here.
    const Row& order = chosen.rows[0];
    line.set(smpitemp::pono, order[pitem::pono])
        .set(smpitemp::goodno, order[pitem::goodno])
        .set(smpitemp::shipdate, order[pitem::shipdate]);
    // A line with 5 keeps its 5 when asked to; a line with 0 has nothing to keep and takes the
    // open quantity. The remainder is worked out from the store and not from the chosen row, whose
    // quantity is the one ordered.
    if (!keepsQuantity || line[smpitemp::tradeqty] == 0)
        line.set(smpitemp::tradeqty,
                 notIssued(store, order[pitem::pono], order[pitem::goodno], order[pitem::shipdate]));
}

} // namespace qnvex::stockdocs
