/*
 * Lays out the grid of requirement lines and ties its cells to what they do to their row. Entering
 * a line number gives the row its place and id, leaving a goods code fills the row from the
 * header, and a right-click on the supplier or purchase order cell takes a quotation, the last two
 * through the functions of `requirements`. A double-click on the line number sets a deletion mark,
 * which the grid's colouring shows and its delete command acts on.
 */
#include "core/settings/printing.h"
#include "masterdata/goods/search.h"
#include "masterdata/references.h"
#include "purchasing/requirements/requirement_form.h"
#include "purchasing/requirements/requirements.h"
#include "schema/tables/case.h"
#include "schema/tables/currency.h"
#include "schema/tables/goods.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/require.h"
#include "trade/form/line_cells.h"

namespace qnvex::purchasing {
namespace {

namespace rules = requirements;

/// The tint of a line marked for deletion.
const QColor marked(255, 255, 192);

} // namespace

Item RequirementForm::lineColumns() {
    // Read once, while the grid is laid out. With one supplier for the whole requirement the
    // supplier and currency come from the header, so their columns are hidden; the quotation
    // picker can still be reached from the purchase order column.
    const bool oneSupplier = settings[setting::requirementHasOneSupplier];
    // Keeps the rate in step with a currency chosen by hand.
    const auto takeRate = [this](Entry& at) {
        at.row.set(reqitem::exrate, rules::rateOfCurrency(store, at.row[reqitem::curtype]));
    };
    std::vector<Field> columns{
        lineNumber(reqitem::line_no)
            .onEnter([this](Entry& at) { numberLine(at.row); })
            .onDoubleClick([this](Entry& at) { toggleMark(at.row); }),
        goodsCell(),
        lookedUp(goods::goodname, "貨品名稱", reqitem::goodno).width(24),
        lookedUp(goods::unit, "單位", reqitem::goodno),
        field(reqitem::tradeqty, "需求數量").quantity().readOnly(),
        lookedUp(goods::quantity, "庫存數量", reqitem::goodno).quantity(),
        lookedUp(goods::mpqty, "多採庫存", reqitem::goodno).quantity(),
        field(reqitem::shipqty, "採購數量").quantity(),
        supplierCell().shownIf(!oneSupplier),
        quoteCell(field(reqitem::pono, "採購單號").readOnly()),
        field(reqitem::salcno, "訂單單號").readOnly(),
        combo(reqitem::curtype, "幣別", listOf(currency::curtype, currency::exrate))
            .onLeave(takeRate)
            .shownIf(!oneSupplier),
        field(reqitem::saleprice, "單價").price(),
        field(reqitem::shipdate, "採購交期"),
        key(reqitem::caseno, "專案代號", refer::project),
        lookedUp(case_::casename, "專案名稱", reqitem::caseno).width(20),
        check(reqitem::mpmark, "組合品"),
        field(reqitem::sshipdate, "客戶交期"),
    };
    // `beforeDelete` answers whether the grid should still delete its current line, so the result
    // of `deleteMarked` is turned round: once marked lines have gone, the current line stays.
    return trade::lineGridOf(
        *this, {.columns = columns,
                .required = reqitem::goodno,
                .copyFollowsLastNumber = true,
                .onNewLine = [this](Entry& at) { issueLineId(at.row); },
                .beforeDelete = [this] { return !deleteMarked(); },
                .lineColour = [](const Row& line) { return line[reqitem::delmk] == 1 ? marked : QColor(Qt::white); }});
}

Field RequirementForm::goodsCell() {
    return key(reqitem::goodno, "貨品代號", {goods::goodno, "seekgood"}).width(16).onLeave([this](Entry& at) {
        if (!at.row[reqitem::goodno].isEmpty())
            rules::fillFromHeader(session, header(), at.row);
    });
}

Field RequirementForm::supplierCell() {
    return quoteCell(key(reqitem::supno, "廠商代號", refer::supplier));
}

/// A right-click offers what the suppliers quote for the line's goods.
Field RequirementForm::quoteCell(Field declared) {
    return std::move(declared).onRightClick([this](Entry& at) { pickQuote(at.row); });
}

/// A line keeps its place and its id once it has them.
void RequirementForm::numberLine(Row& line) {
    // The index counts from 0, so the third row gets number 3.
    if (line[reqitem::line_no].isZero())
        line.set(reqitem::line_no, lineGrid().lineIndex() + 1);
    if (line[reqitem::pkno] == 0)
        issueLineId(line);
}

void RequirementForm::toggleMark(Row& line) {
    // A mark of 1 becomes 0 and anything else becomes 1; outside editing a double-click changes
    // nothing.
    if (isEditing())
        line.set(reqitem::delmk, line[reqitem::delmk] == 1 ? 0 : 1);
}

/// The lines marked for deletion go together, and the rest are numbered again. False when none was marked, and then
/// the grid deletes the current line.
bool RequirementForm::deleteMarked() {
    bool any = false;
    for (int index = items.size() - 1; index >= 0; --index)
        if (items[index][reqitem::delmk] == 1) {
            items.remove(index);
            any = true;
        }
    if (!any)
        return false;
    // Comes after all the removals, so that the numbers close the gaps: 1, 3, 4 become 1, 2, 3.
    lineGrid().renumber();
    lineGrid().select(0);
    return true;
}

void RequirementForm::pickQuote(Row& line) {
    if (!isEditing() || line[reqitem::goodno].isEmpty())
        return;
    const auto chosen = ask("looksqprice", {.rows = masterdata::supplierQuotes(store, line[reqitem::goodno])});
    // No answer, or one without rows, leaves the line as it was. Of several rows the first counts.
    if (chosen && !chosen->rows.empty())
        rules::takeQuote(session, line, chosen->rows[0]);
}

} // namespace qnvex::purchasing
