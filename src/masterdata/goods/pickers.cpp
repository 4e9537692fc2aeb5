// The lists and query dialogs through which a goods item is found.

#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/goods/goods.h"
#include "masterdata/goods/records.h"
#include "masterdata/goods/search.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/sup.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

// Double-click handler of the name column in goodsPicker. The code of the row clicked becomes the
// key of the "goods" form, so a list using this handler must have goodno among its columns.
void showGoodsRecord(Entry& at) {
    FormContext context = at.form.childContext("goods", {.key = at.row[goods::goodno]});
    // The record has the user's whole rights to goods, prices too, whatever the list was opened with.
    context.rights = at.form.forms.rightsOf("goods");
    // The test comes after the rights have been replaced. One line earlier it would judge those of
    // the child context, not the user's own rights to goods.
    if (!context.rights.allows(Right::open))
        throw notPermitted();
    at.form.forms.make(std::move(context))->exec();
}

// Registered as "seekgood", the name that the code boxes of goodsQuery and newCode give as their
// list.
Picker goodsPicker(Session& session) {
    // Each part is trimmed before joining, so a name stored as "Bolt   " with the spec " M8" shows
    // as "Bolt M8".
    const auto nameAndSpec = [](Entry& at) {
        return at.row[goods::goodname].trimmed() + " " + at.row[goods::spec].trimmed();
    };
    Picker picker{"貨品查詢視窗",
                  views::goods_sv,
                  {
                      field(goods::goodno, "貨品代號"),
                      computed(goods::goodname, "貨品名稱／貨品規格", nameAndSpec)
                          .width(44)
                          .wide()
                          .onDoubleClick(showGoodsRecord),
                      field(goods::unit, "單位"),
                      field(goods::quantity, "目前庫存量").quantity(),
                  }};
    // Custom columns follow the four fixed ones. One without a caption is passed over, so it takes
    // no room in the list.
    for (const Field& custom : customGoodsColumns(session, 2))
        if (!custom.caption.isEmpty())
            picker.columns.push_back(custom);
    return picker;
}

/// The boxes one below the other, and the custom fields in further columns of eight.
Item criteriaColumns(const std::vector<Field>& boxes, const std::vector<Field>& custom) {
    // The fixed boxes make up the first column whatever their number; only the custom fields are
    // split into groups.
    Items columns{flow(1, {boxes.begin(), boxes.end()})};
    // With 20 custom fields the groups are of 8, 8 and 4. With none the loop doesn't run and the
    // first column stands alone.
    for (auto next = custom.begin(); next != custom.end();) {
        // The exchange hands back the old position as the start of the group while next moves to
        // its end. The bounded step stops at the end of the fields, so a short last group doesn't
        // run past it.
        const auto first = std::exchange(next, std::ranges::next(next, 8, custom.end()));
        columns.push_back(flow(1, {first, next}));
    }
    return beside(columns);
}

QueryDialog goodsQuery(Session& session) {
    // A code and a description shut each other out, for as long as the box last typed into holds something.
    enum class Typed { nothing, code, description };
    // Shared, because the handlers stored in the boxes outlive this function and must all see one
    // value. It starts as nothing, so every box is open at first.
    const auto typed = std::make_shared<Typed>();
    const auto exclusive = [typed](Field box, Typed own) {
        // Typing in the goods name sets description, which closes the code box; clearing that name
        // sets nothing again, which opens both sides.
        const auto note = [typed, own, column = box.column.name](Entry& at) {
            *typed = at.row.value(column).isBlank() ? Typed::nothing : own;
        };
        // A box stays enabled while its own side is the one typed into, so the several description
        // boxes can be filled in together.
        return std::move(box).onTyping(note).enabledIf(
            [typed, own] { return *typed == Typed::nothing || *typed == own; });
    };
    std::vector<Field> boxes{
        field(goods::goodname, "貨品名稱"),
        field(goods::spec, "規        格"),
        key(goods::supno, "主供應商", refer::supplier).asTyped(),
        field(goods::sgoodno, "原廠貨號"),
        field(goods::gbarcode, "條碼編號"),
        categoryBox("貨品類別"),
    };
    std::vector<Field> custom = customGoodsFields(session, searchedGoodsFields);
    // Custom fields count as description too. The groups are reached by pointer so that each box
    // is replaced in its own vector, not in a copy.
    for (auto* group : {&boxes, &custom})
        for (Field& box : *group)
            box = exclusive(box, Typed::description);
    // The code box is wrapped as code and put in only after the loop, which would otherwise have
    // wrapped it as a description as well. Placed at the front, it heads the first column.
    boxes.insert(boxes.begin(),
                 exclusive(key(goods::goodno, "貨品代號", {goods::goodno, "seekgood"}).asTyped(), Typed::code));
    // The criteria are laid out last, from boxes that already carry their handlers. The hits are
    // shown in "lookgood", which is foundGoods.
    return {.caption = "貨品資料查詢選擇",
            .criteria = criteriaColumns(boxes, custom),
            .find = findGoods,
            .key = goods::goodno,
            .list = "lookgood",
            .whenEmpty = refusals::noSuchRecordFound,
            .emptyBox = BoxKind::stop};
}

