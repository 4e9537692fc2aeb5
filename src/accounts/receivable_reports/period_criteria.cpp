#include "accounts/receivable_reports/period_criteria.h"

#include "core/session/session.h"
#include "masterdata/references.h"

namespace qnvex::accounts {

Range customerRange(const ColumnDef& column) {
    return range(key(column, "客戶代號 從", refer::customer).tip("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料"));
}

Range monthRange(const ColumnDef& column, const QString& caption) {
    Range months = range(column, caption, Prefill::nothing);
    months.from = monthBox(column, caption);
    months.to.firstValue = months.from.firstValue;
    return months;
}

Range fromBlank(Range range) {
    range.from.firstValue = [blank = range.from.column.blank()](Session&) { return blank; };
    return range;
}

std::map<QString, Value> decimalsOf(const Session& session) {
    const Decimals decimals = session.decimals();
    return {{"cQtydec", decimals.quantity}, {"cPridec", decimals.price}, {"cAmodec", decimals.amount}};
}

} // namespace qnvex::accounts
