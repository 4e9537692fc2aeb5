/*
 * Declares the customer statement forms as data and registers them under their form names. Each
 * declaring function returns a StatementForm with the criteria, the layout, the choice of
 * customers and the function that makes one customer's statement. StatementRun hands these to
 * ReportForm as a series, which gets its parts from the customers and a report for each part. The
 * continuous statement is registered apart, through its own ReportKind, because it covers the
 * whole selection in one report.
 */
#include "accounts/statement_forms/statement_forms.h"

#include "accounts/refusals.h"
#include "accounts/statement_forms/by_documents.h"
#include "accounts/statement_forms/by_lines.h"
#include "accounts/statement_forms/continuous.h"
#include "accounts/statement_forms/shortcut_menus.h"
#include "core/calendar/accounts_month.h"
#include "framework/forms.h"
#include "framework/kinds/report_form.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/ctm.h"

namespace qnvex::accounts {
namespace {

/// A statement form: its criteria, and for each customer that they choose a statement or none.
struct StatementForm {
    QString caption;
    Item criteria;
    LayoutRule layout;
    std::function<QStringList(Session&, const Criteria&)> customers;
    std::function<std::optional<Report>(Session&, const Criteria&, const QString& customer, const StopTest&)> statement;
    /// The properties that a site's script may set, as they start.
    std::map<QString, Value> switches = {};
};

class StatementRun : public ReportForm {
public:
    // The declaration is a temporary of the factory below, so whatever the series needs later is
    // copied into it, the statement function included.
    StatementRun(FormContext context, const StatementForm& declared)
        : ReportForm(
              std::move(context),
              {.caption = declared.caption,
               .criteria = declared.criteria,
               .layout = declared.layout,
               .series = ReportSeries{.parts = declared.customers,
                                      .report =
                                          [statement = declared.statement](Session& session, const Criteria& criteria,
                                                                           const ReportSeries::Step& step) {
                                              // The series hands over a step; the statement
                                              // functions know only its customer and its stop
                                              // test.
                                              return statement(session, criteria, step.part, step.stopAsked);
                                          },
                                      .readsForLayout = true},
               .whenEmpty = {BoxKind::information, refusals::nothingQueried}}) {
        // The switches belong to the base class, so they can be set only once that has been
        // constructed.
        for (const auto& [name, value] : declared.switches)
            switches[name] = value;
    }
};

// The declaration is called at each opening and not at registration, so every form gets criteria
// items of its own.
void add(FormRegistry& forms, const QString& name, StatementForm (*declare)()) {
    forms.addFactory(name, [declare](FormContext context) -> std::unique_ptr<Form> {
        return std::make_unique<StatementRun>(std::move(context), declare());
    });
}

/// The hint that F4 stops the run, and the menu of the other statements.
Item stopAndOthers(const QString& hint) {
    // The menu is fixed to the customers' side, so this row does not suit a supplier statement.
    return beside({label(hint), gap(), shortcutMenuButton("ctmpay")});
}

Field monthOfStatement() {
    // The box fills the same `month` column as the range below, so statement code reads its month,
    // or its first month, from one place.
    return monthBox(month, "對帳月份");
}

Range monthsOfStatement() {
    return monthRange(month, "帳款月份 從");
}

Field addressChoice() {
    return options(mailedTo, "郵寄選擇", {"發票地址", "公司地址", "送貨地址1"});
}

StatementForm byLines() {
    return {.caption = "客戶對帳單明細查詢列印",
            .criteria = rows({{monthOfStatement()},
                              {masterdata::customerRange()},
                              {masterdata::customerList(ctm::ctmno)},
                              {stopAndOthers(stopHint)}}),
            .layout = "rpctmde4",
            .customers = lineStatementCustomers,
            .statement = lineStatement};
}

StatementForm ofTheMonth() {
    // Differs from the statement by category in its criteria and layout only; both use the same
    // customers and statement functions, so a change to those reaches both forms.
    return {.caption = "客戶對帳單查詢列印",
            .criteria = rows({{monthOfStatement()},
                              {masterdata::customerRange()},
                              {masterdata::customerList(ctm::ctmno)},
                              {dataGroupBox()},
                              {stopAndOthers(stopHint)}}),
            .layout = "rpctmde3",
            .customers = monthStatementCustomers,
            .statement = monthStatement,
            .switches = {{"pnoshowupdebt", false}}};
}

StatementForm byCategory() {
    // The category box may stay blank, which stands for all categories. The shared statement
    // functions get the choice through the criteria, a box that the statement of the month does
    // not have.
    return {.caption = "客戶應收類別對帳單",
            .criteria = rows({{monthOfStatement()},
                              {blankForAll(masterdata::customerCategory("客戶類別"))},
                              {masterdata::customerRange()},
                              {masterdata::customerList(ctm::ctmno)},
                              {dataGroupBox()},
                              {stopAndOthers(stopHint)}}),
            .layout = "rpctmdekd",
            .customers = monthStatementCustomers,
            .statement = monthStatement,
            .switches = {{"pnoshowupdebt", false}}};
}

StatementForm forMailing() {
    // The layout is a rule and not a fixed name, unlike the other forms here, and this is the only
    // one of them that asks for a print format.
    return {.caption = "客戶郵寄應收對帳單列印",
            .criteria = rows({{masterdata::customerRange()},
                              {monthsOfStatement()},
                              {options(printFormat, "列印格式", {"一般", "郵寄式"})},
                              {addressChoice()},
                              {masterdata::customerList(ctm::ctmno)},
                              {dataGroupBox()},
                              {stopAndOthers("按F4中斷列印")}}),
            .layout = mailingLayout,
            .customers = mailingCustomers,
            .statement = mailingStatement};
}

StatementForm overDates() {
    // Runs the mailing functions over a range of dates, so they must cope with criteria that hold
    // `period` but neither months nor a print format.
    return {.caption = "期間客戶應收對帳單",
            .criteria = rows({{masterdata::customerRange()},
                              {range(period, "查詢日期 從", Prefill::thisMonth)},
                              {addressChoice()},
                              {masterdata::customerList(ctm::ctmno)},
                              {dataGroupBox()},
                              {stopAndOthers("按F4中斷列印")}}),
            .layout = "rpctmded",
            .customers = mailingCustomers,
            .statement = mailingStatement};
}

} // namespace

void registerStatementForms(FormRegistry& forms) {
    // These names are the keys by which the shortcut menu looks forms up; a bar whose name is not
    // registered is dimmed. The menu's `pctmde` is registered with the detailed statement.
    add(forms, "pctmde4", byLines);
    add(forms, "pctmde3", ofTheMonth);
    add(forms, "pctmdekd", byCategory);
    add(forms, "pctmde5", forMailing);
    add(forms, "pctmded", overDates);
    forms.add("pctmchr", continuousStatementForm);
}

} // namespace qnvex::accounts
