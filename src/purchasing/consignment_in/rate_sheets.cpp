// 貨品佣金率設定: for each supplier whose goods the firm sells for it, the percent of each sale that the firm keeps, by
// goods item or by category. A sale's rate is that of its goods' line, else of its category's, else there is none.

#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/references.h"
#include "purchasing/consignment_in/consignment_in.h"
#include "purchasing/refusals.h"
#include "schema/tables/gcitem.h"
#include "schema/tables/gcrate.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/sup.h"
#include "schema/views.h"

#include <set>

namespace qnvex::purchasing {
namespace {

/// A line names a goods item or a category, each once in a sheet, at a rate between 0 and 100.
class RateSheetForm : public RecordForm {
public:
    explicit RateSheetForm(FormContext context) : RecordForm(std::move(context), editor()) {
        // The line cursor must be set before body() runs, because body() dereferences it to build
        // the grid.
        rates_ = &addLines(views::gcitem_v);
        arrange(body());
    }

private:
    // Static because the constructor calls it to make the base class's argument, before this
    // form's own members exist.
    static RecordEditor editor() {
        return {.caption = "貨品佣金率設定系統",
                .source = views::gcrate_v,
                .key = gcrate::supno,
                .searchForm = "seekgcrate"};
    }

    Item body() {
        using namespace gcitem;
        return stack({
            rows({
                {mainKey(gcrate::supno, "廠商代號", refer::supplier.picker),
                 lookedUp(sup::supname, "廠商名稱", gcrate::supno).wide()},
                {field(gcrate::datadate, "建檔日期").todayIfEmpty()},
            }),
            grid(*rates_,
                 {.columns = {key(goodno, "貨品代號", refer::goodsItem).width(16),
                              lookedUp(goods::goodname, "貨品名稱", goodno).width(24),
                              combo(kindno, "貨品類別", listOf(from(views::kind_cv).select({kind::kindno}))).width(14),
                              field(pfrate, "佣金率%").decimals(2), masterdata::costField(cost, "成本")}}),
            rows(
                {{field(gcrate::remark, "備    註").lines(2).wide()},
                 {label(
                     "*佣金率為銷貨金額之百分比;先依貨品代號,無則依貨品類別(類別、中類別、大類別)取用,皆無則不計佣金")}}),
        });
    }

    void onNew() override {
        RecordForm::onNew();
        header().set(gcrate::datadate, session.today());
    }

    // Each check refuses by throwing, so the base class's own step at the end runs only for a
    // sheet that passed them all.
    void beforeSave() override {
        if (!store.any(from(sup::table).where(sup::supno == header()[gcrate::supno])))
            throw Refusal(refusals::noSuchSupplierCode, BoxKind::stop);
        // Lines with neither code go first. Left in, two of them would be refused below as a
        // repeated blank category. They stay removed even when a later check refuses the save.
        rates_->removeIf(
            [](const Row& line) { return line[gcitem::goodno].isEmpty() && line[gcitem::kindno].isEmpty(); });
        // A line that names a goods item counts as a goods line, whatever its category says, and
        // only lines without goods compete for a category. Goods A with category K and a line with
        // K alone can stand together; two lines with K alone are refused.
        std::set<QString> goodsItems, categories;
        for (const Row& line : *rates_) {
            const QString goods = line[gcitem::goodno], category = line[gcitem::kindno];
            // Both ends are allowed: 0 and 100 pass, 100.01 does not.
            if (line[gcitem::pfrate] < 0 || line[gcitem::pfrate] > 100)
                throw Refusal("佣金率須介於0與100之間", BoxKind::stop);
            // insert() reports false in second when the code is already in the set, so the second
            // line of a pair is the one that is refused.
            if (!goods.isEmpty() && !goodsItems.insert(goods).second)
                throw Refusal(QString("貨品代號:%1 重複設定").arg(goods), BoxKind::stop);
            if (goods.isEmpty() && !categories.insert(category).second)
                throw Refusal(QString("貨品類別:%1 重複設定").arg(category), BoxKind::stop);
        }
        RecordForm::beforeSave();
    }

    // Points at the cursor that addLines returned; the form never deletes it.
    Cursor* rates_ = nullptr;
};

Picker rateSheetPicker() {
    return {"貨品佣金率選擇視窗",
            views::gcrate_sv,
            {field(gcrate::supno, "廠商代號"), lookedUp(sup::supname, "廠商名稱", gcrate::supno),
             field(gcrate::datadate, "建檔日期")}};
}

} // namespace

// The picker's name has to stay the one that editor() gives as searchForm.
void registerRateSheets(FormRegistry& forms) {
    forms.add<RateSheetForm>("gcrate");
    forms.add("seekgcrate", rateSheetPicker);
}

} // namespace qnvex::purchasing
