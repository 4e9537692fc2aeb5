// The quotations of a period, line by line or one row each.

#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "salesdocs/order_reports/frame.h"
#include "salesdocs/order_reports/reports.h"
#include "schema/tables/ctm.h"
#include "schema/tables/qitem.h"
#include "schema/tables/quot.h"

namespace qnvex::salesdocs {
namespace {

constexpr auto byQuotation = logicalColumn("summary");
constexpr auto closing = integerColumn("closing");
constexpr auto otherNotes = textColumn("quotrem", 100);
constexpr auto remarks = textColumn("remark", 100);
constexpr auto sortOrder = integerColumn("sortorder");
/// The quotation's remark beside the line's own.
constexpr auto quotationRemark = memoColumn("quotremark");

// The position counts: a choice from 1 is both matched with condtype and printed from this list,
// so 2 selects condtype 2 and prints 未結.
const QStringList closings = {"已結", "未結", "暫停", "其它", "全部"};
// The place of 全部 in the list above, counted from 1. It has to stay the last one, because it is
// also the upper bound when the text is looked up.
constexpr int everyClosing = 5;

// Counted from 1 in the order of the three texts that the report offers for sorting; a new text
// needs its value at the same place.
enum Sort { byDate = 1, byNumber, byCustomer };

/// The tests on a quotation, which a line without one fails.
Condition ofQuotation(Session& session, const Criteria& criteria) {
    Condition wanted = criteria.contains(otherNotes, quot::quotrem) && criteria.contains(remarks, quot::rem) &&
                       kindBeginsWith(criteria, quot::tkindno);
    // Choices 1 to 4 are compared with condtype as they stand; 5 adds no test, so quotations of
    // every condtype pass.
    if (criteria[closing] != everyClosing)
        wanted &= quot::condtype == criteria[closing];
    // Quoted lines reach their quotation by a left join, so the number is blank where there is
    // none. Testing it along with the groups keeps such a line from passing on a blank group. A
    // user whose groups set no limit gets neither test.
    if (const Condition groups = session.user.groups.admitting(quot::dtgno); !groups.isAlways())
        wanted &= quot::quotno != "" && groups;
    return wanted;
}

// The caller hands in the columns, so the same choice sorts quotations by their own columns and
// lines by the lines' columns. Any value other than the two named cases sorts by date, then
// number.
std::vector<SortKey> order(const Criteria& criteria, const ColumnDef& date, const ColumnDef& number,
                           const ColumnDef& customer) {
    switch (criteria[sortOrder]) {
    case byNumber:
        return {number};
    case byCustomer:
        return {customer, date, number};
    default:
        return {date, number};
    }
}

Query quotations(Session& session, const Criteria& criteria) {
    // A list of goods keeps the quotations that have a line of them.
    Condition wanted =
        criteria.between(quot::datadate) && criteria.equals(quot::ctmno) && ofQuotation(session, criteria);
    // A test for existence rather than a join: a quotation with three lines of the listed goods
    // still comes out as one row. Only the list of goods counts here; the range of goods is not
    // tested, and its boxes are hidden in this mode.
    if (!criteria.codes(qitem::goodno).isEmpty())
        wanted &= exists(from(qitem::table).where(qitem::quotno == quot::quotno && criteria.listed(qitem::goodno)));
    return from(quot::table).where(wanted).orderBy(order(criteria, quot::datadate, quot::quotno, quot::ctmno));
}

Query quotedLines(Session& session, const Criteria& criteria) {
    // The date and customer boxes are named after the quotation's columns, but the tests fall on
    // the line's own, so the second argument names the column to compare.
    const Condition wanted = criteria.between(quot::datadate, qitem::datadate) && criteria.chosen(qitem::goodno) &&
                             criteria.equals(quot::ctmno, qitem::ctmno) && ofQuotation(session, criteria);
    // The columns selected besides the line's come from the quotation. Its rem goes out as
    // quotremark, so that it does not collide with the line's own remark.
    return from(qitem::table)
        .leftJoin(quot::table, quot::quotno == qitem::quotno)
        .alsoSelect(
            {quot::tax, quot::tamount, {quotationRemark, quot::rem}, quot::quotrem, quot::condtype, quot::tkindno})
        .where(wanted)
        .orderBy(order(criteria, qitem::datadate, qitem::quotno, qitem::ctmno));
}

Report quotationHistory(Session& session, const Criteria& criteria) {
    const Query query = criteria[byQuotation] ? quotations(session, criteria) : quotedLines(session, criteria);
    // The clamp keeps the index inside the five texts: choice 5 reads index 4, and a value below 1
    // reads index 0.
    QString closingText = closings[std::clamp(criteria[closing], 1, everyClosing) - 1];
    // A restricted user's groups are printed after the closing text, so the page shows that it
    // does not cover all groups.
    if (session.user.groups.restricted)
        closingText += " 資料群組:" + session.user.groups.list;
    std::map<QString, Value> variables = orderVariables(session, criteria);
    // Inserting does not replace: a name that orderVariables has already set keeps its value.
    variables.insert({{"lcCondtype", closingText},
                      {"lcBctmno", criteria[quot::ctmno]},
                      {"lcBgoodno", criteria[qitem::goodno]},
                      {"lcEgoodno", criteria.end(qitem::goodno)},
                      {"lcBdayno", criteria[quot::datadate]},
                      {"lcEdayno", criteria.end(quot::datadate)},
                      {"lcQuotrem", criteria[otherNotes].trimmed()},
                      {"lcRem", criteria[remarks].trimmed()},
                      {"lcTkindno", criteria[kindName].trimmed()}});
    return {.rows = session.store.fetch(criteria.narrowed(query, {})), .variables = std::move(variables)};
}

// Two choices give four layouts. With the summary ticked and a customer entered it is rpdayqct,
// with the summary alone rpdayqc1t. The summary test must agree with the one in quotationHistory,
// since the rows are quotations in one case and lines in the other.
QString chosenLayout(Session&, const Criteria& criteria) {
    const bool oneCustomer = criteria.isFilled(quot::ctmno);
    if (criteria[byQuotation])
        return oneCustomer ? "rpdayqct" : "rpdayqc1t";
    return oneCustomer ? "rpdayqc" : "rpdayqc1";
}

ReportKind quotationReport() {
    const auto byLines = [](Entry& at) { return !at.form.get(byQuotation); };
    return {
        .caption = "客戶歷史報價明細列印",
        .criteria = rows({
            {beside({withQueryButton(key(quot::ctmno, "客戶代號", refer::customer), "ctmsfmt", "按此鈕可查詢客戶資料"),
                     lookedUp(ctm::ctmname, "", quot::ctmno).width(30).tip("客戶名稱")})},
            {range(key(qitem::goodno, "貨品代號 從", refer::goodsItem).shownIf(byLines))},
            {masterdata::goodsList(qitem::goodno)},
            {range(quot::datadate, "報價期間 從")},
            {options(closing, "結案狀況", closings)},
            {field(otherNotes, "其它說明").width(40)},
            {field(remarks, "備註說明").width(40)},
            {kindList()},
            {options(sortOrder, "排序方式", {"依日期", "依單號", "依客戶+日期+單號"})},
            {check(byQuotation, "總表")},
            {dataGroupBox()},
        }),
        .layout = chosenLayout,
        .run = quotationHistory,
    };
}

} // namespace

void registerQuotationHistory(FormRegistry& forms) {
    forms.add("pdayqc", quotationReport);
}

} // namespace qnvex::salesdocs
