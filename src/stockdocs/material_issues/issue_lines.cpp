/*
 * Builds the two grids of an issue and fills the material lines from the products' bills, from
 * scans and from bill notes. The grids and the batch steps work on the same two cursors, `items`
 * for the materials and `products` for the products. explode() reads the products together with
 * two header options, puts new materials in place of the old and then turns to page 0. The code
 * here only reads the store and leaves its results in the cursors.
 */
#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "masterdata/references.h"
#include "schema/tables/bitem.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/pitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemg.h"
#include "schema/tables/smpitemp.h"
#include "stockdocs/material_issues/issue_form.h"
#include "stockdocs/material_issues/rules.h"
#include "stockdocs/refusals.h"
#include "trade/form/barcode_entry.h"
#include "trade/form/header_fields.h"
#include "trade/form/line_cells.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::stockdocs {
namespace {

// Belongs to no table: the `remaining` handler works the value out from the line's order, goods
// and date.
constexpr auto notIssuedColumn = numberColumn("notissued", 13, 3);

/// What a line copied from the one above takes.
const std::vector<ColumnDef> copiedFromAbove{
    smpitemp::goodno, smpitemp::tradeqty,  smpitemp::stno, smpitemp::rem1,      smpitemp::prodno, smpitemp::pdqty,
    smpitemp::lotno,  smpitemp::tradeqty2, smpitemp::cost, smpitemp::saleprice, smpitemp::pono,   smpitemp::shipdate};

} // namespace

// Finds the grid by the name that productPage() gives it in its GridSpec, so the two strings must
// stay equal.
Grid& IssueForm::productGrid() {
    return Grid::of(*this, "xbrowse2");
}

// The handlers are kept in the columns and run long after this method has returned, so they
// capture the form and copied values, never a local by reference.
std::vector<Field> IssueForm::materialColumns() {
    // Read once, as the columns are built: 0 hides the last three quantity and money columns, 1
    // shows the quantity with the cost, 2 the quantity with the price, and another value the
    // quantity alone.
    const int shown = settings[setting::materialIssueCounterpart];
    const auto name = [](Entry& at) { return trade::goodsText(at.session, at.row[smpitemp::goodno]); };
    const auto copyAbove = [this](Entry& at) {
        const int index = lineGrid().lineIndex();
        // The first line has none above it, and index - 1 would fall before the list. A line that
        // has goods already is left alone, so a stray double click does not overwrite it.
        if (!isEditing() || index == 0 || !at.row[smpitemp::goodno].isEmpty())
            return;
        at.row.copyFrom(items[index - 1], copiedFromAbove);
    };
    const auto perWarehouse = [this](Entry& at) {
        const WorkTable held = store.fetch(from(dgoods::table)
                                               .select({dgoods::stno, dgoods::quantity})
                                               .where(dgoods::goodno == at.row[smpitemp::goodno])
                                               .orderBy({dgoods::stno}));
        if (held.empty())
            throw Refusal(refusals::noStockByWarehouse);
        const auto chosen = ask("looksqty", {.key = at.row[smpitemp::goodno], .rows = held});
        // The stock can be looked up at any time, but the chosen warehouse reaches the line only
        // while the form is being edited.
        if (isEditing() && chosen && !chosen->key.isEmpty())
            at.row.set(smpitemp::stno, chosen->key);
    };
    const auto lotDetails = [this](Entry& at) {
        ask("smpitemprem", {.key = at.row[smpitemp::stno], .record = &at.row});
        lineGrid().goTo(smpitemp::tradeqty);
    };
    // Makes both mouse handlers of the order cell: false searches by the order number in the line,
    // true by its goods. The same flag goes on to takePurchaseLine() as `keepsQuantity`.
    const auto pickOrderLine = [this](bool ofGoods) {
        return [this, ofGoods](Entry& at) {
            if (!isEditing())
                return;
            const auto chosen = ofGoods ? ask("seeksmpig", {.key = at.row[smpitemp::goodno]})
                                        : ask("seeksmpi", {.key = at.row[smpitemp::pono]});
            if (chosen && !chosen->rows.empty())
                takePurchaseLine(at.row, *chosen, ofGoods);
        };
    };
    const auto orderLineExists = [this](Entry& at) {
        // Blank counts as no order and passes. Only the order number is tested, so a line may name
        // an order without its goods or date, and the column beside it then shows 0.
        const QString order = at.row[smpitemp::pono];
        if (order.isEmpty() || store.any(from(pitem::table).where(pitem::pono == order)))
            return true;
        throw Refusal(refusals::notOnFile);
    };
    const auto remaining = [this](Entry& at) -> Value {
        return notIssued(store, at.row[smpitemp::pono], at.row[smpitemp::goodno], at.row[smpitemp::shipdate]);
    };
    const auto numberLine = [this](Entry& at) {
        // Only a line whose number is still 0 gets one, so entering a numbered line changes
        // nothing. The index counts from 0: the third line gets 3.
        if (isEditing() && at.row[smpitemp::line_no] == 0)
            at.row.set(smpitemp::line_no, lineGrid().lineIndex() + 1);
    };
    return {
        lineNumber(smpitemp::line_no).onEnter(numberLine).onDoubleClick(copyAbove),
        trade::plainGoodsCell(*this, "貨品代號"),
        computed(goods::goodname, "貨品名稱", name).wide().tip("按右鍵輸入明細批號").onRightClick(lotDetails),
        field(smpitemp::tradeqty, "領料數量").quantity(),
        key(smpitemp::stno, "庫別", refer::warehouse).onRightClick(perWarehouse),
        field(smpitemp::rem1, "說明").width(14),
        field(smpitemp::prodno, "成品貨號").width(10),
        field(smpitemp::pdqty, "成品數量").quantity(),
        trade::lotCell(*this, lineLot()),
        field(smpitemp::tradeqty2, "驗收數量").quantity().shownIf(shown != 0),
        field(smpitemp::cost, "單位成本").price().shownIf(shown == 1),
        field(smpitemp::saleprice, "單位單價").price().shownIf(shown == 2),
        field(smpitemp::pono, "採購單號")
            .width(10)
            .tip("按滑鼠二下可瀏覽採購單,滑鼠右鍵可開貨品採購視窗")
            .onDoubleClick(pickOrderLine(false))
            .onRightClick(pickOrderLine(true))
            .onLeave(orderLineExists),
        field(smpitemp::shipdate, "要求交期"),
        computed(notIssuedColumn, "未領數", remaining).quantity(),
    };
}