// Unlike goodsQuery, this has no code box and no boxes that shut each other out: goods may be
// sought by their own details and by a customer's or supplier's code at once. The hits go to
// "lookgetg", which is foundForLine.
QueryDialog lineQuery(Session& session) {
    const std::vector<Field> boxes{
        field(goods::sgoodno, "原廠貨號"),
        field(goods::gbarcode, "條碼編號"),
        key(cgitem::ctmno, "客戶代號", refer::customer),
        field(customerGoodsCode, "客戶貨號"),
        key(quotingSupplier, "廠商代號", refer::supplier),
        field(supplierGoodsCode, "廠商貨號"),
        categoryBox("貨品類別"),
        field(goods::spec, "貨品規格"),
        field(goods::goodname, "貨品名稱"),
    };
    return {.caption = "貨品資料查詢選擇",
            .criteria = criteriaColumns(boxes, customGoodsFields(session, searchedGoodsFields)),
            .find = findGoodsForLine,
            .key = goods::goodno,
            .list = "lookgetg"};
}

// Names columns but no source, unlike goodsPicker. A column added here must be among those that
// the queries showing this list bring back.
Picker foundGoods() {
    return {.caption = "貨品資料瀏覽視窗",
            .columns = {
                field(goods::goodno, "貨品代號").width(16),
                field(goods::goodname, "貨品名稱").width(26).wide(),
                field(goods::spec, "規     格").width(20),
                field(goods::supno, "主供應商"),
                field(goods::sgoodno, "原廠貨號").width(14),
                field(goods::gbarcode, "條碼編號").width(14),
            }};
}

// Built on foundGoods, so a change to that list shows here too. The two columns added are the
// stock and the customer's code for the goods.
Picker foundForLine() {
    Picker picker = foundGoods();
    picker.columns.push_back(field(goods::quantity, "目前庫存").quantity());
    picker.columns.push_back(field(customerGoodsCode, "客戶貨品代號").width(14));
    return picker;
}

BrowseWindow allGoods() {
    // A left join, so that goods without a matching supplier stay in the list with no supplier
    // name; an inner join would drop them.
    const auto withSupplier = [](Session&, const ViewArguments&) {
        return from(goods::table).leftJoin(sup::table, sup::supno == goods::supno).alsoSelect({sup::supname});
    };
    return {"貨品基本資料瀏覽",
            withSupplier,
            {
                field(goods::goodno, "貨品代號").width(16),
                field(goods::goodname, "貨品名稱").width(26).wide(),
                field(goods::spec, "貨品規格").width(20),
                field(goods::kindno, "類別").width(10),
                field(goods::unit, "單位"),
                field(goods::quantity, "目前庫存").quantity(),
                field(goods::listprice, "標準售價").price(),
                field(sup::supname, "廠商名稱").width(18),
            }};
}

Prompt newCode() {
    // A prompt is always being edited, so the check of a main key, which is for new records, is made here.
    const auto isFree = [](Entry& at) {
        // An id of 0 means that no stored goods item has this code. Any other id is a code already
        // taken, and is refused as the box is left.
        if (storedGoods(at.session.store, at.row[goods::goodno]).id() != 0)
            throw keyExists();
    };
    return {"貨品基本資料新增輸入",
            key(goods::goodno, "貨品代號", {goods::goodno, "seekgood"}).acceptsUnknown().onLeave(isFree)};
}

// The counterpart of newCode: here the code is that of an existing goods item, looked up by
// reference or through the goods query.
Prompt codeToCopy() {
    return {"貨品基本拷貝資料輸入", withGoodsQuery(key(goods::goodno, "貨品代號", refer::goodsItem))};
}

// The supplier's name and the unit come from tables other than the quotation lines, so the rows
// shown must be joined with suppliers and goods.
Picker quotePicker() {
    return {.caption = "廠商詢價價格",
            .columns = {
                field(sqitem::supno, "廠商代號"),
                field(sup::supname, "廠商名稱").wide(),
                field(sqitem::sgoodno, "原廠貨號").width(20),
                field(sqitem::datadate, "報價日期"),
                field(goods::unit, "單位"),
                field(sqitem::curtype, "幣別"),
                field(sqitem::saleprice, "單    價").price(),
            }};
}

Picker warehouseStockPicker() {
    return {.caption = "分倉庫存查詢",
            .columns = {field(dgoods::stno, "庫別代號").wide(), field(dgoods::quantity, "分倉庫存").quantity()}};
}

} // namespace

// The names tie the forms together as plain text: goodsQuery opens "lookgood", lineQuery opens
// "lookgetg", and the code boxes open "seekgood". Renaming one means changing its users as well.
void registerGoodsPickers(FormRegistry& forms) {
    forms.add("seekgood", goodsPicker);
    forms.add("goodsfmt", goodsQuery);
    forms.add("lookgood", foundGoods);
    forms.add("getgoods", lineQuery);
    forms.add("lookgetg", foundForLine);
    forms.add("lookgoodbrs", allGoods);
    forms.add("goodadd", newCode);
    forms.add("goodref", codeToCopy);
    forms.add("looksqprice", quotePicker);
    forms.add("looksqty", warehouseStockPicker);
}

} // namespace qnvex::masterdata
