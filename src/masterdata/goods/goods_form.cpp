/*
 * Edits the goods master record in one large form and opens the windows that hang on it. The
 * constructor assembles the layout from identity, stock and price lines, a side panel, optional
 * dealer levels, custom fields and a row of buttons. Helper windows opened with ask() hand back a
 * result that is put into the record, whereas those opened through openOnStored() store for
 * themselves and need an item that is already saved. A new record first gets a previewed code; the
 * real one is issued just before writing, after which completeGoods() has the last word on the
 * record.
 */
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/goods/goods.h"
#include "masterdata/goods/records.h"
#include "masterdata/goods/search.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "masterdata/shared/master_codes.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

using namespace goods;

// An empty key and the word NOSHOWREF both mean that no item was asked for, and the form opens on
// the first record. Another key, such as A001, makes it start empty.
RecordEditor goodsEditor(const QString& wanted) {
    const bool wantsOne = !wanted.isEmpty() && wanted != "NOSHOWREF";
    return {.caption = "貨品基本資料管理系統",
            .source = views::goods_uv,
            .key = goodno,
            .searchForm = "goodsfmt",
            .browseForm = "lookgoodbrs",
            .printForm = "pgoods",
            .start = wantsOne ? RecordEditor::Start::empty : RecordEditor::Start::first};
}

// A stock figure that is skipped here, with a button telling which documents raise (+) or lower
// (-) it. The help text is captured by value because the button outlives this call.
Item counter(const ColumnDef& column, const QString& caption, const QString& movedBy) {
    const QString help = caption + ":" + movedBy;
    return beside({field(column, caption).quantity().skipped(),
                   button(Icon::help, help, [help](Entry& at) { at.session.prompter.inform(help); })});
}

// Reads as an equation: 箱 ＝ 24 瓶, with 箱 from the name, 24 from the factor and 瓶 from the record's
// own unit. The last part is computed, so it follows a change of the unit and is not entered
// twice.
Item conversion(const ColumnDef& name, const QString& caption, const ColumnDef& factor) {
    const auto baseUnit = [](Entry& at) { return at.row[unit]; };
    return beside(
        {field(name, caption), field(factor, "＝").quantity(), computed(textColumn("base", 4), {}, baseUnit)});
}

class GoodsForm : public RecordForm {
public:
    // The context is passed on without a move, because its key is read for goodsEditor() in the
    // same call.
    explicit GoodsForm(const FormContext& context) : RecordForm(context, goodsEditor(context.arguments.key)) {
        std::vector<Items> particulars = identity();
        std::ranges::move(stockAndPrices(), std::back_inserter(particulars));
        Items body{beside({rows(particulars), sidePanel()})};
        // Only the first five levels have room here; the button leads to levels 6 to 10.
        if (settings[setting::dealerPrices])
            body.push_back(dealerLevels(session, 1, {subWindowButton("6-10欄", "moreprice")}));
        Items custom;
        // Covers the first ten custom fields, while the button 自定欄位 looks at thirty. If only the
        // twelfth is switched on, this form has no custom box but still offers the button.
        for (Field& box : customGoodsFields(session, 10))
            custom.push_back(std::move(box).width(16).phrases());
        body.insert(body.end(), {flow(5, custom), windowButtons()});
        arrange(stack(body));
    }

private:
    std::vector<Items> identity() {
        const auto text = [](const ColumnDef& column, const char* caption) {
            return field(column, caption).width(18).phrases();
        };
        // Shared by the button and a double-click on the barcode's label. The button is there
        // while editing only, but the label has no such limit, so the handler checks for itself.
        // The current barcode is passed along to issueBarcode().
        const auto generate = [this] {
            if (isEditing())
                set(gbarcode, issueBarcode(store, get(gbarcode)));
        };
        return {
            {mainKey(goodno, "貨品代號", "seekgood").enabledIf(!codes_.isAutomatic()),
             field(datadate, "建檔日期").skipped(), field(dts, "來源").readOnly()},
            {field(goodname, "貨品名稱").wide().phrases()},
            {field(spec, "貨品規格").wide().phrases()},
            {combo(kindno, "類　別", listOf(from(views::kind_cv).select({kind::kindno}))).width(18).onLeave([this] {
                 takeCategoryClasses(store, header());
             }),
             classBox(text(mkindno, "中類別"), "lookmkind", "按此鈕將出現中類別選擇視窗"),
             classBox(text(bkindno, "大類別"), "lookbkind", "按此鈕將出現大類別選擇視窗")},
            {key(supno, "主供應商", refer::supplier), supplierName().width(22),
             key(sgroupno, "尺寸組別", refer::sizeGroup)},
            {text(model, "廠　牌"), text(size1, "型　　別"), text(sgoodno, "原廠貨號")},
            {beside({barcodeBox().width(18).phrases().onLabelDoubleClick(generate),
                     button(Icon::barcode, "產生EAN-13條碼", generate).named("ean13").whileEditing()}),
             text(packing, "包裝方式"), field(pquan, "包裝數").quantity()},
            {field(unit, "計量單位"), conversion(punit1, "大 單 位", pquan1), conversion(punit2, "中 單 位", pquan2)},
            // Weights in the decimals that they are kept in, the gross weight in those of its mask.
            {beside({field(gw, "單位重量").decimals(3), field(gwunit).tip("重量單位,如KG")}),
             beside({field(unitgw, "單位毛重").decimals(4),
                     button(Icon::calculator, "計算單位毛重", [this] { weigh(); }).named("getgw")}),
             field(stocks, "存放位置")},
        };
    }

