/*
 * Builds the boxes, ranges and buttons that several goods windows share. A function here only
 * describes a control; its handlers run later, on the entry of whichever form holds it, so they
 * capture what they need by value. Buttons that open a window go through the form's ask() and
 * change the record only when a result comes back. Captions and the choice of custom fields are
 * read from the settings when the control is built, not when it is shown.
 */
#include "masterdata/goods/fields.h"

#include "core/settings/custom_fields.h"
#include "core/settings/prices.h"
#include "framework/controls/criteria_fields.h"
#include "framework/form/form.h"
#include "masterdata/goods/records.h"
#include "masterdata/references.h"
#include "masterdata/shared/copy_fields.h"
#include "masterdata/shared/custom_fields.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/sup.h"

namespace qnvex::masterdata {
namespace {

/// The sales price rule under which the dealer levels hold percentages.
constexpr int byDealerDiscount = 6;

} // namespace

// The right is asked of the entry's session when visibility is worked out, so callers need no
// check of their own.
Field costField(const ColumnDef& column, const QString& caption) {
    return field(column, caption).price().shownIf([](Entry& at) { return at.session.seesCosts(); });
}

Field categoryBox(const QString& caption) {
    return combo(goods::kindno, caption, listOf(from(kind::table).select({kind::kindno})));
}

Item classBox(Field box, const char* picker, const QString& tip) {
    // The box's column is looked up under the same name in the category table, so classBox() fits
    // only columns that both tables have. For goods::mkindno it lists the mkindno of the
    // categories.
    const auto choose = [column = in(kind::table.name, Column<QString>{box.column}), picker](Entry& at) {
        // Grouping drops repeats and the condition drops blanks: 飲料, 飲料, 食品 and an empty text give
        // two lines.
        const Query inUse = from(kind::table).where(column != "").groupBy({column}).orderBy({column});
        if (const auto chosen = at.form.ask(picker, {.rows = at.session.store.fetch(inUse)}))
            at.form.set(column, chosen->key);
    };
    // The button carries the picker's name, so two boxes on one form need different pickers to be
    // told apart.
    return beside({box, button(Icon::more, tip, choose).named(picker).whileEditing()});
}

Field barcodeBox() {
    return field(goods::gbarcode, "條碼編號").onLeave([](Entry& at) { noticeSharedBarcode(at.session, at.row); });
}

Field goodsPicture() {
    // The window is given the entry's own row and not a key, so it works with values that have not
    // been saved yet.
    const auto enlarge = [](Entry& at) { at.form.ask("goodspg", {.record = &at.row}); };
    return picture(goods::photopath).onLabelDoubleClick(enlarge).onRightClick(enlarge).skipped();
}

Field supplierName() {
    return lookedUp(sup::supname, "廠商名稱", goods::supno);
}

// The count is applied before the switched-off fields drop out: with a count of 10 and two of
// those off, eight boxes come back, not the next two in their place.
std::vector<Field> customGoodsFields(const Session& session, int count) {
    std::vector<Field> shown;
    for (const CustomField& custom : CustomFields::ofGoods(session.settings).first(count))
        if (custom.isShown)
            shown.push_back(custom.box());
    return shown;
}

std::vector<Field> customGoodsColumns(const Session& session, int count) {
    std::vector<Field> shown;
    const CustomFields all = CustomFields::ofGoods(session.settings);
    // The index ties a field to its caption in goodsFieldCaptions, so both have to keep the same
    // order.
    for (int i = 0; i < count; ++i)
        if (all[i].isShown)
            shown.push_back(field(all[i].column, session.settings[setting::goodsFieldCaptions[i]]));
    return shown;
}

// Starting at 1 gives levels 1 to 5, starting at 6 gives 6 to 10. A level beyond the end of
// dealerLevelNames shows its number alone.
Item dealerLevels(const Session& session, int first, Items besides) {
    Items levels;
    for (int level = first; level < first + 5; ++level) {
        QString caption = QString::number(level);
        if (level <= std::ssize(setting::dealerLevelNames))
            caption += " " + session.settings[setting::dealerLevelNames[level - 1]];
        levels.push_back(field(goods::table.numbered("listprice", level), caption).price());
    }
    // These follow the fifth level in the same row, inside the frame.
    levels.insert(levels.end(), besides.begin(), besides.end());
    return framed(dealerLevelsAreRates(session.settings) ? "折數%" : "盤商價", rows({levels}));
}

bool dealerLevelsAreRates(const Settings& settings) {
    return settings[setting::salesPriceRule] == byDealerDiscount;
}

// The level counts from 1 and must lie within dealerLevelNames, as it is used as an index
// unchecked. Level 3 without a name gives 盤商價3.
QString dealerPriceCaption(const Settings& settings, int level) {
    const QString name = settings[setting::dealerLevelNames[level - 1]].trimmed();
    return "盤商價" + (name.isEmpty() ? QString::number(level) : name);
}

Command copyGoodsButton(std::vector<ColumnDef> columns) {
    const auto copy = [columns = std::move(columns)](Entry& at) {
        // Asked first, so the model is chosen only once the record has a code of its own.
        if (at.row[goods::goodno].isEmpty())
            throw Refusal("請先輸入貨品代號");
        // Only the given columns are passed on, so the caller's list decides what the copy may
        // overwrite in the record.
        if (const auto model = at.form.ask("goodref"))
            copyFields(at.session.store, {goods::goodno, model->key}, at.row, columns);
    };
    return button("複製", copy).hotKey('Q').icon(Icon::copy).tip("按此鈕可拷貝已存在資料").whileEditing();
}

Command longTextButton(const Column<QString>& column) {
    return button("詳細規格",
                  [column](Entry& at) {
                      // The key tells the window which goods it shows, while the text travels as
                      // an option. On the way back the result's key holds the edited text.
                      const auto edited = at.form.ask(
                          "editdesc", {.key = at.form.get(goods::goodno), .options = {{"text", at.form.get(column)}}});
                      // The window also opens while the record is only being viewed. What was
                      // typed there is then dropped.
                      if (edited && at.form.isEditing())
                          at.form.set(column, edited->key);
                  })
        .hotKey('T');
}

Item withGoodsQuery(Field code) {
    return withQueryButton(std::move(code), "goodsfmt", "按此鈕可查詢貨品資料");
}

Range goodsRange(const ColumnDef& column, Prefill prefill) {
    return range(key(column, "貨品代號 從", refer::goodsItem).tip("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢貨品資料"),
                 prefill);
}

} // namespace qnvex::masterdata
