/*
 * Prints one stored document through a form. The form takes its layout from chosenLayout and its
 * content from printedSlip, which loads the document, builds the report and passes it through the
 * steps that the SlipPrint asks for; gather then adds the page figures. The order of those steps
 * matters: rows are folded, sorted and numbered before blank rows are added, and prices are hidden
 * at the end.
 */
#include "trade/print/slip_print.h"

#include "core/session/refusal.h"
#include "core/session/site_files.h"
#include "trade/print/slip_report.h"
#include "trade/refusals.h"

namespace qnvex::trade {
namespace {

constexpr auto withoutPrices = logicalColumn("noprice");
constexpr auto byGoods = logicalColumn("bygoods");
constexpr auto isCustom = logicalColumn("custom");
constexpr auto customLayout = textColumn("filename", 40);
constexpr int usualLinesPerPage = 10;

// A print with `options` of its own may not have the standard boxes, so a box that is not on the
// form counts as not ticked.
bool isTicked(const Criteria& criteria, const Column<bool>& box) {
    return criteria.entries().has(box.name) && criteria[box];
}

/// A typed layout is a bare name, found in the working folder's report folder or among the shipped layouts.
QString chosenLayout(const SlipPrint& print, const Session& session, const Criteria& criteria) {
    if (!print.takesCustomLayout || !criteria[isCustom])
        return print.layoutBy ? print.layoutBy(criteria) : print.layout;
    const QString typed = criteria[customLayout].trimmed();
    // Without `missingLayout` a blank name is refused here, and any other name is passed on
    // without looking for its file.
    if (print.missingLayout.isEmpty()) {
        if (typed.isEmpty())
            throw Refusal(refusals::reportNameMissing, BoxKind::information);
        return typed;
    }
    // The name is typed without its extension: "udf_rpt1" is looked up as "udf_rpt1.yaml".
    if (typed.isEmpty() || !findSiteFile(session.folder, "rpt", typed + ".yaml"))
        throw Refusal(print.missingLayout, BoxKind::stop);
    return typed;
}

Report printedSlip(const SlipPrint& print, Session& session, const Criteria& criteria) {
    auto slip = load(session.store, print.kind, criteria.key);
    if (!slip && print.printsUnstored)
        slip = Document{.header = Row(*print.kind.table).set(print.kind.number, criteria.key)};
    if (!slip)
        throw Refusal(refusals::noData, BoxKind::information);
    Report report = slipReport(session, print.kind, *slip);
    // Runs before the prices are hidden, so it can calculate with them. A money variable that it
    // adds needs a name beginning with `n`, because withholdMoney finds the variables to zero by
    // that letter.
    if (print.complete)
        print.complete(session, slip->header, report);
    if (print.bySize)
        foldSizes(session.store, report.rows);
    if (isTicked(criteria, byGoods))
        report.rows.sort({common::goodno});
    // Sorting leaves the stored line numbers out of order and folding leaves gaps in them, so the
    // rows are numbered again, after both.
    if (isTicked(criteria, byGoods) || print.bySize)
        renumber(report.rows);
    if (print.arrangeLines)
        print.arrangeLines(session, criteria, report);
    // Comes after sorting and arranging, which could otherwise move the blank rows away from the
    // end.
    if (print.fillsBlocks)
        report.variables["nPage_lineno"] = fillBlocks(session.settings, report.rows);
    // The tick hides unit prices, amount and tax; a user without the price right gets that
    // regardless of the tick, and loses the other money as well.
    if (isTicked(criteria, withoutPrices) || !criteria.seesPrices)
        hidePrices(report);
    if (!criteria.seesPrices)
        withholdMoney(report);
    return report;
}

class SlipPrintForm : public ReportForm {
public:
    // Both callbacks keep their own copy of `print`, so they do not depend on the reference
    // outliving the constructor.
    SlipPrintForm(FormContext context, const SlipPrint& print)
        : ReportForm(std::move(context),
                     {.caption = print.caption,
                      .layout = [print](Session& session,
                                        const Criteria& criteria) { return chosenLayout(print, session, criteria); },
                      .run = std::bind_front(printedSlip, print),
                      .printsEmpty = true}),
          fillsPages_(print.fillsPages), passed_(print.passed) {
        // 0 stands for no choice, and gather then uses the usual 10 lines.
        switches["xpage_line"] = 0;
        switches["pudfrpt"] = print.customLayout;
        std::vector<Items> lines;
        if (!print.numberCaption.isEmpty())
            lines.push_back({openingKey(print.kind.number, print.numberCaption)});
        if (print.options)
            lines.insert(lines.end(), print.options->begin(), print.options->end());
        else
            lines.insert(lines.end(), {{check(withoutPrices, "不印單價")
                                            .initially(print.hidesPrices || !seesPrices())
                                            .enabledIf(seesPrices())},
                                       {check(byGoods, "依貨號排序")}});
        lines.insert(lines.end(), {{check(isCustom, "自訂格式").shownIf(print.takesCustomLayout)},
                                   {field(customLayout, "檔名").shownIf([this] { return get(isCustom); })}});
        arrange(rows(lines));
    }

private:
    // The layout name is read from the switch at this point, so a value put there after
    // construction still reaches the field. A passed option that the opener did not give leaves
    // its entry at its initial value.
    void opened() override {
        set(customLayout, switches["pudfrpt"]);
        for (const ColumnDef& column : passed_)
            if (arguments.options.contains(column.name.toString()))
                set(column, arguments.option(column.name.toString()));
    }

    Report gather(Gathering gathering) override {
        Report report = ReportForm::gather(gathering);
        const int chosen = switches["xpage_line"].to<int>();
        const int linesPerPage = chosen > 0 ? chosen : usualLinesPerPage;
        report.criteria.clear();
        // Counted before fillLastPage, so that its blank rows are not included.
        report.variables["nTotrecno"] = report.rows.size();
        // Keeps a page length that the report already carries, and supplies one only where there
        // is none.
        report.variables.try_emplace("nPage_lineno", linesPerPage);
        if (fillsPages_)
            fillLastPage(report.rows, linesPerPage);
        return report;
    }

    const bool fillsPages_;
    const std::vector<ColumnDef> passed_;
};

} // namespace

bool printsTypedLayout(const Criteria& criteria) {
    return isTicked(criteria, isCustom);
}

std::unique_ptr<Form> SlipPrint::make(FormContext context) const {
    // A print is no function of the menu: it may be adjusted only by a user who may adjust the document.
    if (context.caller && !context.caller->rights.allows(Right::adjust))
        context.rights = context.rights.without(Right::adjust);
    return std::make_unique<SlipPrintForm>(std::move(context), *this);
}

} // namespace qnvex::trade
