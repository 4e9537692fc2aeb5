#include "framework/kinds/report_form.h"

#include "core/output/layout_run.h"
#include "core/settings/environment.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"

namespace qnvex {

std::unique_ptr<Form> ReportKind::make(FormContext context) const {
    return std::make_unique<ReportForm>(std::move(context), *this);
}

ReportForm::ReportForm(FormContext context, ReportKind declared)
    : Form(std::move(context), declared.caption), kind(std::move(declared)) {
    if (kind.criteria.isSet())
        ReportForm::arrange(kind.criteria);
}

void ReportForm::arrange(const Item& body) {
    const auto outputButton = [this](const char* caption, const char* name, char key, Icon glyph, Right right,
                                     OutputMode mode) {
        return button(caption, [this, mode] { runbtn({.mode = mode, .exportProgram = exportProgram()}); })
            .named(name)
            .hotKey(key)
            .icon(glyph)
            .needs(right);
    };
    const auto printRange = [this] {
        if (const auto pages = getppage(session, this))
            runbtn({OutputMode::printer, *pages});
    };
    const Item panel = toolbar(
        {
            outputButton("螢幕預視", "prvbtn", 'V', Icon::preview, Right::preview, OutputMode::preview).asStop(),
            outputButton("印表列印", "prtbtn", 'W', Icon::print, Right::toPrinter, OutputMode::printer)
                .onRightClick(printRange)
                .tip("按左鍵列印至印表機,按右鍵可選擇列印頁數"),
            outputButton("報表轉檔", "trsbtn", 'T', Icon::document, Right::toFile, OutputMode::file)
                .shownIf(!kind.paperOnly),
            outputButton("資料匯出", "exportbtn", 'E', Icon::exportData, Right::exportData, OutputMode::exportData)
                .shownIf(!kind.paperOnly && !settings[setting::hideExportButton]),
            button("印表機設定", [this] { setUpPrinter(session, this); })
                .named("prtsetbtn")
                .hotKey('X')
                .icon(Icon::settings)
                .needs(Right::printerSetup)
                .onRightClick([this] { choosePrinter(session, this); }),
            button("程式調整", [this] { adjust(); })
                .named("prgsetbtn")
                .hotKey('G')
                .icon(Icon::adjust)
                .needs(Right::adjust)
                .shownIf(!settings[setting::hideAdjustButtons]),
        },
        {button("結束離開", [this] { escape(); }).named("exitbtn").hotKey('H').icon(Icon::close).alwaysGetsThrough()});
    // The criteria are placed first, so that the cursor starts in them and Enter leads on to the preview.
    const Placed criteria = stack({body})(*this);
    Form::arrange(stack({panel, Item([criteria](Form&) { return criteria; })}));
}

Report ReportForm::gather(Gathering gathering) {
    Criteria criteria = criteriaOf(*this);
    const QString layout = kind.layout(session, criteria);
    if (gathering == Gathering::forLayout)
        criteria.layoutReads = [this, layout] { return namesReadBy(session, layout); };
    Report report = kind.run(session, criteria);
    if (report.layout.isEmpty())
        report.layout = layout;
    if (report.criteria.isEmpty())
        report.criteria = describeCriteria(*this);
    // The decimals that a site sets for totals are for the runs that ask for them.
    report.variables.try_emplace("cAmodec", settings[setting::amountDecimals]);
    // Position 7 of a report's own rights is the right to adjust it; only a calling form can deny prices.
    report.showPrices &= !caller || caller->seesPrices();
    return report;
}

void ReportForm::runbtn(const OutputRequest& request) {
    // A list of codes serves one run, also one that is refused.
    const auto emptyLists = qScopeGuard([this] {
        for (const ColumnDef& column : entries().shape()->columns())
            if (column.name.view().ends_with("_list"))
                set(column, "");
    });
    // An export hands the rows to a site's script, which may read any column.
    const Report report = gather(request.mode == OutputMode::exportData ? Gathering::whole : Gathering::forLayout);
    prompter.progress({});
    if (report.rows.empty() && !kind.printsEmpty(criteriaOf(*this)))
        throw Refusal(kind.whenEmpty.text, kind.whenEmpty.kind);
    output(report, request);
    afterOutput(request.mode);
}

void ReportForm::escape() {
    log("離開列印", "exitbtn");
    cancel();
}

} // namespace qnvex
