#include "framework/forms.h"
#include "masterdata/goods/goods.h"
#include "masterdata/references.h"
#include "schema/tables/ctm.h"
#include "schema/tables/stock.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

class WarehouseForm : public CodeTableForm {
public:
    explicit WarehouseForm(FormContext context)
        : CodeTableForm(std::move(context),
                        {"庫別資料建立系統",
                         views::stock_v,
                         {field(stock::stno, "庫別代號  "), field(stock::stname, "庫   別   名   稱"),
                          key(stock::ctmno2, "調撥客戶代號", refer::customer),
                          lookedUp(ctm::ctmname, "客戶名稱", stock::ctmno2, ctm::ctmno)}}) {}

private:
    /// Counted after writing, so that what another workstation has added meanwhile counts too.
    void write() override {
        rows.writeBack();
        for (const Row& row : rows)
            if (store.count(from(stock::table).where(stock::stno == row[stock::stno])) > 1)
                throw Refusal("庫別代號重複: " + row[stock::stno], BoxKind::stop);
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
