/*
 * Brings many lines into a document at once, from a batch picker, a goods category, a size and
 * colour grid or an imported file. Each fill button asks its dialog for rows and passes them to
 * bringIn, which builds complete lines in a table of its own and only then changes the form's
 * lines. The closing step fills discounts, renumbers, totals and places the cursor.
 * dropOtherCurrencies and takeOneProject thin out the source rows, so they have to run before
 * bringIn.
 */
#include "trade/form/fills.h"

#include "core/settings/sizes_and_colours.h"
#include "core/settings/system.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/lines/line_defaults.h"
#include "trade/refusals.h"

namespace qnvex::trade {
namespace {

// Discounts are filled before the subtotal, which is taken from the lines as they then stand.
void finish(DocumentForm& form) {
    // Lines without a discount, as a requisition's, have none to fill.
    for (Row& line : form.items) {
        if (hasGoods(line) && line.has(opitem::discrate.name))
            defaultDiscount(form.settings, line);
    }
    form.lineGrid().renumber();
    form.subtotal();
    // The cursor would otherwise open its old cell in the first line, whose rules may then reprice that line.
    const auto numbers = [](Control* column) { return column->answersTo("line_no"); };
    if (form.current() == &form.lineGrid() && std::ranges::any_of(form.lineGrid().parts(), numbers))
        form.lineGrid().goTo(0, "line_no");
    else
        form.lineGrid().select(0);
}

/// Just the goods and quantities of chosen goods records, whose other columns mean something else in a line.
WorkTable goodsAndQuantities(const WorkTable& chosen, const std::vector<ColumnDef>& alsoTaken = {}) {
    std::vector<ColumnDef> columns{opitem::goodno, opitem::tradeqty};
    // A column asked for but missing from the picker's rows is passed over, so a fill may name
    // columns that only some pickers have.
    for (const ColumnDef& column : alsoTaken)
        if (chosen.shape()->find(column.name) >= 0)
            columns.push_back(column);
    return only(columns, chosen);
}

} // namespace

// The units are set before `complete` runs, so pricing may depend on them. The result refers to
// the form and must not outlive it.
std::function<void(Row&)> withUnits(DocumentForm& form, std::function<void(Row&)> complete) {
    return [&form, complete = std::move(complete)](Row& line) {
        takeUnits(line, storedGoods(form.store, line[opitem::goodno]));
        if (complete)
            complete(line);
    };
}

void bringIn(DocumentForm& form, const WorkTable& rows, const Fill& fill) {
    if (rows.empty()) {
        if (fill.whenEmpty)
            throw Refusal(*fill.whenEmpty);
        return;
    }
    // Asked before anything is built or removed, so a refusal leaves the document as it was.
    // Append and merge ask nothing.
    if (fill.lines == Fill::Lines::replace && !fill.replaceQuestion.isEmpty())
        confirmReplacing(form, fill.replaceQuestion);
    // The source row is copied whole by column name, and these columns are then blanked. That
    // happens before `complete`, which may therefore set one of them again.
    std::vector<ColumnDef> leftOut = form.kind.lines.foreign.owned;
    leftOut.insert(leftOut.end(), fill.leftOut.begin(), fill.leftOut.end());
    leftOut.push_back(opitem::pkno);
    // The lines are built apart from the form, so an exception from `complete` leaves the
    // document's lines untouched.
    WorkTable made(form.items.shape());
    for (const Row& row : rows) {
        Row& line = made.append(row);
        for (const ColumnDef& column : leftOut)
            if (line.has(column.name))
                line.set(column, column.blank());
        if (fill.complete)
            fill.complete(line);
    }

    form.lineGrid().discard();
    // A replace clears all lines. Append and merge drop those that `stays` rejects, so that
    // half-entered lines do not remain among the new ones.
    form.items.removeIf([&](const Row& line) { return fill.lines == Fill::Lines::replace || !fill.stays(line); });
    for (const Row& line : made) {
        const auto hasSameGoods = [&](const Row& other) { return other[opitem::goodno] == line[opitem::goodno]; };
        // The search runs over the form's lines as they grow, so source rows merge with each other
        // too. With 3 of goods A in the document and rows of 2 and 4, one line of 9 remains;
        // without A, the first row becomes a line and ends at 6. Of a merged row only the quantity
        // is used.
        const auto same =
            fill.lines == Fill::Lines::merge ? std::ranges::find_if(form.items, hasSameGoods) : form.items.end();
        if (same != form.items.end())
            same->add(opitem::tradeqty, line[opitem::tradeqty]);
        else
            form.items.append(line);
    }
    for (int spare = fill.spareLines ? form.settings[setting::batchBlankLines] : 0; spare > 0; --spare)
        form.items.append();
    finish(form);
}

WorkTable only(std::vector<ColumnDef> columns, const WorkTable& rows) {
    WorkTable narrowed(std::move(columns));
    narrowed.append(rows);
    return narrowed;
}

// May leave `rows` empty, which the caller has to expect. The message comes once, however many
// rows were dropped.
void dropOtherCurrencies(DocumentForm& form, WorkTable& rows, const QString& message) {
    const int before = rows.size();
    rows.removeIf([&form](const Row& row) { return !form.hasCurrencyOf(row); });
    if (rows.size() < before)
        form.prompter.inform(message);
}

void takeOneProject(DocumentForm& form, WorkTable& rows) {
    const auto projectOf = [](const Row& row) {
        return row.has(outp::caseno.name) ? row.value(outp::caseno.name).toText() : QString();
    };
    const auto first = std::ranges::find_if(rows, [&](const Row& row) { return !projectOf(row).isEmpty(); });
    if (first == rows.end())
        return;
    const QString project = projectOf(*first);
    const int before = rows.size();
    // Rows naming none, P1, P2 and none keep the first, second and fourth, and the header takes
    // P1.
    rows.removeIf([&](const Row& row) { return !projectOf(row).isEmpty() && projectOf(row) != project; });
    if (rows.size() < before)
        form.prompter.stop("選入兩個以上專案,系統僅代入:" + project + "專案");
    form.set(form.own(outp::caseno), project);
}

void confirmReplacing(DocumentForm& form, const QString& question) {
    if (hasGoodsTyped(form) && !form.prompter.confirm(question))
        throw Refusal();
}

bool hasGoodsTyped(const DocumentForm& form) {
    return std::ranges::any_of(form.items, hasGoods);
}

bool bringsOnEntry(const DocumentForm& form, const QString& number, const QString& brought) {
    return form.isEditing() && !number.isEmpty() && number != brought && !hasGoodsTyped(form);
}

Command batchFillButton(DocumentForm& form, const char* picker, Fill fill) {
    // Wrapped before the lambda below copies `fill`, so that the copy sets units as well.
    fill.complete = withUnits(form, fill.complete);
    const auto bring = [&form, picker, fill] {
        // The customer or supplier that the document is with.
        const auto& partner = form.kind.partner;
        // The partner's code is the key given to the picker, or a blank where the kind has no
        // partner.
        const auto chosen = form.ask(picker, {.key = partner ? form.header()[partner->column] : QString()});
        if (!chosen || chosen->rows.empty())
            throw Refusal(refusals::nothingToFill);
        bringIn(form, goodsAndQuantities(chosen->rows, fill.alsoTaken), fill);
    };
    return button("整批", bring)
        .named(picker)
        .hotKey('W')
        .icon(Icon::list)
        .tip("整批代入資料做代入")
        .whileEditing()
        .needsForm(picker);
}

Command categoryFillButton(DocumentForm& form, std::function<void(Row&)> complete, const QString& replaceQuestion) {
    const auto bring = [&form, complete = withUnits(form, std::move(complete)), replaceQuestion] {
        // A cancelled dialog counts as one without rows, and since no `whenEmpty` is given,
        // bringIn then returns silently. The batch button refuses in that case.
        WorkTable rows = goodsAndQuantities(form.ask("gctgform").value_or(Choice()).rows);
        rows.sort({opitem::goodno});
        bringIn(form, rows, {.lines = Fill::Lines::replace, .complete = complete, .replaceQuestion = replaceQuestion});
    };
    return button("類別", bring)
        .named("gctgform")
        .hotKey('G')
        .icon(Icon::boxes)
        .tip("按此鈕可依貨品類別整批帶入")
        .whileEditing()
        .needsForm("gctgform");
}

Command sizeColourFillButton(DocumentForm& form, std::function<void(Row&)> reprice, Repriced repriced,
                             Column<Decimal> price) {
    const auto bring = [&form, reprice = std::move(reprice), repriced, price] {
        const auto matrix = form.ask("addsizecolor2");
        if (!matrix || matrix->rows.empty())
            return;
        // No `complete` is given, because pricing waits until the quantities are merged and
        // reprice can see each line's final quantity.
        bringIn(form, matrix->rows,
                {form.settings[setting::sizeEntryReplacesLines] ? Fill::Lines::replace : Fill::Lines::merge});
        // The dialog returns its common price as the key. Zero means that none was given, and the
        // lines keep what reprice gave them.
        const Decimal commonPrice = Decimal::leading(matrix->key);
        std::set<QString> brought;
        for (const Row& row : matrix->rows)
            brought.insert(row[opitem::goodno]);
        for (Row& line : form.items) {
            // Matched by goods code, so a line that was there before is repriced too when the grid
            // brought more of its goods.
            if (repriced == Repriced::broughtLines && !brought.contains(line[opitem::goodno]))
                continue;
            reprice(line);
            if (commonPrice != 0)
                line.set(price, commonPrice);
        }
        // bringIn totalled the lines before they were repriced, so discounts and totals are worked
        // out again.
        finish(form);
    };
    return button("尺寸色盤", bring)
        .named("addsizecolor2")
        .hotKey('F')
        .tip("按此鈕可依尺寸色盤整批帶入")
        .whileEditing();
}

Command sortByGoodsButton(DocumentForm& form, const QString& tip, std::vector<SortKey> keys) {
    const auto sort = [&form, keys = std::move(keys)] {
        if (keys.empty()) {
            form.items.sort({opitem::goodno});
            form.lineGrid().renumber();
        } else {
            form.items.sort(keys);
        }
        form.lineGrid().select(0);
    };
    return button("排序", sort).hotKey('O').tip(tip).whileEditing();
}

Command importButton(DocumentForm& form, const QString& caption, const char* dialog,
                     std::function<void(Row&)> complete) {
    // The units wrapper is made once, when the button is built, and it accepts an empty
    // `complete`.
    const auto bring = [&form, dialog, complete = withUnits(form, std::move(complete))] {
        bringIn(form, form.ask(dialog).value_or(Choice()).rows, {.complete = complete});
    };
    return button(caption, bring).named(dialog).icon(Icon::importData).whileEditing();
}

} // namespace qnvex::trade
