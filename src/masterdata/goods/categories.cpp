/*
 * Maintains the goods categories and registers the windows around them: the edit form, the formula
 * form, the query, the pickers and the sort prompt. The windows find one another by registered
 * name, so a name used in a form, a query or a classBox must match its registration below. The
 * query fetches from a view and passes the rows to a list that has no source of its own, and the
 * class pickers likewise show what their caller hands them. Sorting writes straight to the store,
 * apart from the record on screen.
 */
#include "core/settings/prices.h"
#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/goods/goods.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "masterdata/shared/master_codes.h"
#include "schema/tables/kind.h"
#include "schema/tables/sizegroup.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

constexpr auto sortChoice = integerColumn("order");
// The first choice of the orderchk prompt, 依類別序號. The other one sorts by kind::kindno.
constexpr int bySerial = 1;

// Ordering by row id keeps paging through the records independent of the serial and of the sort
// numbers. The arguments play no part.
Query inStoredOrder(Session&, const ViewArguments&) {
    return from(kind::table).orderBy({rowId(kind::table)});
}

// Numbers the categories from 1 without gaps in the given order: serials 01, 02 and 05 get the
// places 1, 2 and 3. Earlier sort numbers, typed ones included, are overwritten.
void renumberCategories(Store& store, const ColumnDef& order) {
    Transaction transaction(store);
    Cursor categories(store, from(kind::table).orderBy({order}));
    // Loaded after the transaction has begun, so reading the order and writing the places belong
    // to one unit.
    categories.requery();
    int place = 0;
    for (Row& category : categories)
        category.set(kind::sortno, ++place);
    // The loop sets the places on the cursor's rows. They have to be written back before the
    // commit that ends the transaction.
    categories.writeBack();
    transaction.commit();
}

class CategoryForm : public RecordForm {
public:
    explicit CategoryForm(FormContext context)
        : RecordForm(std::move(context), {.caption = "貨品類別建立系統",
                                          .source = inStoredOrder,
                                          .key = kind::line_no,
                                          .searchForm = "kindsfmt",
                                          .browseForm = "lookkindbrs"}) {
        // One formula box serves both settings, so either of them is enough to show it.
        const bool hasFormula =
            settings[setting::priceFormulaByCategory] || settings[setting::quantityFormulaByCategory];
        // The serial can be typed only where numbering is not automatic. Each class box names the
        // picker that its button opens.
        arrange(rows({
            {mainKey(kind::line_no, "類別序號", "seekkind2").enabledIf(!codes_.isAutomatic())},
            {classBox(field(kind::kindno, "貨品類別"), "lookskind", "按此鈕將出現類別選擇視窗")},
            {classBox(field(kind::mkindno, "貨品中類"), "lookmkind", "按此鈕將出現中類別選擇視窗")},
            {classBox(field(kind::bkindno, "貨品大類"), "lookbkind", "按此鈕將出現大類別選擇視窗")},
            {field(kind::datadate, "建檔日期")},
            {field(kind::rrate, "佣  金  率")},
            {beside(
                {field(kind::sortno, "排序順序"), button("排序", [this] { sort(); }).hotKey('T').needs(Right::edit)})},
            {field(kind::calfun, "計算公式").wide().shownIf(hasFormula)},
            {key(kind::sgroupno, "尺寸組別", refer::sizeGroup)},
        }));
    }

private:
    // Only a preview of the serial: the number is issued in beforeWrite(), so a new record that is
    // given up has not gone through issue().
    void onNew() override { header().set(kind::line_no, codes_.preview()).set(kind::datadate, session.today()); }

    // An edited category keeps its serial, so a number is issued for a new one only. The check for
    // an empty serial comes after that and holds for both cases.
    void beforeWrite() override {
        if (mode() == Mode::add)
            set(kind::line_no, codes_.issue(get(kind::line_no)));
        if (get(kind::line_no).isEmpty())
            throw Refusal("類別序號無法為空白,故不可存檔");
    }

    /// A category that is being edited stays as it was typed.
    void sort() {
        // Closing the prompt leaves the sort numbers as they are.
        const auto chosen = ask("orderchk");
        if (!chosen)
            return;
        renumberCategories(store, chosen->rows[0][sortChoice] == bySerial ? kind::line_no : kind::kindno);
        // The new places went to the store and not into this record, which shows its old sortno
        // until it is read again.
        if (!isEditing())
            reload();
        prompter.inform("排序完成，請退出功能重新進入");
    }

