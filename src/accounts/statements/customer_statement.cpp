// The detailed customer statement: a statement per customer for one accounts month, with the month's lines, the
// balance brought forward, what the month left unpaid and what was received.

#include "accounts/refusals.h"
#include "accounts/statement_forms/customers.h"
#include "accounts/statement_forms/shortcut_menus.h"
#include "accounts/statements/statement_lines.h"
#include "accounts/statements/statements.h"
#include "core/calendar/accounts_month.h"
#include "core/calendar/calendar.h"
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "core/settings/sizes_and_colours.h"
#include "core/settings/system.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/tkind.h"

#include <QLabel>

namespace qnvex::accounts {
namespace {

using namespace trade;

const QString customerTip = "按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料";
// These three columns name boxes of the criteria, through which the form and statementFor exchange
// their values.
constexpr auto components = logicalColumn("chkbom");
constexpr auto ownLayout = logicalColumn("chkudf");
constexpr auto layoutFile = textColumn("udfrpt", 40);

bool listsComponents(const Session& session) {
    // The value 2 is the only one that offers components; the box, its first value and its note
    // all ask here, so they agree.
    return session.settings[setting::salesAccessoryPrinting] == 2;
}

/// A note that shows only where the components are offered.
Item componentsNote() {
    // Visibility is set as the label is placed, from the session's setting.
    return Item([](Form& form) {
        Placed placed = label("註 : 參 考 組 立 表")(form);
        placed.body->setVisible(listsComponents(form.session));
        return placed;
    });
}

QString monthOf(const Criteria& criteria) {
    return criteria[outp::monthsec].left(10);
}

QString kindOf(const Criteria& criteria) {
    // The criterion is held under the kind's name column but compared with the documents' kind
    // number, so it is fitted to that column first.
    return outp::tkindno.fit(criteria[tkind::tkindname].trimmed()).toText();
}

/// The customers with a slip or a return, of any month, in the range and on the list.
QStringList customersOf(Session& session, const Criteria& criteria) {
    // The month is checked before the first query, so a run without one stops at once instead of
    // starting on the customers.
    if (monthOf(criteria).trimmed().isEmpty())
        throw Refusal(refusals::statementMonthMissing, BoxKind::information);
    const QString department = criteria[outp::deptno];
    return partnersIn(session, {&outp::table, &outback::table}, outp::ctmno,
                      [&](const TableDef& table, const Column<QString>& customer) {
                          // The conditions are written with the sales slip's columns and bound
                          // here to the table being asked, slips or returns.
                          const auto own = [&](auto column) { return in(table.name, column); };
                          Condition wanted =
                              criteria.range(ctm::ctmno, customer) && criteria.listed(ctm::ctmno, customer) &&
                              criteria.ofKind(own(outp::tkindno)) && session.user.groups.admitting(own(outp::dtgno));
                          // A blank department means all departments; comparing with it would
                          // leave only documents that have none.
                          if (!department.trimmed().isEmpty())
                              wanted = wanted && own(outp::deptno) == department;
                          return wanted;
                      });
}

// The rules go both to the reading of the documents and to the line table, so that the figures and
// the lines listed follow the same choices.
StatementRules rulesOf(const Session& session) {
    return {.settledSlipsListed = session.settings[setting::statementShowsSettled],
            .taxIncluded = TaxIncluded::rounded,
            .totalsFrom = TotalsFrom::firstLines,
            .groups = GroupsBy::lines,
            .homeFigures = session.settings[setting::homeAmountTotals] == 2};
}

void setCustomer(Session& session, Report& report, const Criteria& criteria, const QString& customer) {
    auto& values = report.variables;
    // One reading of the record serves the shared particulars as well as the identity number and
    // the closing day below.
    const Row record = session.store.firstOrBlank(from(ctm::table).where(ctm::ctmno == customer));
    for (auto& [name, value] : customerValues(customer, record, ctm::addressc))
        values.insert_or_assign(name, std::move(value));
    values["lcIdno"] = record[ctm::idno];
    const int closingDay = record[ctm::debtday];
    values["lnDebtday"] = closingDay;

    // The period names the statement; the documents are those of the accounts month.
    const Date first = startOfAccountsMonth(monthOf(criteria), session.dateStyle());
    // Without a closing day the period is the calendar month: for May it runs from 1 May to 31
    // May.
    Date begin = first, end = first.lastOfMonth();
    if (closingDay != 0 && !first.isEmpty()) {
        end = closingDateOf(closingDay, first);
        // The period starts the day after the previous closing. With a closing date of 25 May, a
        // month back is 25 April and the next day 26 April, so it runs from 26 April to 25 May.
        begin = end.addMonths(-1).addDays(1);
    }
    values["ldBdebtday"] = begin;
    values["ldEdebtday"] = end;
    values["lcBdebtday"] = slashedDay(begin, session.dateStyle());
    values["lcEdebtday"] = slashedDay(end, session.dateStyle());
}

// putFigures sets the names that the statements share; the others set here are those that this
// statement adds.
void setFigures(Report& report, const StatementFigures& figures) {
    auto& values = report.variables;
    values["nTotcount"] = figures.slipCount;
    values["nTotbcount"] = figures.returnCount;
    putFigures(values, figures);
    values["lnPredebtu"] = figures.earlierReturns;
    values["lnAfpay"] = figures.received;
    values["lnAfdis"] = figures.discounted;
    values["lnAfback"] = figures.offsetReturns;
}

void setCriteria(Session& session, Report& report, const Criteria& criteria) {
    const Decimals decimals = session.decimals();
    auto& values = report.variables;
    values["lcMonthsec"] = monthOf(criteria).leftJustified(10);
    values["lxBeginno"] = criteria[ctm::ctmno].leftJustified(10);
    values["lxEndno"] = criteria.end(ctm::ctmno).leftJustified(10);
    values["lcTkindno"] = kindOf(criteria);
    values["lcDeptno"] = criteria[outp::deptno];
    values["cQtydec"] = QString::number(decimals.quantity);
    values["cPridec"] = QString::number(decimals.price);
    // The amount decimals here are the session's own, while statementValues takes those of the
    // totals; the two are not interchangeable.
    values["cAmodec"] = QString::number(decimals.amount);
    values["cIamodec"] = QString::number(session.settings[setting::homeCurrencyDecimals]);
    values["cPmark"] = session.settings[setting::statementShowsSettled] ? "1" : "0";
}

int switchOf(const Criteria& criteria, const char* name) {
    // A switch that is missing from the criteria counts as 0, which turns the summary off.
    const auto found = criteria.switches.find(name);
    return found == criteria.switches.end() ? 0 : found->second.to<int>();
}

// Makes one customer's statement: the documents and figures first, then the lines, which need the
// documents found, then the report, and last its variables. An empty result means that the
// customer gets no statement.
std::optional<Report> statementFor(Session& session, const Criteria& criteria, const ReportSeries::Step& step) {
    const QString customer = step.part;
    // The month is given twice because a statement covers a span of months, here one that begins
    // and ends in the same month. The last entry limits what is read of the documents to what the
    // lines need.
    const StatementOf of{customer,
                         monthOf(criteria),
                         monthOf(criteria),
                         kindOf(criteria),
                         criteria[outp::deptno],
                         {},
                         documentsReadByLines(session)};
    const StatementRules rules = rulesOf(session);
    const Statement statement = statementOf(session, customerStatements(), rules, of);
    WorkTable lines = statementLineTable(session, of, rules, statement);
    // The stop is asked for once the reading is done and before the report is built; a stopped
    // customer yields nothing.
    if (step.stopAsked())
        return {};

    std::optional<Report> report;
    // The size matrix takes the place of the line statement altogether, so the components, the
    // summaries and the user's own layout have no effect on it.
    if (session.settings[setting::statementPrintBySize]) {
        report = sizeColourStatement(session, lines);
    } else {
        // The file name counts only while the box is ticked; the field keeps its initial name even
        // when the box is not.
        const bool ownFile = criteria[ownLayout];
        report = lineStatement(session, std::move(lines),
                               {.mode = step.mode,
                                .components = criteria[components],
                                .ownLayout = ownFile ? criteria[layoutFile] : QString(),
                                .categorySummary = switchOf(criteria, "ptotkind"),
                                .discountSummary = switchOf(criteria, "ptotdisc"),
                                .saysWhenEmpty = criteria[ctm::ctmno] == criteria.end(ctm::ctmno)});
    }
    if (!report)
        return {};
    // The variables go in now because both ways above return a new report, with its own variables
    // already in it. The names set below are different ones, so nothing of these is lost.
    setCriteria(session, *report, criteria);
    setCustomer(session, *report, criteria, customer);
    setFigures(*report, statement.figures);
    // The advances are worked out only when a site's script has turned this switch on, since the
    // form starts with it off.
    if (const auto prepay = criteria.switches.find("pctmprepay");
        prepay != criteria.switches.end() && prepay->second.toBool()) {
        const Date first = startOfAccountsMonth(monthOf(criteria), session.dateStyle());
        const AdvanceFigures advances = advanceFigures(session, receivables(), customer, first);
        report->variables["lnTprepay"] = advances.total;
        report->variables["lnTbprepay"] = advances.before;
        report->variables["lnTcsprepay"] = advances.used;
        report->variables["lnTucsprepay"] = advances.received;
    }
    return report;
}

// Joins the choice of customers and statementFor into one series, with the criteria that both
// read.
class CustomerStatementForm : public ReportForm {
public:
    explicit CustomerStatementForm(FormContext context)
        : ReportForm(std::move(context), {.caption = "客戶對帳單明細表",
                                          .criteria = criteria(),
                                          .layout = "rpctmde",
                                          .series = ReportSeries{.parts = customersOf, .report = statementFor},
                                          .whenEmpty = {BoxKind::information, refusals::nothingQueried}}) {
        // These are the starting values that a site's script may replace: both summaries off, no
        // advances, and the same layout file name as the field's initial one.
        switches["pctmprepay"] = false;
        switches["ptotkind"] = 0;
        switches["ptotdisc"] = 0;
        switches["pudfrpt"] = "udfrpt_ctmde";
    }

private:
    // It is static because its result is an argument of the base class's constructor, when no
    // object exists yet to call it on.
    static Item criteria() {
        return rows({
            {monthBox(outp::monthsec, "對帳月份")},
            {range(key(ctm::ctmno, "客戶代號 從", refer::customer).tip(customerTip))},
            {blankForAll(kindChoice())},
            {blankForAll(combo(outp::deptno, "部       門", refer::departments))},
            {dataGroupBox()},
            {beside({check(components, "印 組 立")
                         .initially([](Session& session) { return Value(listsComponents(session)); })
                         .shownIf([](Entry& at) { return listsComponents(at.session); }),
                     componentsNote()})},
            {beside({check(ownLayout, "自訂格式"), field(layoutFile, "檔名")
                                                       .initially([](Session&) { return Value("udfrpt_ctmde"); })
                                                       .shownIf([](Entry& at) { return at.row[ownLayout]; })})},
            {masterdata::customerList(ctm::ctmno)},
            {beside({label("按F4中斷列印"), gap(), shortcutMenuButton("ctmpay")})},
        });
    }

    void opened() override {
        // The base class opens first. A blank switch then leaves the file name in the field as it
        // is.
        ReportForm::opened();
        // A site's script may have named another file.
        if (const Value& file = switches["pudfrpt"]; !file.isBlank())
            set(layoutFile, file.toText());
    }
};

} // namespace

void registerCustomerStatement(FormRegistry& forms) {
    forms.add<CustomerStatementForm>("pctmde");
}

} // namespace qnvex::accounts
