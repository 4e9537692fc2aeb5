// The shop front's staff, who sign for a dining table before it is ordered at: each with a password of their own and
// the salesperson whose sales they ring up.

#include "app/forms.h"
#include "app/users/password_entry.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/psusermark.h"
#include "schema/tables/sales.h"
#include "schema/views.h"

namespace qnvex::app {
namespace {

class StaffForm : public RecordForm {
public:
    explicit StaffForm(FormContext context)
        : RecordForm(std::move(context), {.caption = "前檯人員設定",
                                          .source = views::psusermark_v,
                                          .key = psusermark::logno,
                                          .searchForm = "seekpsuser"}) {
        arrange(rows({
            {mainKey(psusermark::logno, "人員代號", "seekpsuser"), field(psusermark::logname, "姓名")},
            {key(psusermark::salesno, "業務代號", refer::salesperson),
             lookedUp(sales::salesname, "業務名稱", psusermark::salesno)},
            {passwordField("密碼")},
        }));
    }

private:
    void onShown() override { set(passwordEntry, ""); }

    void beforeSave() override {
        if (get(psusermark::salesno).trimmed().isEmpty())
            throw Refusal("請輸入業務代號", BoxKind::stop);
        set(psusermark::logid, storedPassword(get(passwordEntry), get(psusermark::logid)));
    }
};

Picker staffPicker() {
    return {"前檯人員選擇視窗",
            views::psusermark_sv,
            {field(psusermark::logno, "人員代號"), field(psusermark::logname, "姓名")}};
}

} // namespace

void registerShopFrontStaff(FormRegistry& forms) {
    forms.add<StaffForm>("psusermark");
    forms.add("seekpsuser", staffPicker);
}

} // namespace qnvex::app