    const MasterCodes codes_{session, Numbered::category};
};

// Shared by the picker, the query's list and the browse window, so a column added here appears in
// all three.
std::vector<Field> categoryColumns() {
    return {field(kind::line_no, "類別序號"), field(kind::kindno, "貨品類別"), field(kind::mkindno, "貨品中類"),
            field(kind::bkindno, "貨品大類")};
}

QueryDialog categoryQuery() {
    // The serial must match exactly, while the category matches on a part: 飲 also finds 冷飲.
    const auto find = [](Session& session, const Criteria& criteria) {
        return session.store.fetch(
            from(views::kind_tv).where(criteria.equals(kind::line_no) && criteria.contains(kind::kindno)));
    };
    return {
        .caption = "貨品類別查詢",
        .criteria =
            rows({{key(kind::line_no, "類別序號", {kind::line_no, "seekkind2"})}, {field(kind::kindno, "貨品類別")}}),
        .find = find,
        .key = kind::line_no,
        .list = "lookkind",
        .whenEmpty = refusals::noSuchRecordFound,
    };
}

Picker sizeGroupPicker() {
    return {"尺寸組別查詢視窗",
            views::sizegroup_sv,
            {field(sizegroup::sgroupno, "尺寸組別"), field(sizegroup::sizelist, "尺寸").wide()}};
}

// Makes the factory that the registry calls later, so the column is captured as a copy and not by
// reference. The picker names no source, because classBox() passes the rows when it opens it.
auto classPicker(const char* caption, const ColumnDef& column, const char* heading) {
    return [=] { return Picker{.caption = caption, .columns = {field(column, heading).wide()}}; };
}

/// The named formulas of categories that exist; the categories themselves are kept in their own form.
std::unique_ptr<Form> formulaForm(FormContext context) {
    std::vector<Items> lines{{field(kind::line_no, "類別序號").readOnly(), field(kind::kindno, "貨品類別").readOnly()}};
    // Each pass adds one line with a name and its formula: i = 3 gives the box 名稱 3 over the
    // columns numbered 3. The bound has to agree with the numbered columns of the table.
    for (int i = 1; i <= 15; ++i) {
        lines.push_back({field(kind::table.numbered("cname", i), QString("名稱 %1").arg(i)),
                         field(kind::table.numbered("cfun", i), "公式").wide()});
    }
    // Has to come before make(), which takes the context over. Otherwise the form would open with
    // the rights to add and remove.
    context.rights = context.rights.without(Right::add).without(Right::remove);
    return RecordEditor{.caption = "貨品類別公式設定",
                        .source = views::kind_v,
                        .key = kind::line_no,
                        .searchForm = "kindsfmt",
                        .browseForm = "lookkindbrs",
                        .body = rows(lines)}
        .make(std::move(context));
}

} // namespace

// Apart from registerCategories() so that the pickers can be registered without the category
// forms. The goods form uses lookmkind and lookbkind too.
void registerClassPickers(FormRegistry& forms) {
    forms.add("lookskind", classPicker("類別瀏覽視窗", kind::kindno, "類別名稱"));
    forms.add("lookmkind", classPicker("中類別瀏覽視窗", kind::mkindno, "中類別名稱"));
    forms.add("lookbkind", classPicker("大類別瀏覽視窗", kind::bkindno, "大類別名稱"));
}

void registerCategories(FormRegistry& forms) {
    forms.add<CategoryForm>("kind");
    forms.addFactory("kindset", formulaForm);
    forms.add("kindsfmt", categoryQuery);
    forms.add("seekkind2", [] { return Picker{"貨品類別查詢視窗", views::kind_sv, categoryColumns()}; });
    forms.add("lookkind", [] { return Picker{.caption = "貨品類別瀏覽視窗", .columns = categoryColumns()}; });
    forms.add("lookkindbrs", [] { return BrowseWindow{"貨品類別資料瀏覽", kind::table, categoryColumns()}; });
    forms.add("seeksizegroup", sizeGroupPicker);
    registerClassPickers(forms);
    // The order of the two captions fixes the numbers that CategoryForm::sort() compares with
    // bySerial.
    forms.add("orderchk", [] {
        return Prompt{"排序方式選擇", options(sortChoice, "排序方式", {"依類別序號", "依貨品類別"})};
    });
}

} // namespace qnvex::masterdata
