/*
 * Finds the customers that a run of statements covers and turns settings, customer records and
 * figures into the variables that the print layouts read by name. chosenCustomers builds a
 * condition and leaves the asking to partnersIn, which runs it against one table after another.
 * The other functions fill variable maps or, with addBroughtForward, put the opening balance into
 * the rows. Nothing is kept here between calls: the session and the criteria carry what is shared.
 */
#include "accounts/statement_forms/customers.h"

#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "platform/values/big5.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"

namespace qnvex::accounts {

QStringList partnersIn(Session& session, const std::vector<const TableDef*>& tables, const Column<QString>& partner,
                       const std::function<Condition(const TableDef& table, const Column<QString>& partner)>& wanted) {
    // The set drops a partner that several tables name and sorts in Big5 order, so the order of
    // the tables does not affect the result.
    std::set<QString, big5::Less> partners;
    for (const TableDef* table : tables) {
        // The column is bound to the table being read, so one definition serves slips and returns
        // alike; the rows must be read back through the same bound column.
        const Column<QString> own = in(table->name, partner);
        for (const Row& row : session.store.fetch(from(*table).select({own}).where(wanted(*table, own)).groupBy({own})))
            partners.insert(row[own]);
    }
    return {partners.begin(), partners.end()};
}

QStringList chosenCustomers(Session& session, const Criteria& criteria, const Chosen& chosen) {
    std::vector<const TableDef*> tables{&outp::table};
    if (chosen.withReturns)
        tables.push_back(&outback::table);
    return partnersIn(session, tables, outp::ctmno, [&](const TableDef& table, const Column<QString>& customer) {
        // The month is no part of this condition, so a customer without documents in the month can
        // still be chosen.
        Condition wanted = criteria.between(ctm::ctmno, customer) && criteria.listed(ctm::ctmno, customer);
        if (chosen.inGroups)
            wanted = wanted && session.user.groups.admitting(in(table.name, outp::dtgno));
        return wanted;
    });
}

std::map<QString, Value> customerValues(Session& session, const QString& customer, const Column<QString>& mailing) {
    return customerValues(customer, session.store.firstOrBlank(from(ctm::table).where(ctm::ctmno == customer)),
                          mailing);
}

// The number comes from the argument, so it prints even where the record is blank. The mailing
// address is read by column name because the caller picks the column at run time.
std::map<QString, Value> customerValues(const QString& customer, const Row& found, const Column<QString>& mailing) {
    return {{"lcCtmno", customer},
            {"lcCtmname", found[ctm::ctmname]},
            {"lcTel", found[ctm::tel1]},
            {"lcFax", found[ctm::fax1]},
            {"lcAddresss", found[ctm::addresss]},
            {"lcAreano", found[ctm::areano]},
            {"lcAddressc", found.value(mailing.name)}};
}

int statementDecimals(const Session& session) {
    // The decimals are asked for without a document at hand, so a blank sales slip row is passed
    // in its place.
    return trade::amountDecimals(session, trade::AmountDecimals::ofTotals, Row(outp::table));
}

std::map<QString, Value> statementValues(Session& session, const Criteria& criteria) {
    const Decimals decimals = session.decimals();
    return {{"cQtydec", QString::number(decimals.quantity)},
            {"cPridec", QString::number(decimals.price)},
            {"cAmodec", QString::number(statementDecimals(session))},
            {"cPmark", session.settings[setting::statementShowsSettled] ? "1" : "0"},
            {"lxBeginno", criteria[ctm::ctmno].leftJustified(10)},
            {"lxEndno", criteria.end(ctm::ctmno).leftJustified(10)}};
}

void putFigures(std::map<QString, Value>& values, const trade::StatementFigures& figures) {
    values["lnPredebt"] = figures.broughtForward;
    values["lnPredent"] = figures.unpaid;
    values["lnPredent1"] = figures.openReturns;
    values["lnTax"] = figures.tax;
    values["lnAmount"] = figures.amount;
    values["lnTotpay"] = figures.settled;
    putLeftOut(values, figures.leftOut);
}

void putLeftOut(std::map<QString, Value>& values, const trade::LeftOut& leftOut) {
    values["nLeftcount"] = leftOut.count;
    values["lnLeftamount"] = leftOut.amount;
    values["lnLefttax"] = leftOut.tax;
    values["lnLeftpay"] = leftOut.settled;
}

std::optional<std::set<QString>> documentsRead(const Criteria& criteria) {
    // An unset function must be caught before the call, which would throw; nullopt then means that
    // the documents are read whole.
    if (!criteria.layoutReads)
        return std::nullopt;
    return criteria.layoutReads();
}

void addBroughtForward(WorkTable& rows, const Decimal& balance) {
    // The row goes to the head, so sort the rows before this call: a later sort could move it.
    Row& row = rows.insert(0);
    row.set(outp::tradeno, "上期未收");
    row.set(outp::tamount, balance);
    // The mark "u" tells this row from a return, whose mark is "a".
    row.set(outp::clsmark, "u");
}

} // namespace qnvex::accounts
