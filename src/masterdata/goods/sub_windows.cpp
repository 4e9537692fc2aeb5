// Further pages of the goods record that their caller holds.

#include "core/settings/operation.h"
#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/goods/goods.h"
#include "masterdata/references.h"
#include "platform/report/expression/scope.h"
#include "schema/tables/goods.h"

namespace qnvex::masterdata {
namespace {

using namespace goods;

// Only lays out boxes for columns of the goods record. Nothing is read from the store or saved
// here, so a new box needs no more than its column and caption.
SubWindow morePage() {
    return {"貨品基本資料",
            stack({
                rows({
                    {field(packing, "包裝方式").width(20).phrases(), field(pquan, "包裝數量"), field(meas, "材積Meas")},
                    {field(nw, "淨重(NW)"), field(gw, "毛重(GW)"), beside({field(measunit, "單位材積"), label("CBM")})},
                    {field(grate, "關稅率%"), field(mark1, "商標").width(20).phrases(), field(unitf, "英文單位")},
                    {field(datadate, "建檔日期").todayIfEmpty(), field(dts, "來源").readOnly(),
                     field(kindno, "產品類別").width(16).phrases()},
                    {field(listprice, "標準售價").price(), costField(cost, "平均成本"), field(rrate, "貨品佣金金額")},
                    {key(mgoodno, "原料代號", refer::goodsItem), field(mgrate, "原料係數"),
                     key(rgoodno, "發票貨號", refer::goodsItem)},
                    {field(desc1, "英文描述").phrases()},
                    {field(rem, "備    註").phrases()},
                }),
                beside({check(notaxmk, "不計稅額"), label("（免稅）"), check(zmark, "零稅率"),
                        check(staxmk, "特別稅捐"), check(shmark, "特別稅捐計稅額"),
                        field(stax, "內含特別稅捐").amount(), gap(), longTextButton(desc11)}),
            })};
}

// Asks for thirty custom fields, while the goods searches look at the first searchedGoodsFields of
// them, which is fifteen.
SubWindow customPage(Session& session) {
    Items boxes;
    for (Field& box : customGoodsFields(session, 30))
        boxes.push_back(std::move(box).phrases());
    return {"貨品自定欄位基本資料", flow(3, boxes)};
}

SubWindow enlargedPicture(Session& session) {
    return {"圖片放大檢視視窗",
            picture(photopath).width(90).lines(26).stretched(session.settings[setting::stretchGoodsPicture])};
}

/// Given a code for its caption and the option "text"; it hands the text back as its key, however it is closed.
class LongTextForm : public SubWindowForm {
public:
    // The key serves only for the caption. The text to edit comes in the option and is set after
    // the boxes are arranged.
    explicit LongTextForm(const FormContext& context)
        : SubWindowForm(context, context.arguments.key + " 貨品規格說明") {
        // The button takes the same way out as escape(), so leaving by it returns the text too.
        const Item close = button("離開", [this] { escape(); }).named("okbtn").icon(Icon::close).asStop();
        Form::arrange(stack({field(text).width(80).lines(18), beside({gap(), close})}));
        set(text, arguments.option("text"));
    }

private:
    static constexpr auto text = memoColumn("text");

    // There is no way to discard: edits are returned on every exit through here. Nothing is
    // stored, so the caller has to put the text into its record.
    void escape() override {
        settle();
        finish({get(text)});
    }
};

// The weight follows from the formula but can also be typed directly. Both boxes are open only
// while the calling form is being edited, and stay closed when there is no caller, which is tested
// first because the pointer may be null.
Prompt weightCalculator() {
    const auto callerEdits = [](Entry& at) { return at.form.caller && at.form.caller->isEditing(); };
    // Runs when the formula changes: 1.2*0.8+0.05 gives 0.96 + 0.05 = 1.01. An emptied formula
    // leaves the weight alone, so a typed one is not lost.
    const auto workOut = [](Entry& at) {
        if (!at.row[ugwexpress].isEmpty())
            at.row.set(unitgw, report::evaluate(at.row[ugwexpress], {}).toDecimal());
    };
    return {
        "單位毛重計算",
        rows({{field(ugwexpress, "計算公式").width(50).tip("如 1.2*0.8+0.05").enabledIf(callerEdits).onChange(workOut)},
              {field(unitgw, "單位毛重").enabledIf(callerEdits)}})};
}

/// Of the item whose code it is given.
SubWindow stockLevels() {
    // Builds a box that reads its value from the store by the code in the window's key. It
    // therefore shows what is saved, not what the caller may have changed since.
    const auto level = [](const Column<Decimal>& column, const char* caption) {
        return computed(column, caption,
                        [column](Entry& at) {
                            // The column is captured by value because this function runs after
                            // level() has returned, when its reference parameter no longer exists.
                            return at.session.store.value(column, from(table).where(goodno == at.form.arguments.key));
                        })
            .quantity();
    };
    return {"庫存視窗", rows({{level(quantity, "目前庫存")}, {level(safeqty, "安全庫存")}})};
}

} // namespace

// editdesc is added as a class because it overrides how the window closes. The others are plain
// functions that return a description of their page.
void registerGoodsWindows(FormRegistry& forms) {
    forms.add("goodsn", morePage);
    forms.add("goodsusr", customPage);
    forms.add("goodspg", enlargedPicture);
    forms.add<LongTextForm>("editdesc");
    forms.add("getgw", weightCalculator);
    forms.add("getstocks", stockLevels);
}

} // namespace qnvex::masterdata
