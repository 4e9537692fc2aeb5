#include "accounts/statement_forms/continuous.h"

#include "accounts/refusals.h"
#include "accounts/statement_forms/customers.h"
#include "core/settings/printing.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/ctm.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"

namespace qnvex::accounts {
namespace {

using namespace trade;

/// The invoice number of the line's document; the line keeps its own in `recpno`.
constexpr auto invoiceNumber = textColumn("recpno1", 10);

/// The document's figures, shown on its first line only.
const std::vector<ColumnDef> documentFigures{outp::tax, outp::tamount, outp::moneypay, outp::discount};

bool isReturn(const Row& line) {
    return line[outp::clsmark] == "a";
}

QString groupOf(const Criteria& criteria) {
    return criteria[ctm::ctmno2].left(10).trimmed();
}

/// Balances by the documents' data groups, the lines and the month's totals by the lines'.
StatementRules rulesOf(const Session& session) {
    return {.settledSlipsListed = session.settings[setting::statementShowsSettled],
            .taxIncluded = TaxIncluded::rounded,
            .totalsFrom = TotalsFrom::firstLines,
            .groups = GroupsBy::lines};
}

void add(StatementFigures& all, const StatementFigures& one) {
    all.broughtForward += one.broughtForward;
    all.unpaid += one.unpaid;
    all.openReturns += one.openReturns;
    all.amount += one.amount;
    all.tax += one.tax;
    all.settled += one.settled;
    all.leftOut.count += one.leftOut.count;
    all.leftOut.amount += one.leftOut.amount;
    all.leftOut.tax += one.leftOut.tax;
    all.leftOut.settled += one.leftOut.settled;
}

const std::vector<ColumnDef> header{outp::clsmark,  outp::monthsec, outp::tax,    outp::taxmark, outp::tamount,
                                    outp::moneypay, outp::discount, outp::amount, invoiceNumber};

/// The customer's lines of the statement, each return line with the invoice of its return.
WorkTable linesOf(const StatementBatch& batch, const QString& customer, const Statement& statement) {
    WorkTable lines = batch.linesOf(customer, statement, header);
    std::map<std::pair<bool, QString>, QString> invoices;
    for (const WorkTable* documents : {&statement.slips, &statement.returns})
        for (const Row& document : *documents)
            invoices[{isReturn(document), document[outp::tradeno]}] = document[outp::recpno];
    for (Row& line : lines)
        line.set(invoiceNumber, invoices[{isReturn(line), line[opitem::tradeno]}]);
    return lines;
}

/// The customers of the run: the group code and every customer whose group it is, or else the range; in both cases
/// only those on the list.
QStringList continuousCustomers(Session& session, const Criteria& criteria) {
    const QString group = groupOf(criteria);
    QStringList members;
    if (!group.isEmpty()) {
        members << group;
        for (const Row& member :
             session.store.fetch(from(ctm::table).select({ctm::ctmno}).where(ctm::ctmno2 == ctm::ctmno2.fit(group))))
            if (member[ctm::ctmno].trimmed() != group)
                members << member[ctm::ctmno].trimmed();
    }
    return partnersIn(session, {&outp::table, &outback::table}, outp::ctmno,
                      [&](const TableDef&, const Column<QString>& customer) {
                          const Condition chosen =
                              group.isEmpty() ? criteria.between(ctm::ctmno, customer) : oneOf(customer, members);
                          return chosen && criteria.listed(ctm::ctmno, customer);
                      });
}

} // namespace

Report continuousStatement(Session& session, const Criteria& criteria) {
    const QString chosenMonth = criteria[month].left(10);
    if (chosenMonth.trimmed().isEmpty())
        throw Refusal(refusals::statementMonthMissing, BoxKind::information);
    // The lines carry only the header and the invoice of their documents.
    std::set<QString> reads = namesOf(header);
    reads.insert(outp::recpno.name.toString().toLower());
    // Of the lines, what the layout prints and what they are sorted by.
    std::optional<std::set<QString>> linesRead = documentsRead(criteria);
    if (linesRead)
        linesRead->merge(namesOf({opitem::ctmno, opitem::tradedate, opitem::tradeno}));
    const QStringList customers = continuousCustomers(session, criteria);
    const StatementBatch batch(session, customerStatements(), rulesOf(session),
                               {.firstMonth = chosenMonth, .lastMonth = chosenMonth, .reads = std::move(reads)},
                               customers, linesRead);
    StatementFigures figures;
    ShapePtr shape;
    std::vector<Row> rows;
    for (const QString& customer : customers) {
        const Statement statement = batch.statementOf(customer);
        add(figures, statement.figures);
        WorkTable lines = linesOf(batch, customer, statement);
        // Every statement's lines are of one shape, and are taken as they are.
        if (!shape)
            shape = lines.shape();
        for (Row& line : lines)
            rows.push_back(std::move(line));
    }
    if (rows.empty())
        return {};
    Report report{.rows = WorkTable(shape, std::move(rows))};

    report.rows.sort({opitem::ctmno, opitem::tradedate, opitem::tradeno, outp::clsmark});
    for (int index = report.rows.size() - 1; index > 0; --index) {
        const Row& before = report.rows[index - 1];
        Row& line = report.rows[index];
        if (line[opitem::tradeno] == before[opitem::tradeno] && line[outp::clsmark] == before[outp::clsmark])
            for (const ColumnDef& figure : documentFigures)
                line.set(figure, Decimal());
    }

    report.variables = statementValues(session, criteria);
    report.variables["lcMonthsec"] = chosenMonth.leftJustified(10);
    report.variables["lcCtmno2"] = criteria[ctm::ctmno2].left(10).leftJustified(10);
    putFigures(report.variables, figures);
    return report;
}

ReportKind continuousStatementForm() {
    // A group code takes the range's place.
    Range customers = masterdata::customerRange();
    const auto withoutGroup = [](Entry& at) { return at.row[ctm::ctmno2].trimmed().isEmpty(); };
    customers.from = std::move(customers.from).enabledIf(withoutGroup);
    customers.to = std::move(customers.to).enabledIf(withoutGroup);
    return {.caption = "客戶連續對帳單列印",
            .criteria = rows({{monthBox(month, "對帳月份")},
                              {customers},
                              {key(ctm::ctmno2, "集團編號", refer::customer)},
                              {masterdata::customerList(ctm::ctmno)},
                              {dataGroupBox()}}),
            .layout = "rpctmchr",
            .run = continuousStatement,
            .whenEmpty = {BoxKind::information, refusals::nothingFound}};
}

} // namespace qnvex::accounts