    // The stock figures and the dates of last receipt and issue are not meant for typing here,
    // while safety stock and prices are. Both costs go through costField() and vanish for a user
    // who may not see them.
    std::vector<Items> stockAndPrices() {
        // Reads the quotes anew at each click, for the key of the record then shown. The result is
        // not used, as the window only displays.
        const auto showQuotes = [this] { ask("looksqprice", {.rows = supplierQuotes(store, recordKey())}); };
        return {
            {beside({field(quantity, "目前庫存").quantity(),
                     button(Icon::search, "查詢各個分倉庫存", [this] { showWarehouses(); }).named("looksqty")}),
             field(safeqty, "安全庫存").quantity(), field(lastin, "最近入庫").skipped()},
            {counter(scqty, "訂單庫存", "客戶訂單(-),進貨單(+),進退單(-)"),
             counter(mpqty, "多採庫存", "採購單(+),客戶訂單(-),配件需求(-需求數),入庫單(+)"),
             field(lastout, "最近出庫").skipped()},
            {counter(uniqty, "在途庫存", "採購單(+),進貨單(-)"), costField(cost, "平均成本"),
             costField(scost, "標準成本")},
            {beside({field(listprice, "標準售價").price(),
                     button(Icon::search, "查詢廠商詢價價格", showQuotes).named("looksqprice")}),
             beside({field(discrate, "折數"), label("％")}), field(limitprice, "最低成交價").price()},
        };
    }

    // Static because its boxes are tied to columns alone and need nothing from the form.
    static Item sidePanel() {
        return stack({
            rows({{goodsPicture().stretched().lines(7)}, {field(desc2, "產品描述").width(26).phrases()}}),
            framed("貨品狀態", beside({check(stopmark, "停產"), check(cobmk, "組合品"), check(selfmark, "自製")})),
            framed("點數計算設定", stack({options(pointtype, {}, {"不計點數", "加贈點數", "扣抵點數"}),
                                          field(pointqty, "單位點數").decimals(1)})),
        });
    }

