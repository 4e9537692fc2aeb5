/*
 * Builds three reports of payables for one accounts month and registers each under its form code.
 * Two of them run as a series: a function first lists the suppliers, then a second one makes each
 * supplier's report, or nothing when there is nothing to print or a stop was asked. The third runs
 * once over the whole range of suppliers and refuses when nothing is found. Each starts its layout
 * variables from the same shared set and then adds its own, so those names have to agree with the
 * layouts.
 */
#include "accounts/supplier_statements/supplier_statements.h"

#include "accounts/receivable_reports/summary.h"
#include "accounts/refusals.h"
#include "accounts/shared/period_criteria.h"
#include "accounts/statement_forms/customers.h"
#include "accounts/statement_forms/shortcut_menus.h"
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "core/settings/report_formats.h"
#include "framework/kinds/report_form.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/inp.h"
#include "schema/tables/sup.h"

namespace qnvex::accounts {
namespace {

using namespace trade;

// These three belong to the summary's screen alone. The width of 10 is also the width to which
// supplierSummary pads the project code.
constexpr auto project = textColumn("caseno", 10);
constexpr auto leavesOutLater = logicalColumn("chkbox1");
constexpr auto keepsSettled = logicalColumn("chkbox2");

// Asked with an empty row, because the figure serves the whole report and not one slip.
int payableDecimals(const Session& session) {
    return amountDecimals(session, payables().decimals, Row());
}

/// The decimals that the layouts print in, and the suppliers chosen.
std::map<QString, Value> criteriaValues(Session& session, const Criteria& criteria) {
    const Decimals decimals = session.decimals();
    // The keys are the names by which a layout finds its values, so renaming one here means
    // changing the layouts too. The decimals go as text: 2 places arrive as "2".
    return {{"lcMonthsec", paddedCode(criteria[month])},
            {"cSuplist", typedList(criteria, sup::supno)},
            {"cQtydec", QString::number(decimals.quantity)},
            {"cPridec", QString::number(decimals.price)},
            {"cAmodec", QString::number(payableDecimals(session))},
            {"cIamodec", QString::number(session.settings[setting::homeCurrencyDecimals])}};
}

// A number taken from a slip may have no supplier on file. The blank row then leaves name,
// telephone, fax and address empty, while the number still prints because it comes from the
// argument.
void putSupplier(Session& session, std::map<QString, Value>& values, const QString& supplier) {
    const Row found = session.store.firstOrBlank(from(sup::table).where(sup::supno == supplier));
    values["lcSupno"] = supplier;
    values["lcSupname"] = found[sup::supname];
    values["lcTel"] = found[sup::tel1];
    values["lcFax"] = found[sup::fax1];
    values["lcAddresss"] = found[sup::addresss];
}

/// Every supplier on file within the range and on the list, in code order.
QStringList suppliersOnFile(Session& session, const Criteria& criteria) {
    // Slips are not looked at here, so suppliers without any are listed too; lineStatement drops
    // them by returning nothing.
    QStringList suppliers;
    for (const Row& row : session.store.fetch(from(sup::table)
                                                  .select({sup::supno})
                                                  .where(criteria.between(sup::supno) && criteria.listed(sup::supno))
                                                  .orderBy({sup::supno})))
        suppliers << row[sup::supno];
    return suppliers;
}

/// The suppliers within the range and on the list who have a receiving slip of any month.
QStringList suppliersWithSlips(Session& session, const Criteria& criteria) {
    // The range and the list were typed against the supplier file's number, so each test names
    // that criterion first and then the slip column it is applied to.
    return partnersIn(session, {&inp::table}, inp::supno, [&](const TableDef&, const Column<QString>& supplier) {
        return criteria.between(sup::supno, supplier) && criteria.listed(sup::supno, supplier);
    });
}

// A range of a single month, with the chosen one as both its first and its last.
StatementOf ofMonth(const Criteria& criteria, const QString& supplier) {
    const QString chosen = criteria[month];
    return {.partner = supplier, .firstMonth = chosen, .lastMonth = chosen};
}

/// The month's goods lines of the receiving slips still unpaid and of the open returns, each with its slip's figures.
std::optional<Report> lineStatement(Session& session, const Criteria& criteria, const QString& supplier,
                                    const StopTest& stopAsked) {
    // Home-currency figures depend on the setting being exactly 2; with 0 or 1 they stay off.
    const StatementRules rules{.settledSlipsListed = false,
                               .taxIncluded = TaxIncluded::rounded,
                               .totalsFrom = TotalsFrom::documents,
                               .groups = GroupsBy::none,
                               .homeFigures = session.settings[setting::homeAmountTotals] == 2,
                               .settledInHome = true,
                               .homeReturnsToAmountDecimals = true,
                               .everyReturnTotalled = true};
    // One list serves both the reading of the slips and the columns handed to statementLines, so a
    // column added here is read and carried together.
    const std::vector<ColumnDef> header{inp::clsmark,  inp::monthsec, inp::tax,      inp::taxmark,
                                        inp::tamount,  inp::moneypay, inp::discount, inp::remark,
                                        inp::otamount, inp::otax,     inp::oamount};
    // The lines carry only these of their slips.
    StatementOf of = ofMonth(criteria, supplier);
    // Has to be set before statementOf is called, since that call is given these columns through
    // `of`.
    of.reads = namesOf(header);
    const Statement statement = statementOf(session, supplierStatements(), rules, of);
    WorkTable lines = statementLines(session, supplierStatements(), rules, of, statement, header);
    // A stop and an absence of lines give the same empty result. A supplier with no line gets no
    // statement, even if the figures hold a balance brought forward.
    if (stopAsked() || lines.empty())
        return {};

    std::map<QString, Value> values = criteriaValues(session, criteria);
    putSupplier(session, values, supplier);
    const StatementFigures& figures = statement.figures;
    values["lnPredebt"] = figures.broughtForward;
    values["lnPredent"] = figures.unpaid;
    values["lnPredent1"] = figures.openReturns;
    values["lnNowamount"] = figures.amount;
    values["lnNowtax"] = figures.tax;
    values["lnNowtotpay"] = figures.settled;
    putLeftOut(values, figures.leftOut);
    return Report{.rows = std::move(lines), .variables = std::move(values)};
}

/// The month's receiving slips, paid or not, and open returns, a row each, by date and number.
std::optional<Report> documentStatement(Session& session, const Criteria& criteria, const QString& supplier,
                                        const StopTest& stopAsked) {
    // Paid slips are listed here, unlike in lineStatement. The rules not named keep their
    // defaults, so the home-currency switches set there are not set here.
    const StatementRules rules{.settledSlipsListed = true,
                               .taxIncluded = TaxIncluded::rounded,
                               .totalsFrom = TotalsFrom::documents,
                               .groups = GroupsBy::none};
    StatementOf of = ofMonth(criteria, supplier);
    of.reads = documentsRead(criteria);
    const Statement statement = statementOf(session, supplierStatements(), rules, of);
    // Tested before the rows are taken and sorted, so a stopped run skips that work.
    if (stopAsked())
        return {};
    WorkTable rows = statement.documents();
    if (rows.empty())
        return {};
    rows.sort({inp::tradedate, inp::tradeno});

    std::map<QString, Value> values = criteriaValues(session, criteria);
    // criteriaValues puts in the home currency's decimals for every report; this one goes out
    // without them.
    values.erase("cIamodec");
    // The setting reaches the layout only, as "1" or "0". Paid slips stay among the rows either
    // way, because the rules above already list them.
    values["cPmark"] = session.settings[setting::statementShowsSettled] ? "1" : "0";
    putSupplier(session, values, supplier);
    putFigures(values, statement.figures);
    return Report{.rows = std::move(rows), .variables = std::move(values)};
}

/// Month, suppliers, what a form adds, the list of suppliers and the menu of the other supplier reports; a series of
/// statements says that F4 stops it.
Item criteriaScreen(bool series, std::vector<Items> more = {}) {
    // Each inner list is one row of the screen. What a form adds lands between the supplier range
    // and the supplier list.
    std::vector<Items> screen{{monthBox(month, "對帳月份")}, {masterdata::supplierRange()}};
    screen.insert(screen.end(), more.begin(), more.end());
    screen.push_back({masterdata::supplierList(sup::supno)});
    Items last{gap(), shortcutMenuButton("suppay")};
    // Put in at the front, so the last row reads hint, gap, menu button.
    if (series)
        last.insert(last.begin(), label(stopHint));
    screen.push_back({beside(last)});
    return rows(screen);
}

using StatementOfSupplier = std::optional<Report> (*)(Session&, const Criteria&, const QString&, const StopTest&);

// Joins a way of listing suppliers to a way of making one statement. Each code that `suppliers`
// returns comes back as `step.part`, and the lambda keeps its own copy of the function pointer
// because it outlives this call.
ReportSeries seriesOf(QStringList (*suppliers)(Session&, const Criteria&), StatementOfSupplier statement) {
    return {.parts = suppliers,
            .report =
                [statement](Session& session, const Criteria& criteria, const ReportSeries::Step& step) {
                    return statement(session, criteria, step.part, step.stopAsked);
                },
            .readsForLayout = true};
}

ReportKind lineStatements() {
    return {.caption = "廠商應付對帳明細單",
            .criteria = criteriaScreen(true),
            .layout =
                [](Session& session, const Criteria&) {
                    // Read when the layout is asked for, so a changed setting takes effect without
                    // registering the form again.
                    return session.settings[setting::statementSecondFormat] ? "rpsupdeb" : "rpsupde";
                },
            .series = seriesOf(suppliersOnFile, lineStatement),
            .whenEmpty = {BoxKind::information, refusals::nothingQueried}};
}

// Suppliers come from the slips, so one missing from the supplier file can still get a statement
// here, though not from lineStatements. Slips of any month count for the list; a supplier with
// none for the chosen month drops out in documentStatement.
ReportKind documentStatements() {
    return {.caption = "廠商對帳單查詢列印",
            .criteria = criteriaScreen(true),
            .layout = "rpsupde3",
            .series = seriesOf(suppliersWithSlips, documentStatement),
            .whenEmpty = {BoxKind::information, refusals::nothingQueried}};
}

Report supplierSummary(Session& session, const Criteria& criteria) {
    // Indexing the criteria by supplier gives the lower end of the range, `end` the upper, and
    // `codes` the list.
    const SummaryRequest request{.month = criteria[month],
                                 .firstPartner = criteria[sup::supno],
                                 .lastPartner = criteria.end(sup::supno),
                                 .partners = criteria.codes(sup::supno),
                                 .project = criteria[project],
                                 .leavesOutLater = criteria[leavesOutLater],
                                 .keepsSettled = criteria[keepsSettled]};
    Summary summary = summaryOf(
        session,
        {.ledger = payables(), .taxAndAdvances = false, .keepsToGroups = false, .monthEndsWithBroughtForward = true},
        request);
    // `found` decides and not the number of rows, so a summary that found something is returned
    // even with no rows.
    if (!summary.found)
        throw Refusal(refusals::noData, BoxKind::information);
    std::map<QString, Value> values = criteriaValues(session, criteria);
    // `insert` never replaces a key already present; none of these five is set by criteriaValues.
    // The project is filled with spaces to 10 characters: "AB12" gains six, and an empty one
    // becomes ten spaces.
    values.insert({{"xBeginno", paddedCode(request.firstPartner)},
                   {"xEndno", paddedCode(request.lastPartner)},
                   {"lcCaseno", request.project.leftJustified(10, u' ')},
                   {"llChkbox1", request.leavesOutLater},
                   {"llChkbox2", request.keepsSettled}});
    return {.rows = std::move(summary.rows), .variables = std::move(values)};
}

// Has no series, hence no stop hint on its screen. The project box stays in the criteria although
// hidden, as supplierSummary reads it on every run.
ReportKind summaryReport() {
    return {.caption = "廠商應付對帳總表",
            .criteria =
                criteriaScreen(false,
                               {
                                   // Shown only where a site's script shows it.
                                   {key(project, "專案代號", refer::project).shownIf([](Entry&) { return false; })},
                                   {check(leavesOutLater, "排除下期未收")},
                                   {check(keepsSettled, "加入本期已沖")},
                               }),
            .layout = "rptsupde",
            .run = supplierSummary,
            .printsEmpty = true};
}

} // namespace

// Hands over the functions themselves, not kinds already built.
void registerSupplierStatements(FormRegistry& forms) {
    forms.add("psupde", lineStatements);
    forms.add("psupde3", documentStatements);
    forms.add("ptsupde", summaryReport);
}

} // namespace qnvex::accounts
