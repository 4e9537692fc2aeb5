// The customer's statement by lines (`pctmde4`): every goods line of the month's sales slips and open returns, with
// the balance brought forward and the month's totals. Setting 1:259 adds the weight of each line and the totals of
// each category of goods.

#include "accounts/statement_forms/by_lines.h"

#include "core/settings/output.h"
#include "core/settings/printing.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"

namespace qnvex::accounts {
namespace {

/// In the weight statement: the line's amount to a whole unit, and its weight.
constexpr auto lineAmount = numberColumn("tpay", 14, 4);
constexpr auto lineWeight = in("outp", outp::unpay);

bool withWeights(const Session& session) {
    return session.settings[setting::statementWithWeights];
}

trade::StatementRules rulesOf(const Session& session) {
    // Both bring forward the standard balance, earlier open returns taken off, so that they agree on what is owed.
    if (withWeights(session))
        return {.settledSlipsListed = true,
                .taxIncluded = trade::TaxIncluded::truncated,
                .totalsFrom = trade::TotalsFrom::firstLines,
                .groups = trade::GroupsBy::none};
    return {.settledSlipsListed = session.settings[setting::statementShowsSettled],
            .taxIncluded = trade::TaxIncluded::rounded,
            .totalsFrom = trade::TotalsFrom::firstLines,
            .groups = trade::GroupsBy::none};
}

/// The gross weight of each goods item that the lines name.
std::map<QString, Decimal> weightsOf(Session& session, const WorkTable& lines) {
    std::vector<Value> codes;
    for (const Row& line : lines)
        codes.push_back(line[opitem::goodno]);
    std::map<QString, Decimal> weights;
    if (codes.empty())
        return weights;
    for (const Row& item :
         session.store.fetch(from(goods::table).select({goods::goodno, goods::gw}).where(oneOf(goods::goodno, codes))))
        weights[item[goods::goodno]] = item[goods::gw];
    return weights;
}

/// Weight and amount of each line, and by the first character of the goods code, a return's counting negative.
void weighLines(Session& session, WorkTable& lines, std::map<QString, Value>& values) {
    const auto weights = weightsOf(session, lines);
    struct Sums {
        Decimal weight, amount;
    };
    std::map<QString, Sums> byCategory;
    Sums all;
    for (Row& line : lines) {
        const auto found = weights.find(line[opitem::goodno]);
        const Decimal weight = line[opitem::tradeqty] * (found == weights.end() ? Decimal() : found->second);
        const Decimal amount = trade::lineAmount(line, 0);
        line.set(lineWeight, weight).set(lineAmount, amount);
        const int sign = line[outp::clsmark] == "a" ? -1 : 1;
        Sums& category = byCategory[line[opitem::goodno].left(1)];
        category.weight += sign * line[lineWeight];
        category.amount += sign * amount;
    }
    QString remark;
    for (const auto& [category, sums] : byCategory) {
        remark += "類別  " + category + "  重量總計  " + sums.weight.toFixed(2).rightJustified(14) + " 金額總計  " +
                  sums.amount.toFixed(0).rightJustified(14) + "\r";
        all.weight += sums.weight;
        all.amount += sums.amount;
    }
    values["cRemark"] = remark;
    values["lnTgw"] = all.weight;
    values["lnTpay"] = all.amount;
}

/// The month's slips, received and discounted, each at its rate and rounded.
void slipTotals(Session& session, const WorkTable& slips, std::map<QString, Value>& values) {
    const int decimals = statementDecimals(session);
    Decimal total, received, discounted;
    for (const Row& slip : slips) {
        const Decimal rate = trade::rateOf(slip);
        total += (slip[outp::tamount] * rate).rounded(decimals);
        received += (slip[outp::moneypay] * rate).rounded(decimals);
        discounted += (slip[outp::discount] * rate).rounded(decimals);
    }
    values["lnTamount"] = total;
    values["lnMoneypay"] = received;
    values["lnDiscount"] = discounted;
}

} // namespace

QStringList lineStatementCustomers(Session& session, const Criteria& criteria) {
    return chosenCustomers(session, criteria, {.withReturns = false, .inGroups = false});
}

std::optional<Report> lineStatement(Session& session, const Criteria& criteria, const QString& customer,
                                    const StopTest& stopAsked) {
    const bool weighed = withWeights(session);
    const trade::StatementRules rules = rulesOf(session);
    const QString chosenMonth = criteria[month];
    std::vector<ColumnDef> header{outp::clsmark, outp::monthsec, outp::tax, outp::taxmark};
    if (weighed)
        header.push_back(outp::unpay);
    header.insert(header.end(), {outp::tamount, outp::moneypay, outp::discount, outp::amount});
    if (weighed)
        header.push_back(lineAmount);
    // The lines carry only these of their slips; the slips' totals are of figures that the statement reckons with.
    const trade::StatementOf of{
        .partner = customer, .firstMonth = chosenMonth, .lastMonth = chosenMonth, .reads = trade::namesOf(header)};
    const trade::Statement statement = trade::statementOf(session, trade::customerStatements(), rules, of);
    WorkTable lines = trade::statementLines(session, trade::customerStatements(), rules, of, statement, header);
    if (stopAsked() || lines.empty())
        return {};
    lines.sort({opitem::tradedate, opitem::tradeno});

    std::map<QString, Value> values = statementValues(session, criteria);
    values.merge(customerValues(session, customer, ctm::addressc));
    if (weighed) {
        values.erase("lcAreano");
        values.erase("lcAddressc");
    }
    values["lcMonthsec"] = chosenMonth.leftJustified(10);
    putFigures(values, statement.figures);
    if (weighed) {
        values.erase("lnTotpay");
        slipTotals(session, statement.slips, values);
        weighLines(session, lines, values);
    }
    return Report{
        .layout = weighed ? "rpctmdew4" : "rpctmde4", .rows = std::move(lines), .variables = std::move(values)};
}

} // namespace qnvex::accounts
