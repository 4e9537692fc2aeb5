// Finding a purchase requirement: its search, the list of what the search found, and its picker.

#include "framework/forms.h"
#include "purchasing/requirements/requirement_form.h"
#include "schema/tables/require.h"
#include "schema/views.h"

namespace qnvex::purchasing {
namespace {

using namespace require;

/// A typed number is handed back as it is, stored or not; without one, the requirements worked out within the dates
/// are listed.
DocumentQuery requirementQuery() {
    return {
        .caption = "採購需求計算查詢處理",
        .number = key(reqno, "需求單號", {reqno, "seekreq"}),
        .date = field(datadate, "查詢處理日期範圍 從:"),
        .list = "lookreq",
        .takesUnknown = true,
    };
}

Picker foundRequirements() {
    return {.caption = "採購需求計算資料瀏覽",
            .columns = {field(reqno, "需求代號"), field(datadate, "處理日期"), field(salcno1, "訂單(一)"),
                        field(salcno2, "訂單(二)"), field(salcno3, "訂單(三)"), field(salcno4, "訂單(四)"),
                        field(salcno5, "訂單(五)")}};
}

Picker requirementPicker() {
    return {"採購需求選擇視窗",
            views::require_sv,
            {field(reqno, "需求代號"), field(salcno1, "訂單編號(一)"), field(salcno2, "訂單編號(二)"),
             field(salcno3, "訂單編號(三)"), field(salcno4, "訂單編號(四)"), field(salcno5, "訂單編號(五)")}};
}

} // namespace

void registerRequirementQueries(FormRegistry& forms) {
    forms.add("reqfmt", requirementQuery);
    forms.add("lookreq", foundRequirements);
    forms.add("seekreq", requirementPicker);
}

} // namespace qnvex::purchasing