// The two options are fields of the header, which Explosion::of() reads when explode() runs, so a
// changed option takes effect at the next calculation and leaves the present lines as they are.
Item IssueForm::materialPage() {
    GridSpec spec{.columns = materialColumns()};
    spec.afterDelete = [this] { lineGrid().renumber(); };
    const auto scanner = trade::BarcodeEntry{.quantityCaption = "領料數量",
                                             .correctCaption = "修改數量",
                                             .endCaption = "結束輸入",
                                             .partner = smop::deptno,
                                             .scan = [this](const QString& text) { return scan(text); }};
    // Above the grid, which Tab does not leave.
    return stack({
        beside({options(smop::bomtype, "展料方式", {"單階", "尾階"}).skipped(),
                options(smop::tottype, "合計方式", {"加總", "不加總"}).skipped(),
                button("計  算", [this] { explode(); }).named("explode").hotKey('K').whileEditing(),
                button("代入組立說明", [this] { addBillNotes(); }).named("billnotes").hotKey('J').whileEditing(),
                Item(scanner), gap(), keyHint("F6")}),
        trade::lineGridOf(*this, std::move(spec)),
    });
}

Item IssueForm::productPage() {
    const auto name = [](Entry& at) { return trade::goodsText(at.session, at.row[smpitemg::goodno]); };
    // The unit is looked up in the goods table by the line's code, so it follows the code when
    // that changes.
    const auto unit = [this](Entry& at) -> Value {
        return getfldname(store, goods::unit, goods::goodno, at.row[smpitemg::goodno]);
    };
    const auto lotDetails = [this](Entry& at) {
        ask("smpitemgrem", {.key = at.row[smpitemg::stno], .record = &at.row});
    };
    const auto numberLine = [this](Entry& at) {
        if (isEditing() && at.row[smpitemg::line_no] == 0)
            at.row.set(smpitemg::line_no, productGrid().lineIndex() + 1);
    };
    std::vector<Field> columns{
        lineNumber(smpitemg::line_no).onEnter(numberLine),
        key(smpitemg::goodno, "貨品代號", refer::goodsItem),
        computed(goods::goodname, "貨品名稱", name).wide().tip("按右鍵輸入成品批號").onRightClick(lotDetails),
        key(smpitemg::stno, "庫別", refer::warehouse),
        field(smpitemg::tradeqty, "數量").quantity(),
        computed(goods::unit, "單位", unit).width(6),
        field(smpitemg::rem1, "說明").width(20),
    };
    GridSpec spec{.columns = columns, .required = smpitemg::goodno, .name = "xbrowse2", .shownLines = 9};
    spec.afterDelete = [this] { productGrid().renumber(); };
    return stack({productButtons(), grid(products, std::move(spec))});
}

