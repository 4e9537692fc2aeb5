// 產品單位天數計算: the days that one unit of each goods item of the customers' lists lasts, worked out from each
// customer's buys; the preview lists each old and new figure, and only what it lists is changed.

#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/references.h"
#include "salesdocs/customer_goods/customer_goods.h"
#include "salesdocs/customer_goods/unit_days.h"
#include "salesdocs/refusals.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/outp.h"

namespace qnvex::salesdocs {
namespace {

// Works in two steps over one table: showPreview fills preview_ from the criteria, and apply hands
// that same table to applyUnitDays. The grid, the check that a preview is there and the count in
// the confirmation read preview_ as well, so the clerk confirms what is listed. apply does not
// read the criteria, so criteria changed after a preview count only once it is run again.
class UnitDaysForm : public Form {
public:
    explicit UnitDaysForm(FormContext context) : Form(std::move(context), "產品單位天數計算") {
        using namespace unit_days;
        const PreviewRows buttons = previewRows({.preview = [this] { showPreview(); },
                                                 .applyCaption = "執行計算",
                                                 .apply = [this] { apply(); },
                                                 .previewed = [this] { return !preview_.empty(); }});
        arrange(stack({
            rows({
                {range(cgitem::ctmno, "客戶代號 從", refer::customer, Prefill::nothing)},
                {masterdata::goodsRange(cgitem::goodno, Prefill::nothing)},
                {range(outp::tradedate, "銷貨期間 從", Prefill::nothing)},
                {historyBox("參考歷史銷貨")},
                {label("*單位天數=首次至末次購買之天數÷末次以前各次購買數量;購買不足兩天者不計算")},
            }),
            buttons.previewRow,
            grid(preview_,
                 {.columns = {field(cgitem::ctmno, "客戶代號").width(10), field(ctm::ctmname, "客戶名稱").width(14),
                              field(cgitem::goodno, "貨品代號").width(12), field(goods::goodname, "貨品名稱").width(16),
                              field(buys, "購買次數"), field(bought, "購買數量").quantity(), field(span, "天數"),
                              field(before, "原單位天數").decimals(2), field(after, "新單位天數").decimals(2)},
                  .use = GridSpec::Use::list,
                  .shownLines = 12}),
            buttons.applyRow,
        }));
    }

private:
    void showPreview() {
        const Criteria criteria = criteriaOf(*this);
        // For example, 10 bought on day 0, 5 on day 30 and 8 on day 50 give 50 ÷ (10 + 5), or 3.33
        // days a unit.
        WorkTable shown = previewUnitDays(session, criteria.range(cgitem::ctmno) && criteria.range(cgitem::goodno),
                                          criteria[outp::tradedate], criteria.end(outp::tradedate), criteria.filings());
        // Read before the move below, after which `shown` no longer tells. The refusal waits until
        // the grid is refreshed, because throwing earlier would leave the former preview on screen
        // and ready to apply.
        const bool none = shown.empty();
        preview_ = std::move(shown);
        Grid::of(*this).select(0);
        refresh();
        if (none)
            throw Refusal(refusals::nothingToAdjust, BoxKind::information);
    }

    void apply() {
        if (!prompter.confirm(QString("共 %1 項客戶貨品之單位天數將變更,確定執行?").arg(preview_.size())))
            return;
        const int changed = applyUnitDays(session, preview_, windowTitle());
        // An empty table of the same columns makes the previewed check false, so the same figures
        // are not applied twice. If applyUnitDays throws, this is not reached and the preview
        // stays.
        preview_ = WorkTable(preview_.shape());
        refresh();
        prompter.inform(QString("計算完畢,共 %1 項").arg(changed));
    }

    WorkTable preview_{{cgitem::ctmno, ctm::ctmname, cgitem::goodno, goods::goodname, unit_days::buys,
                        unit_days::bought, unit_days::span, unit_days::before, unit_days::after}};
};

} // namespace

void registerUnitDays(FormRegistry& forms) {
    forms.add<UnitDaysForm>("gcalqty");
}

} // namespace qnvex::salesdocs
