/*
 * Defines the columns of the quotation grid and what happens as each cell is left, clicked or
 * doubled-clicked. Entering a line gives it a number and an id; leaving the goods code brings
 * prices, limit, cost and units; later changes to quantity or price lead to subtotal and then to
 * the conversion into the second unit. The id in pkno ties a line to its combination rows, and
 * iqty holds their count, so whatever changes one has to keep the other in step.
 */
#include "core/lookup/lookup.h"
#include "core/settings/cost.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "salesdocs/quotations/quotation_form.h"
#include "salesdocs/refusals.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/qitem.h"
#include "schema/tables/qitem2.h"
#include "schema/tables/quot.h"
#include "trade/amounts/totals.h"
#include "trade/amounts/units.h"
#include "trade/form/line_cells.h"
#include "trade/lines/line_defaults.h"
#include "trade/prices/price_options.h"

namespace qnvex::salesdocs {
namespace {

using trade::storedGoods;

/// What belongs to the goods rather than to the line, and goes when its code is changed.
const std::vector<ColumnDef> ofGoods = {qitem::saleprice2, qitem::limitprice, qitem::cost,   qitem::unit,
                                        qitem::punit1,     qitem::punit2,     qitem::pquan1, qitem::pquan2};

} // namespace

// Called once while the form is built. The vector's order is the order on screen: the entry cells,
// then the price cells, then the further ones.
Item QuotationForm::lineColumns() {
    const auto numberLine = [this](Entry& at) {
        if (!isEditing())
            return;
        // Only a line without a number gets one, from its place in the grid: index 2 gives number
        // 3. A number already there stays.
        if (at.row[qitem::line_no] == 0)
            at.row.set(qitem::line_no, lineGrid().lineIndex() + 1);
        issueLineId(at.row);
    };
    // The id is issued here as well, for a clerk who goes straight to the goods code without
    // passing the number cell.
    const auto enterGoods = [this](Entry& at) {
        if (isEditing())
            issueLineId(at.row);
    };
    // The defaults come first, so that the new line already has its price when the discount is
    // worked out. The discount goes over every line with goods, not just the one that was left.
    const auto leaveGoods = [this](Entry& at) {
        takeGoodsDefaults(at.row, at.before.toText());
        for (Row& line : items)
            if (trade::hasGoods(line))
                trade::defaultDiscount(settings, line);
    };
    const auto newLine = [this](Entry& at) {
        // A copied line is a line of its own, without the combination rows of the one that it copies.
        at.row.set(qitem::pkno, 0).set(qitem::iqty, 0);
        issueLineId(at.row);
    };
    std::vector<Field> columns{
        lineNumber(qitem::line_no).onEnter(numberLine),
        trade::goodsCell(*this, "貨品代號").onEnter(enterGoods).onLeave(leaveGoods),
        trade::goodsNameCell(*this, "貨  品  名  稱", "qitemrem"),
        trade::unitOrSupplierCell(*this).width(6),
        field(qitem::tradeqty, "數      量")
            .quantity()
            .tip("按右鍵可計算數量")
            .onLeave([this](Entry& at) { takeQuantity(at.row); })
            .onRightClick([this](Entry& at) {
                // An accepted dialog has changed the line itself, so only the totals remain to be
                // renewed; a cancelled one changes nothing.
                if (editLineIn("getqtqty", at.row))
                    subtotal();
            })
            .onDoubleClick([this](Entry& at) {
                // Without a second quantity unit the double click does nothing.
                if (settings[setting::secondQuantityUnit] != 0)
                    if (editLineIn("getosqty", at.row))
                        subtotal();
            }),
    };
    std::ranges::move(priceCells(), std::back_inserter(columns));
    std::ranges::move(furtherCells(), std::back_inserter(columns));
    return trade::lineGridOf(*this, {.columns = columns, .copyFollowsLastNumber = true, .onNewLine = newLine});
}

std::vector<Field> QuotationForm::priceCells() {
    const bool seesCosts = session.seesCosts();
    // The same formula as in subtotal, which stores the result on the line; the two must stay
    // alike, or the cell would differ from the saved figure. A price of 120 and a cost of 87.5
    // give 32.5.
    const auto profit = [this](Entry& at) {
        return (at.row[qitem::saleprice] - at.row[qitem::cost]).rounded(decimals.price);
    };
    const auto renew = [this] { subtotal(); };
    // Line entry goes through the lowest price and the cost only where sales keep unit costs; otherwise the next goods
    // code follows the price, and Tab or a click still reaches them.
    Field lowest = field(qitem::limitprice, "最低成交價").price().onLeave(renew);
    Field cost = field(qitem::cost, "單位成本").price().shownIf(seesCosts).onLeave(renew);
    // Skipped cells stay open to typing, so both keep their onLeave and still renew the totals.
    if (!settings[setting::salesShowsUnitCost]) {
        lowest = std::move(lowest).skipped();
        cost = std::move(cost).skipped();
    }
    return {
        field(qitem::saleprice, "單      價")
            .price()
            .tip("按滑鼠右鍵可輸入貨品折數;按滑鼠左鍵二下可瀏覽最近報價單價")
            .onLeave([this](Entry& at) { takePrice(at.row); })
            .onRightClick([this](Entry& at) {
                if (editLineIn("getcqpri", at.row))
                    subtotal();
            })
            .onDoubleClick([this](Entry& at) { pickRecentPrice(at.row); }),
        trade::amountCell(*this, "總      價"),
        std::move(lowest),
        std::move(cost),
        computed(qitem::profit, "單位毛利", profit).price().shownIf(seesCosts),
    };
}

std::vector<Field> QuotationForm::furtherCells() {
    // Read once for the columns and captured by value in the click handler below, so both follow
    // the same state of the setting.
    const bool inSalesUnits = settings[setting::secondQuantityUnit] != 0;
    return {
        field(qitem::iqty, "組合明細").readOnly().alwaysOpen().onDoubleClick([this](Entry& at) {
            editCombination(at.row);
        }),
        field(qitem::wtradeqty, "銷售數量").quantity().skipped().shownIf(inSalesUnits),
        field(qitem::wunit, "銷售單位").skipped().shownIf(inSalesUnits),
        field(qitem::wsaleprice, "銷售單價").price().skipped().shownIf(inSalesUnits),
        field(qitem::subqty, "子數量")
            .quantity()
            .skipped()
            .shownIf(settings[setting::subQuantityUnit] != 0)
            .onRightClick([this, inSalesUnits](Entry& at) {
                if (inSalesUnits)
                    if (editLineIn("getsubqty", at.row))
                        subtotal();
            }),
    };
}

// Every price request of the form is put together here. Customer and rate are read from the header
// at that moment, so lines already priced do not follow a later change until they are asked about
// again.
trade::PriceQuestion QuotationForm::questionFor(const Row& line) {
    return {get(quot::ctmno), line[qitem::goodno], get(quot::discrate)};
}

/// A price that was typed stays; what else the goods bring fills only what is empty.
void QuotationForm::takeGoodsDefaults(Row& line, const QString& former) {
    if (!isEditing() || !trade::hasGoods(line))
        return;
    // Copying these columns from a blank row empties them, so the tests for 0 below fill them from
    // the new goods. The sale price is not among them and therefore survives a change of code. On
    // a first entry former is empty and nothing is cleared.
    if (!former.isEmpty() && former != line[qitem::goodno])
        line.copyFrom(Row(qitem::table), ofGoods);
    const Row item = storedGoods(store, line[qitem::goodno]);
    if (line[qitem::saleprice] == 0)
        trade::priceOf(session, questionFor(line), trade::quotationPriceRule(settings), trade::pricing::quotation)
            .writeTo(line);
    if (line[qitem::saleprice2] == 0)
        line.set(qitem::saleprice2, trade::standardPriceOf(session, questionFor(line), trade::pricing::quotation));
    // May remain 0, which means that there is no limit.
    if (line[qitem::limitprice] == 0)
        line.set(qitem::limitprice, lowestPriceOf(store, settings, get(quot::ctmno), line[qitem::goodno]));
    if (line[qitem::cost] == 0)
        line.set(qitem::cost, item[goods::cost]);
    trade::takeUnits(line, item);
    // Last, because the unit profit needs both the price and the cost filled above.
    subtotal();
}

void QuotationForm::takeQuantity(Row& line) {
    if (!isEditing())
        return;
    subtotal();
    if (trade::hasGoods(line))
        trade::convertQuantity(session, line, storedGoods(store, line[qitem::goodno]));
}

// The totals are renewed before the price is converted to the sales unit. The warning comes last
// and only informs: with a standard cost of 100 a price of 95 is reported but kept, and 100 itself
// passes without a word.
void QuotationForm::takePrice(Row& line) {
    if (!isEditing())
        return;
    subtotal();
    trade::convertPrice(session, line);
    if (settings[setting::warnPriceBelowStandardCost] && trade::hasGoods(line) &&
        line[qitem::saleprice] < storedGoods(store, line[qitem::goodno])[goods::scost])
        prompter.inform(refusals::priceBelowCost);
}

/// Closing the list without a choice leaves the price as it was.
void QuotationForm::pickRecentPrice(Row& line) {
    if (!isEditing())
        return;
    // The current line goes along with the customer, so the dialog knows which goods are meant.
    const auto chosen = ask("lookcqpri", {.key = get(quot::ctmno), .record = &line});
    // A choice may come back without rows, and rows[0] below needs one.
    if (!chosen || chosen->rows.empty())
        return;
    line.set(qitem::saleprice, chosen->rows[0][qitem::saleprice]);
    subtotal();
}

/// The dialog edits a copy of the line's rows, which take the place of the old ones when it is accepted.
void QuotationForm::editCombination(Row& line) {
    // An id is needed before the rows are gathered, since it is all that ties them to this line.
    if (isEditing())
        issueLineId(line);
    const int id = line[qitem::pkno];
    WorkTable rows(combinations_.shape());
    // The test for 0 keeps rows without an owner away from a line that has no id yet.
    for (const Row& row : combinations_)
        if (id != 0 && row[qitem2::pkno] == id)
            rows.append(row);
    const auto edited = ask("qitem2", {.rows = rows});
    if (!edited || !isEditing())
        return;
    // Nothing is removed until the dialog is accepted, so closing it leaves the old rows whole.
    combinations_.removeIf([id](const Row& row) { return row[qitem2::pkno] == id; });
    int kept = 0;
    // Rows without a kindno are dropped and the rest numbered without gaps: of three rows with the
    // second one empty, two remain as 1 and 2, and iqty becomes 2.
    for (const Row& row : edited->rows)
        if (!row[qitem2::kindno].isEmpty())
            combinations_.append(row).set(qitem2::pkno, id).set(qitem2::line_no, ++kept);
    line.set(qitem::iqty, kept);
}

// Collects the ids of the present lines first, then removes each combination row whose pkno is not
// among them.
void QuotationForm::pruneCombinations() {
    std::set<int> ids;
    for (const Row& line : items)
        ids.insert(line[qitem::pkno]);
    combinations_.removeIf([&](const Row& row) { return !ids.contains(row[qitem2::pkno]); });
}

} // namespace qnvex::salesdocs