    Item windowButtons() {
        // For windows that keep data under the goods code. They are offered while browsing only,
        // when the record on screen is not in the middle of a change.
        const auto storedOnly = [this](const char* caption, const char* form, const char* tip) {
            return button(caption, [this, form] { openOnStored(form); }).tip(tip).whileBrowsing();
        };
        // Stays available while editing and answers with a message there, unlike the buttons from
        // storedOnly.
        const auto packPrices = [this] {
            if (isEditing())
                throw Refusal("查詢狀態下才可新增包裝價目表");
            openOnStored("gpprice");
        };
        // 自定欄位 appears only if at least one of the first thirty custom fields is switched on,
        // since its window would otherwise have nothing to show.
        return beside({
            copyGoodsButton(copiedByGoodsForm()),
            subWindowButton("MORE", "goodsn").hotKey('H'),
            longTextButton(desc12),
            subWindowButton("自定欄位", "goodsusr").hotKey('N').shownIf(!customGoodsFields(session, 30).empty()),
            subWindowButton("批量價位", "goodsqprice").hotKey('B'),
            gap(),
            button("包裝價目", packPrices).hotKey('G'),
            storedOnly("客戶售價", "ctmgoodadd", "按此鈕可建立或查詢客戶貨品價格").hotKey('V'),
            storedOnly("廠商詢價", "squotadd", "按此鈕可查詢廠商進價或建立廠商貨品").hotKey('F'),
        });
    }

    /// These windows store for themselves, so they get this form's rights rather than all.
    void openOnStored(const QString& formName) {
        // Without a record there is no key to open the window on, so the click does nothing.
        if (!hasRecord())
            return;
        // The child's context starts from this form's, with the goods code as its key. The rights
        // have to be set before make() takes the context over.
        FormContext context = childContext(formName, {.key = recordKey()});
        context.rights = rights;
        forms.make(std::move(context))->exec();
    }

    // The calculation may be opened while browsing, but its result goes into the record only while
    // editing. It comes back as the first row, whose columns are copied over the header.
    void weigh() {
        if (const auto weighed = ask("getgw", {.record = &header()}); weighed && isEditing())
            header().copyFrom(weighed->rows[0]);
    }

    // Refuses with a message where no warehouse holds the item, instead of opening an empty list.
    void showWarehouses() {
        const WorkTable held = stockByWarehouse(store, recordKey());
        if (held.empty())
            throw Refusal(refusals::noStockByWarehouse);
        ask("looksqty", {.rows = held});
    }

    // A search that was closed without a choice falls back on the first code that the view yields,
    // so the caller gets a value either way. The fallback is an argument of value_or() and is
    // therefore queried even when the search did find something.
    std::optional<QString> search() override {
        return RecordForm::search().value_or(store.value(goodno, from(views::goods_uv)));
    }

    // The previewed code stands unless codes are typed and the setting asks for them in a window.
    // Closing that window also leaves the preview in place.
    void onNew() override {
        header().set(goodno, codes_.preview()).set(datadate, session.today());
        if (Numbering(session, Numbered::goods).mode() == NumberMode::typed &&
            settings[setting::goodsCodeAskedInWindow])
            if (const auto typed = ask("goodadd"))
                set(goodno, typed->key);
    }

    void beforeWrite() override {
        // Origin and code are settled once, when the item is added. A later edit leaves both as
        // they were stored.
        if (mode() == Mode::add)
            header().set(dts, "QN-進銷存貨").set(goodno, codes_.issue(get(goodno)));
        // Comes after the issue, so that an automatic number counts, and before the record is
        // completed. It also stops an edit that has blanked the code.
        if (get(goodno).isEmpty())
            throw Refusal("貨品代號不可空白!", BoxKind::stop);
        // Last, so that it works on the record with its final code.
        completeGoods(settings, header());
    }

    // Asked in the constructor whether the code box may be typed in, then for the preview in
    // onNew() and the final code in beforeWrite(), so the three follow one numbering rule.
    const MasterCodes codes_{session, Numbered::goods};
};

} // namespace

void registerGoodsForm(FormRegistry& forms) {
    forms.add<GoodsForm>("goods");
}

} // namespace qnvex::masterdata
