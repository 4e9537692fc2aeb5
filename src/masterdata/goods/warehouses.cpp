/*
 * Edits the warehouses as one list and offers a window to pick one. The base form works from the
 * description in warehouses(), and WarehouseForm replaces only its write step, where the edited
 * codes are compared with the stored ones before anything is written back.
 */
#include "framework/forms.h"
#include "masterdata/goods/goods.h"
#include "masterdata/references.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/stock.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

CodeTable warehouses() {
    return {"庫別資料建立系統",
            views::stock_v,
            {field(stock::stno, "庫別代號  "), field(stock::stname, "庫   別   名   稱"),
             key(stock::ctmno2, "調撥客戶代號", refer::customer),
             lookedUp(ctm::ctmname, "客戶名稱", stock::ctmno2, ctm::ctmno)}};
}

/// A warehouse that still holds stock keeps its code, or the stock could no longer be moved out of it.
class WarehouseForm : public CodeTableForm {
public:
    explicit WarehouseForm(const FormContext& context) : CodeTableForm(context, warehouses()) {}

private:
    // A changed code counts as a removed one: when W1 becomes W2, W1 is stored but no longer among
    // the rows. The check comes before writeBack, so a refusal saves none of the edits.
    void write() override {
        QStringList kept;
        for (const Row& row : rows)
            kept << row[stock::stno];
        QStringList gone;
        for (const Row& stored : store.fetch(from(stock::table).select({stock::stno})))
            if (!kept.contains(stored[stock::stno]))
                gone << stored[stock::stno];
        if (!gone.isEmpty()) {
            // Any quantity other than zero holds the code, a negative one included. The message
            // names the first such warehouse.
            const Query holding = from(dgoods::table).where(oneOf(dgoods::stno, gone) && dgoods::quantity != 0);
            if (const auto held = store.first(holding))
                throw Refusal("庫別 " + (*held)[dgoods::stno] + " 尚有庫存,不可刪除或變更代號", BoxKind::stop);
        }
        rows.writeBack();
    }
};

Picker warehousePicker() {
    return {"庫別選擇視窗", views::stock_sv, {field(stock::stno, "庫別代號"), field(stock::stname, "庫  別  名  稱")}};
}

} // namespace

void registerWarehouses(FormRegistry& forms) {
    forms.add<WarehouseForm>("stock");
    forms.add("seekstock", warehousePicker);
}

} // namespace qnvex::masterdata
