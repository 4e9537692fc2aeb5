// What was lent to customers and what is still out, and the lines of the exchanges.

#include "stockdocs/lending_reports/lending_reports.h"

#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/change.h"
#include "schema/tables/chitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/tkind.h"
#include "stockdocs/shared/criteria.h"

namespace qnvex::stockdocs {
namespace {

/// Which lending lines a report takes: 1 those closed, 2 those still open, 3 every one.
constexpr auto lineState = integerColumn("lstate");
// Counts from 1 to match the position of each choice in lineStates: closed 1, open 2, everyLine 3.
enum LineState { closed = 1, open, everyLine };

// The captions have to stay in the order of LineState, and in that of lineStateCaption, which
// prints the choice on the report.
Field lineStates() {
    return options(lineState, "資料型態", {"已結案", "未結案", "全 部"}).initially(open);
}

// Open means any mark other than "Y", so a line marked "N" is open. The default is an empty
// condition, which leaves out no line.
Condition ofLineState(const Criteria& criteria) {
    switch (criteria[lineState]) {
    case closed:
        return britem::closemark == "Y";
    case open:
        return britem::closemark != "Y";
    default:
        return {};
    }
}

QString lineStateCaption(const Criteria& criteria) {
    static const QString captions[] = {"已結案", "未結案", "全    部"};
    // The choice counts from 1 and the array from 0, so 2, the open lines, gives captions[1]. The
    // clamp keeps the index between 0 and 2 whatever the box holds.
    return captions[std::clamp(criteria[lineState], 1, 3) - 1];
}

/// The lending lines that `wanted` admits, each with the kind of its slip; a line whose slip is gone has none.
Query lendingLines(const Condition& wanted) {
    // The kind is kept on the slip and not on the line, so a report that filters by kind has to
    // start from this join. The left join keeps lines without a slip in the result as long as
    // `wanted` asks nothing of the slip.
    return from(britem::table)
        .leftJoin(borrow::table, borrow::tradeno == britem::tradeno)
        .alsoSelect({borrow::tkindno})
        .where(wanted);
}

// The decimals set for quantities, prices and amounts, under the names by which the layouts round
// their figures.
std::map<QString, Value> decimalsOf(const Session& session) {
    const Decimals decimals = session.decimals();
    return {{"cQtydec", decimals.quantity}, {"cPridec", decimals.price}, {"cAmodec", decimals.amount}};
}

/// The ranges of goods, customers and dates, as the layouts of the lists of goods get them.
std::map<QString, Value> rangeVariables(const Session& session, const Criteria& criteria, const ColumnDef& customer,
                                        const ColumnDef& date) {
    // The customer and date columns differ from report to report, so they are passed in and their
    // boxes read by name; rangeEnd names the upper box of each range. They must be the columns the
    // report's own criteria were built with.
    std::map<QString, Value> variables = decimalsOf(session);
    variables.insert({{"lcBgoodno", criteria[goods::goodno]},
                      {"lcEgoodno", criteria.end(goods::goodno)},
                      {"lcBctmno", criteria.entries().value(customer.name)},
                      {"lcEctmno", criteria.entries().value(rangeEnd(customer).name)},
                      {"ldBdate", criteria.entries().value(date.name)},
                      {"ldEdate", criteria.entries().value(rangeEnd(date).name)}});
    return variables;
}

// Whether a line is outstanding is judged by its quantities and not by its closing mark. Lent 10
// and returned 4 is listed, and so is returned 12; returned 10 is not, even if the line was never
// closed.
Report outstandingLines(Session& session, const Criteria& criteria) {
    // A line returned beyond what was lent is still listed, as the excess has to be settled too.
    const Condition wanted = chosenGoods(criteria, britem::goodno) && criteria.chosen(britem::ctmno) &&
                             criteria.between(borrow::tradedate, britem::tradedate) &&
                             comparison(britem::tradeqty, "<>", britem::retqty) && criteria.ofKind(borrow::tkindno);
    std::map<QString, Value> variables = rangeVariables(session, criteria, britem::ctmno, borrow::tradedate);
    variables["lcTkindno"] = criteria[tkind::tkindname].trimmed();
    // Starts from the joined lines because the condition on the kind needs the slip.
    const Query query = lendingLines(wanted).orderBy({britem::tradedate});
    return {.rows = session.store.fetch(criteria.narrowed(query, {})), .variables = std::move(variables)};
}

// The boxes are the ones outstandingLines reads: the period is entered under the slip's date but
// compared with the date on the line, and the customer is that of the line.
ReportKind outstandingReport() {
    return {
        .caption = "借貨未還明細表",
        .criteria = rows({
            {goodsRange(Prefill::stored, "按滑鼠二下可查詢貨品資料,按滑鼠右鍵可查詢貨品資料")},
            {masterdata::customerRange(britem::ctmno)},
            {range(borrow::tradedate, "借貨期間 從")},
            {masterdata::goodsList(goods::goodno)},
            {masterdata::customerList(britem::ctmno)},
            {kindChoice()},
        }),
        .layout = "rpborday",
        .run = outstandingLines,
    };
}

// Shared by the period and customer reports, so both need the period and the line state among
// their criteria.
std::map<QString, Value> periodVariables(const Session& session, const Criteria& criteria) {
    std::map<QString, Value> variables = decimalsOf(session);
    variables.insert({{"lcBdayno", criteria[borrow::tradedate]},
                      {"lcEdayno", criteria.end(borrow::tradedate)},
                      {"lcKindno", lineStateCaption(criteria)}});
    return variables;
}

// Filters by the line's date, state and note and by the slip's kind. The note and the kind's name
// are also handed to the layout, so the printout shows what it was limited to.
Report periodLines(Session& session, const Criteria& criteria) {
    const Condition wanted = criteria.between(borrow::tradedate, britem::tradedate) && ofLineState(criteria) &&
                             criteria.contains(britem::desc2) && criteria.ofKind(borrow::tkindno);
    std::map<QString, Value> variables = periodVariables(session, criteria);
    variables["lcDesc2"] = criteria[britem::desc2].trimmed();
    variables["lcTkindno"] = criteria[tkind::tkindname].trimmed();
    // Ordered by slip number, which keeps the lines of one slip together.
    const Query query = lendingLines(wanted).orderBy({britem::tradeno});
    return {.rows = session.store.fetch(criteria.narrowed(query, {})), .variables = std::move(variables)};
}

// The note's box carries the line's own column, desc2, which periodLines both searches and prints.
ReportKind periodReport() {
    return {
        .caption = "期間借貨明細表",
        .criteria = rows({
            {range(borrow::tradedate, "借貨期間 從")},
            {lineStates()},
            {field(britem::desc2, "說明條件")},
            {kindChoice()},
        }),
        .layout = "rpdayb",
        .run = periodLines,
    };
}

Report customerLines(Session& session, const Criteria& criteria) {
    // The whole code: customer A1 is not A10. A blank box takes every customer.
    const Condition wanted = criteria.between(borrow::tradedate, britem::tradedate) && criteria.equals(britem::ctmno) &&
                             ofLineState(criteria);
    std::map<QString, Value> variables = periodVariables(session, criteria);
    const QString customer = criteria[britem::ctmno].trimmed();
    variables["lcCtmno"] = customer;
    // The name is looked up only when a customer was entered. A code that is not on file gives a
    // blank row, and so a blank name rather than an error.
    variables["lcCtmname"] =
        customer.isEmpty() ? QString()
                           : session.store.firstOrBlank(from(ctm::table).where(ctm::ctmno == customer))[ctm::ctmname];
    // Reads the lines alone: this report offers no choice of kind, so nothing of the slip is
    // needed.
    const Query query = from(britem::table).where(wanted).orderBy({britem::tradeno});
    return {.rows = session.store.fetch(criteria.narrowed(query, {})), .variables = std::move(variables)};
}

// A single customer box in place of a range, matching the comparison for equality in
// customerLines.
ReportKind customerReport() {
    return {
        .caption = "客戶借貨明細表",
        .criteria = rows({
            {beside(
                {withQueryButton(key(britem::ctmno, "客戶代號", refer::customer), "ctmsfmt", "按此鈕可查詢客戶資料"),
                 lookedUp(ctm::ctmname, "客戶名稱", britem::ctmno).width(30)})},
            {range(borrow::tradedate, "借貨期間 從")},
            {lineStates()},
        }),
        .layout = "rpdaybc",
        .run = customerLines,
    };
}

// Only lines with more lent than returned: lent 10 and returned 4 is listed, returned 12 is not,
// as nothing more is expected back. outstandingLines does list that excess.
Report dueLines(Session& session, const Criteria& criteria) {
    // What is still out and expected back within the period, lent beyond it or not.
    const Condition wanted = criteria.between(britem::pretdate) && chosenGoods(criteria, britem::goodno) &&
                             criteria.chosen(britem::ctmno) && comparison(britem::tradeqty, ">", britem::retqty);
    std::map<QString, Value> variables = rangeVariables(session, criteria, britem::ctmno, britem::pretdate);
    // By the expected date first, then by customer and slip, so that what one customer is to bring
    // back on a day stands together.
    const Query query = from(britem::table).where(wanted).orderBy({britem::pretdate, britem::ctmno, britem::tradeno});
    return {.rows = session.store.fetch(criteria.narrowed(query, {})), .variables = std::move(variables)};
}

// The period is the expected return date on the line itself, so dueLines passes that same column
// on for the printed range.
ReportKind dueReport() {
    return {
        .caption = "期間預計還貨明細表",
        .criteria = rows({
            {range(britem::pretdate, "預計還貨日 從", Prefill::thisMonth)},
            {goodsRange()},
            {masterdata::customerRange(britem::ctmno)},
            {masterdata::goodsList(goods::goodno)},
            {masterdata::customerList(britem::ctmno)},
        }),
        .layout = "rpborday2",
        .run = dueLines,
    };
}

// The period is entered under the exchange's date but compared with the date on the line, so the
// lines are read without joining their exchange.
Report exchangedLines(Session& session, const Criteria& criteria) {
    // Lines going out and coming in alike; whether the exchange is closed does not matter.
    const Condition wanted = chosenGoods(criteria, chitem::goodno) && criteria.chosen(chitem::ctmno) &&
                             criteria.between(change::chadate, chitem::chadate);
    const Query query = from(chitem::table).where(wanted).orderBy({chitem::chadate});
    return {.rows = session.store.fetch(criteria.narrowed(query, {})),
            .variables = rangeVariables(session, criteria, chitem::ctmno, change::chadate)};
}

// The customer boxes are built on the exchange line's column, which exchangedLines uses both to
// filter and to print the range.
ReportKind exchangeReport() {
    return {
        .caption = "期間換貨明細表",
        .criteria = rows({
            {goodsRange()},
            {masterdata::customerRange(chitem::ctmno)},
            {range(change::chadate, "查詢期間 從")},
            {masterdata::goodsList(goods::goodno)},
            {masterdata::customerList(chitem::ctmno)},
        }),
        .layout = "rpchaday",
        .run = exchangedLines,
    };
}

} // namespace

// Each name opens one report, whose kind brings its criteria, its layout and the function that
// fetches the rows. The layout names differ from these, so a report is renamed in one without the
// other.
void registerLendingReports(FormRegistry& forms) {
    forms.add("pborday", outstandingReport);
    forms.add("pdayb", periodReport);
    forms.add("pdaybc", customerReport);
    forms.add("pborday2", dueReport);
    forms.add("pchaday", exchangeReport);
}

} // namespace qnvex::stockdocs