void IssueForm::spareAndRenumber(Grid& grid, Cursor& lines, bool spare) {
    if (spare) {
        const int blank = settings[setting::batchBlankLines];
        // A setting of 0 gives 20 blank lines, not none; a setting of 5 gives 5.
        for (int i = 0; i < (blank == 0 ? 20 : blank); ++i)
            lines.append();
    }
    // Comes after the appending, so that the blank lines are numbered too.
    grid.renumber();
    grid.select(0);
}

/// 計  算: the materials of the product lines, in place of those there are.
void IssueForm::explode() {
    trade::requireEditing(*this);
    // The first line alone decides: if it has no goods, the materials are taken as blank and
    // replaced without a question.
    if (!items.empty() && !items[0][smpitemp::goodno].isEmpty() &&
        !prompter.confirm("此單號之配件明細檔已有資料,是否刪除重新抓入"))
        return;
    // Worked out before the old lines go, so an error here leaves them in place. The products come
    // from the cursor, with changes that are not saved yet.
    const WorkTable materials = explodeProducts(session, {products.begin(), products.end()}, Explosion::of(header()));
    lineGrid().discard();
    items.removeAll();
    for (const Row& material : materials)
        items.append(material);
    spareAndRenumber(lineGrid(), items, true);
    showPage(0);
}

/// 代入組立說明: each line's note gets the note of its bill line.
void IssueForm::addBillNotes() {
    trade::requireEditing(*this);
    // Product and goods together find the bill line. Lines that explode() has merged carry no
    // product, so they do not match the bill of any named product.
    for (Row& line : items) {
        const auto bill =
            store.first(from(bitem::table)
                            .select({bitem::desc2})
                            .where(bitem::prodno == line[smpitemp::prodno] && bitem::goodno == line[smpitemp::goodno]));
        const QString note = bill ? (*bill)[bitem::desc2] : QString();
        // The bill's note goes behind the line's own, with nothing between them: "A" and "B" give
        // "AB". Without a bill line the note is just trimmed.
        line.set(smpitemp::rem1, smpitemp::rem1.fit(line[smpitemp::rem1].trimmed() + note));
    }
}

/// One scan adds a line for the goods, or raises the quantity of the line that has them.
int IssueForm::scan(const QString& text) {
    const QString typed = smpitemp::goodno.fit(text.trimmed()).toText();
    // A goods code wins over a barcode: the text is looked up as a barcode only when no goods item
    // has it as its code.
    const QString code =
        store.any(from(goods::table).where(goods::goodno == typed)) ? typed : trade::goodsWithBarcode(store, typed);
    if (code.isEmpty())
        throw Refusal(refusals::noSuchGoodsCode);
    // Where several lines hold the same goods, for other products or warehouses, the first of them
    // takes the scan.
    auto line = std::ranges::find_if(items, [&](const Row& row) { return row[smpitemp::goodno] == code; });
    if (line == items.end()) {
        items.append().set(smpitemp::goodno, code);
        // `line` still holds the end from before the append, so the position is taken afresh.
        line = items.end() - 1;
    }
    // Serves a new line and a found one alike: three scans of the same goods give one line with
    // quantity 3.
    line->add(smpitemp::tradeqty, 1);
    const int index = int(line - items.begin());
    lineGrid().renumber();
    return index;
}

} // namespace qnvex::stockdocs
