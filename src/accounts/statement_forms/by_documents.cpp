/*
 * Builds statements that list documents, one customer at a time, for a single accounts month or
 * for mailing over months or dates. Customers are chosen first; then trade::statementOf reckons
 * each one's documents and figures, to which the balance brought forward is added as a row before
 * sorting. The layout's variables are gathered in one map, where later steps rename or erase what
 * earlier ones put in. An empty result means that the run was stopped or the customer gets no
 * statement.
 */
#include "accounts/statement_forms/by_documents.h"

#include "core/lookup/lookup.h"
#include "core/settings/printing.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"
#include "schema/tables/sig.h"

namespace qnvex::accounts {
namespace {

// Shared by the month and the mailing statement, so that both reckon totals and data groups by
// documents; only the listing of settled slips depends on a setting.
trade::StatementRules documentRules(const Session& session) {
    return {.settledSlipsListed = session.settings[setting::statementShowsSettled],
            .taxIncluded = trade::TaxIncluded::asStored,
            .totalsFrom = trade::TotalsFrom::documents,
            .groups = trade::GroupsBy::documents};
}

/// A site's script may leave the balance brought forward out of the statement of the month.
bool withoutBroughtForward(const Criteria& criteria) {
    const auto found = criteria.switches.find("pnoshowupdebt");
    return found != criteria.switches.end() && found->second.toBool();
}

// The presence of the period box tells the two mailing forms apart; without it the range is one of
// months.
bool byDates(const Criteria& criteria) {
    return criteria.entries().has(period.name);
}

std::pair<Date, Date> datesOf(const Criteria& criteria) {
    return {criteria[period], criteria.end(period)};
}

/// The footer's eight lines, trimmed, and joined each after a carriage return.
void putFooter(Session& session, std::map<QString, Value>& values) {
    const QString code = session.settings[setting::statementFooter];
    const Row footer = session.store.firstOrBlank(rowsWith({{sig::signo, code}}));
    QString joined;
    for (int line = 1; line <= 8; ++line) {
        const QString text = footer.has(Name(QString("line_%1").arg(line)))
                                 ? footer.value(QString("line_%1").arg(line)).toText().trimmed()
                                 : QString();
        values[QString("cLine%1").arg(line)] = text;
        joined += "\r" + text;
    }
    values["cline"] = joined;
    values["cSigno"] = code;
}

// Choices 1 and 3 have their own address; any other number falls back to addressc.
Column<QString> mailingAddress(int choice) {
    switch (choice) {
    case 1:
        return ctm::addressr;
    case 3:
        return ctm::addresss;
    default:
        return ctm::addressc;
    }
}

} // namespace

QStringList monthStatementCustomers(Session& session, const Criteria& criteria) {
    QStringList customers = chosenCustomers(session, criteria, {});
    // The category is read only if the form has its box. Without the box, or with it blank, the
    // customers stay as chosen.
    const QString chosen = criteria.entries().has(category.name) ? criteria[category].trimmed() : QString();
    if (chosen.isEmpty())
        return customers;
    std::set<QString> ofCategory;
    for (const Row& row : session.store.fetch(from(ctm::table).select({ctm::ctmno}).where(ctm::ctmkname == chosen)))
        ofCategory.insert(row[ctm::ctmno]);
    // This only takes customers away, so the order and the other criteria of chosenCustomers still
    // hold.
    customers.removeIf([&](const QString& customer) { return !ofCategory.contains(customer); });
    return customers;
}

std::optional<Report> monthStatement(Session& session, const Criteria& criteria, const QString& customer,
                                     const StopTest& stopAsked) {
    const QString chosenMonth = criteria[month];
    const trade::StatementOf of{
        .partner = customer, .firstMonth = chosenMonth, .lastMonth = chosenMonth, .reads = documentsRead(criteria)};
    const trade::Statement statement =
        trade::statementOf(session, trade::customerStatements(), documentRules(session), of);
    // Asked after the reading, so that a stopped run does not go on to build the report.
    if (stopAsked())
        return {};
    WorkTable rows = statement.documents();
    // Here a zero balance adds no row, and a customer without documents then gets no statement.
    // The switch drops the row alone; the figures still go to putFigures unchanged.
    if (!statement.figures.broughtForward.isZero() && !withoutBroughtForward(criteria))
        addBroughtForward(rows, statement.figures.broughtForward);
    if (rows.empty())
        return {};
    rows.sort({outp::tradedate, outp::tradeno});

    std::map<QString, Value> values = statementValues(session, criteria);
    // A merge keeps the values already in the map, so where both sets share a name, that of
    // statementValues stands. The names erased next must go after the merge, which could bring
    // them in.
    values.merge(customerValues(session, customer, ctm::addressc));
    values.erase("lcAreano");
    values.erase("lcAddressc");
    values["lcMonthsec"] = chosenMonth.leftJustified(10);
    if (criteria.entries().has(category.name))
        values["lcCtmkname"] = criteria[category];
    putFigures(values, statement.figures);
    return Report{.rows = std::move(rows), .variables = std::move(values)};
}

QStringList mailingCustomers(Session& session, const Criteria& criteria) {
    return chosenCustomers(session, criteria, {});
}

std::optional<Report> mailingStatement(Session& session, const Criteria& criteria, const QString& customer,
                                       const StopTest& stopAsked) {
    // Either the dates or the two months are filled in below, never both.
    trade::StatementOf of{.partner = customer, .reads = documentsRead(criteria)};
    std::map<QString, Value> values = statementValues(session, criteria);
    if (byDates(criteria)) {
        of.dates = datesOf(criteria);
        values["ldBdate"] = of.dates->first;
        values["ldEdate"] = of.dates->second;
    } else {
        of.firstMonth = criteria[month];
        of.lastMonth = criteria.end(month);
        values["lcBmonthsec"] = of.firstMonth.leftJustified(10);
        values["lcEmonthsec"] = of.lastMonth.leftJustified(10);
    }
    const trade::Statement statement =
        trade::statementOf(session, trade::customerStatements(), documentRules(session), of);
    WorkTable rows = statement.documents();
    if (stopAsked())
        return {};
    // Documents always come under the balance brought forward, even a zero one.
    if (rows.empty() && statement.figures.broughtForward.isZero())
        return {};
    addBroughtForward(rows, statement.figures.broughtForward);
    rows.sort({outp::tradedate, outp::tradeno});

    values.merge(customerValues(session, customer, mailingAddress(criteria[mailedTo])));
    // The codes move to the names used here, so they must be copied before the old names are
    // erased.
    values["lcBCtmno"] = values["lxBeginno"];
    values["lcECtmno"] = values["lxEndno"];
    values.erase("lxBeginno");
    values.erase("lxEndno");
    // The print format is passed on only for a range of months.
    if (!byDates(criteria))
        values["lnPtype"] = criteria[printFormat];
    values["lnPadd"] = criteria[mailedTo];
    putFigures(values, statement.figures);
    // Erased after putFigures, so that nothing it puts under these names is left.
    for (const char* monthOnly : {"lnTax", "lnAmount", "lnTotpay"})
        values.erase(monthOnly);
    putFooter(session, values);
    return Report{.rows = std::move(rows), .variables = std::move(values)};
}

// The footer decides between 6 and 5, print format 2 adds the l: a footer with format 2 gives
// rpctmde6l. What counts is that the setting names a footer, not whether its row is found.
QString mailingLayout(Session& session, const Criteria& criteria) {
    const bool footed = !session.settings[setting::statementFooter].trimmed().isEmpty();
    const bool mailed = criteria[printFormat] == 2;
    if (footed)
        return mailed ? "rpctmde6l" : "rpctmde6";
    return mailed ? "rpctmde5l" : "rpctmde5";
}

} // namespace qnvex::accounts
