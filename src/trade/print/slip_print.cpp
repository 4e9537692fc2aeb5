#include "trade/print/slip_print.h"

#include "core/session/refusal.h"
#include "trade/print/slip_report.h"

namespace qnvex::trade {
namespace {

constexpr auto withoutPrices = logicalColumn("noprice");
constexpr auto byGoods = logicalColumn("bygoods");
constexpr auto isCustom = logicalColumn("custom");
constexpr auto customLayout = textColumn("filename", 40);
constexpr int usualLinesPerPage = 10;

QString chosenLayout(const SlipPrint& print, const Criteria& criteria) {
    if (!print.takesCustomLayout || !criteria[isCustom])
        return print.layout;
    if (!criteria.isFilled(customLayout))
        throw Refusal("請輸入報表名稱", BoxKind::information);
    return criteria[customLayout].trimmed();
}

Report printedSlip(const SlipPrint& print, Session& session, const Criteria& criteria) {
    const auto slip = load(session.store, print.kind, criteria.key);
    if (!slip)
        throw Refusal("無資料", BoxKind::information);
    Report report = slipReport(session, print.kind, *slip);
    if (print.complete)
        print.complete(session, slip->header, report);
    if (print.bySize)
        foldSizes(session.store, report.rows);
    if (criteria[byGoods])
        report.rows.sort({common::goodno});
    if (criteria[byGoods] || print.bySize)
        renumber(report.rows);
    if (criteria[withoutPrices] || !criteria.seesPrices)
        hidePrices(report);
    if (!criteria.seesPrices)
        withholdMoney(report);
    return report;
}

class SlipPrintForm : public ReportForm {
public:
    SlipPrintForm(FormContext context, const SlipPrint& print)
        : ReportForm(std::move(context),
                     {.caption = print.caption,
                      .layout = [print](Session&, const Criteria& criteria) { return chosenLayout(print, criteria); },
                      .run = std::bind_front(printedSlip, print),
                      .printsEmpty = true}),
          fillsPages_(print.fillsPages) {
        switches["xpage_line"] = 0;
        switches["pudfrpt"] = "udf_rpt1";
        arrange(rows({
            {openingKey(print.kind.number, print.numberCaption)},
            {check(withoutPrices, "不印單價").initially(print.hidesPrices || !seesPrices()).enabledIf(seesPrices())},
            {check(byGoods, "依貨號排序")},
            {check(isCustom, "自訂格式").shownIf(print.takesCustomLayout)},
            {field(customLayout, "檔名").shownIf([this] { return get(isCustom); })},
        }));
    }

private:
    void opened() override { set(customLayout, switches["pudfrpt"]); }

    Report gather(Gathering gathering) override {
        Report report = ReportForm::gather(gathering);
        const int chosen = switches["xpage_line"].to<int>();
        const int linesPerPage = chosen > 0 ? chosen : usualLinesPerPage;
        report.criteria.clear();
        report.variables["nTotrecno"] = report.rows.size();
        report.variables["nPage_lineno"] = linesPerPage;
        if (fillsPages_)
            fillLastPage(report.rows, linesPerPage);
        return report;
    }

    const bool fillsPages_;
};

} // namespace

std::unique_ptr<Form> SlipPrint::make(FormContext context) const {
    return std::make_unique<SlipPrintForm>(std::move(context), *this);
}

} // namespace qnvex::trade
