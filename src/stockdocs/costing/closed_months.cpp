// The records of closed months, kept by hand. They never change the goods' own costs.

#include "core/settings/system.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/goods.h"
#include "schema/tables/monthsec.h"
#include "schema/tables/mscost.h"
#include "schema/views.h"
#include "stockdocs/costing/closing.h"
#include "stockdocs/costing/costing.h"

namespace qnvex::stockdocs {
namespace {

// Shared by the form and the browse window, so that both show the value with the decimals from the
// settings. It is read-only because `beforeSave` works it out.
Field stockValue(const Settings& settings) {
    return field(monthsec::tamount, "庫存總值").amount().decimals(settings[setting::stockValueDecimals]).readOnly();
}

class ClosedMonthForm : public RecordForm {
public:
    explicit ClosedMonthForm(FormContext context)
        : RecordForm(std::move(context), {
                                             .caption = "庫存月結處理系統",
                                             .source = views::monthsec_v,
                                             .key = monthsec::monthno,
                                             .searchForm = "monthsfmt",
                                             .browseForm = "lookmonthsbrs",
                                             .printForm = "pmonth",
                                         }) {
        // Entering the field fills in today's date only while it is empty; a date that is there
        // already stays.
        const Field created = field(monthsec::datadate, "建檔日期").named("getkey1").onEnter([this] {
            if (get(monthsec::datadate).isEmpty())
                set(monthsec::datadate, session.today());
        });
        arrange(stack({
            rows({{beside({mainKey(monthsec::monthno, "月結月份", "seekmont"), label("[年+月]")}),
                   beside({created, keyHint("F7")})}}),
            keyHint("F6"),
            grid(lines_,
                 {.columns = {key(mscost::goodno, "貨品代號", refer::goodsItem),
                              lookedUp(goods::goodname, "貨品名稱", mscost::goodno).wide(),
                              field(mscost::tradeqty, "數量").quantity(), field(mscost::saleprice, "成本").price()},
                  .required = mscost::goodno}),
            totals({stockValue(settings)}),
        }));
    }

private:
    // Sums the lines as they now stand in the grid, so a quantity or cost changed by hand reaches
    // the header's total with the same save.
    void beforeSave() override { set(monthsec::tamount, monthValue(settings, lines_.rows())); }

    // Initialised after the base class and before the constructor's body, which needs it for the
    // grid.
    Cursor& lines_ = addLines(views::mscost_v, mscost::goodno);
};

Prompt monthSearch() {
    return {"庫存月結查詢選擇視窗", rows({{key(monthsec::monthno, "查詢月份", {monthsec::monthno, "seekmont"})}})};
}

Picker monthPicker() {
    return {"庫存月結月份選擇視窗",
            views::monthsec_sv,
            {field(monthsec::monthno, "月份"), field(monthsec::datadate, "建檔日期")}};
}

BrowseWindow allMonths(Session& session) {
    return {"庫存月結資料瀏覽",
            views::monthsec_v,
            {field(monthsec::monthno, "月份"), field(monthsec::datadate, "建檔日期"), stockValue(session.settings)}};
}

// The rows are the lines of the month in `criteria.key`, ordered by `goodno`. The layout receives
// the number of decimals as `cCosdec`.
Report oneMonth(Session& session, const Criteria& criteria) {
    return {.rows = session.store.fetch(linesOfMonth(criteria.key)),
            .variables = {{"cCosdec", session.settings[setting::stockValueDecimals]}}};
}

ReportKind monthPrint() {
    return {.caption = "月結庫存列印",
            .criteria = rows({{openingKey(monthsec::monthno, "月份")}}),
            .layout = "rpmonth",
            .run = oneMonth};
}

} // namespace

// The names tie the windows together and must match the strings used above: the form opens
// "monthsfmt", "lookmonthsbrs" and "pmonth" by name, and both its key field and the search prompt
// name "seekmont". Renaming one here means changing it there too.
void registerClosedMonths(FormRegistry& forms) {
    forms.add<ClosedMonthForm>("monthsec");
    forms.add("monthsfmt", monthSearch);
    forms.add("seekmont", monthPicker);
    forms.add("lookmonthsbrs", allMonths);
    forms.add("pmonth", monthPrint);
}

} // namespace qnvex::stockdocs
