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

std::vector<Field> orderColumns(const QString& prefix, const QStringList& counted) {
    std::vector<Field> columns;
    const ColumnDef orders[] = {salcno1, salcno2, salcno3, salcno4, salcno5};
    for (int index = 0; index < 5; ++index)
        columns.push_back(field(orders[index], prefix + "(" + counted[index] + ")"));
    return columns;
}

Picker foundRequirements() {
    std::vector<Field> columns{field(reqno, "需求代號"), field(datadate, "處理日期")};
    std::ranges::move(orderColumns("訂單", {"一", "二", "三", "四", "五"}), std::back_inserter(columns));
    return {.caption = "採購需求計算資料瀏覽", .columns = columns};
}

Picker requirementPicker() {
    std::vector<Field> columns{field(reqno, "需求代號")};
    std::ranges::move(orderColumns("訂單編號", {"一", "二", "三", "四", "五"}), std::back_inserter(columns));
    return {"採購需求選擇視窗", views::require_sv, columns};
}

} // namespace

void registerRequirementQueries(FormRegistry& forms) {
    forms.add("reqfmt", requirementQuery);
    forms.add("lookreq", foundRequirements);
    forms.add("seekreq", requirementPicker);
}

} // namespace qnvex::purchasing
