/*
 * Turns a business day's slips, advances and returns into rows of one shape, so that a single grid
 * can page through all three in turn. The conditions on salespeople and departments are built once
 * and given both to the page queries and to the tally behind the totals, so that the figures below
 * the grid and its rows answer the same question. The screen hands what was entered to
 * `dailyTakings` and gets back the lists and a row of totals; the condition window fills the same
 * columns that the screen reads.
 */
#include "mobile/queries/daily_takings.h"

#include "core/output/gathering.h"
#include "masterdata/shared/search.h"
#include "mobile/forms.h"
#include "mobile/pickers/pickers.h"
#include "mobile/queries/daily_sales.h"
#include "mobile/queries/query_screen.h"
#include "platform/values/text.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "trade/settlement/business_day.h"
#include "trade/settlement/takings.h"

namespace qnvex::mobile {

namespace {

/// An advance's department, cut to the width of a slip's, as one of a list of codes.
Condition departmentPassing(const QString& list) {
    // A blank list must end here with the empty condition, which asks nothing: the union below
    // starts from a condition that no advance meets.
    if (list.trimmed().isEmpty())
        return {};
    Condition passes = Condition::never();
    for (const QString& code : commaSeparated(list)) {
        // Were a slip's department 4 wide, "AB01X" would be cut to "AB01", the code itself, so
        // advances of "AB01" and of "AB0123" both pass. "ABX" is not cut back to "AB", so "AB"
        // passes only as an exact match.
        passes |= preout::deptno == code;
        // A code as wide as a slip's department is what any longer one is cut to.
        if (outp::deptno.fit(code + u'X').toText() == code)
            passes |= startsWith(preout::deptno, code);
    }
    return passes;
}

} // namespace

// Only the queries and the tally are made here; the rows of a page are filled when that page is
// shown.
DayTakings dailyTakings(Session& session, const TakingsConditions& wanted) {
    const DataGroups& groups = session.user.groups;
    // An empty table, kept for its shape alone: the slips' columns and those that the other
    // documents and the grid add.
    const WorkTable shape =
        WorkTable(Shape::of(outp::table))
            .widened({ctm::ctmname, ctm::shortname, backpay, chkprepay, preamt, advanceRest, otherTakings, cashTaken});
    const int places = session.decimals().amount;
    // Each kind of document is shown as the slips are, with its customer's names and what the grid works out.
    const auto asSlips = [&session, shape, places](auto fill) {
        // Runs for each page, after `dailyTakings` has returned, so shape, places and fill are
        // held by value. The session is held by reference and must outlive the lists.
        return [&session, shape, places, fill](const WorkTable& documents) {
            WorkTable rows(shape.shape());
            for (const Row& document : documents)
                fill(document, rows.append());
            // One call names the customers of the whole page, once every row has its `ctmno`.
            nameCustomers(session, rows, {ctm::ctmname, ctm::shortname});
            for (Row& row : rows) {
                // Worked out from the filled row, so this has to come after `fill`.
                const trade::Takings takings = trade::takingsOf(row);
                // An advance of 1000 with 300 in cheques shows 700 here.
                row.set(advanceRest, (row[preamt] - row[chkprepay]).rounded(places))
                    .set(otherTakings, (takings.cheque + takings.other).rounded(places))
                    .set(cashTaken, takings.cash.rounded(places));
            }
            return rows;
        };
    };

    // Voided slips are left out only on request; the empty condition otherwise keeps them. The
    // request touches slips alone, not advances or returns.
    const Condition slipsWanted =
        openingsLeftOut(outp::hmark) && (wanted.omitVoided ? outp::outmark != 1 : Condition()) &&
        passing(outp::salesno, wanted.salespeople) && passing(outp::deptno, wanted.departments);
    const Condition advancesWanted =
        passing(preout::salesno, wanted.salespeople) && departmentPassing(wanted.departments);
    const Condition returnsWanted =
        passing(outback::salesno, wanted.salespeople) && passing(outback::deptno, wanted.departments);
    // The documents of the business day, as the desk's reports count them.
    const trade::Shifts shifts = trade::Shifts::of(session.store);
    // A document belongs to the day by its date and time together, not by its date alone; for
    // slips `schno` is handed over too.
    const Query slips =
        from(outp::table)
            .where(shifts.onDays(wanted.day, wanted.day, outp::tradedate, outp::tradetime, &outp::schno) &&
                   groups.admitting(outp::dtgno) && slipsWanted);
    // Advances are limited through their customers: for a restricted user, one whose customer is
    // not among those visible drops out. An unrestricted user is spared the subquery.
    const Condition advancesSeen =
        groups.restricted ? oneOf(preout::ctmno, masterdata::visibleCustomers(session).select({ctm::ctmno}))
                          : Condition();
    const Query advances = from(preout::table)
                               .where(shifts.onDays(wanted.day, wanted.day, preout::datadate, preout::tradetime) &&
                                      advancesSeen && advancesWanted);
    const Query returns = from(outback::table)
                              .where(shifts.onDays(wanted.day, wanted.day, outback::tradedate, outback::tradetime) &&
                                     groups.admitting(outback::dtgno) && returnsWanted);

    DayTakings day;
    // The order of these entries is the order in which the grid runs through them.
    day.rows = {
        {slips, asSlips([](const Row& slip, Row& row) { row.copyFrom(slip); })},
        {advances, asSlips(trade::advanceAsSlip)},
        {returns, asSlips(trade::returnAsSlip)},
    };

    // The totals are of every document of the day, not of a page: the day's tally.
    const WorkTable tallied = trade::talliedDocuments(session, {.first = wanted.day,
                                                                .last = wanted.day,
                                                                .slips = slipsWanted,
                                                                .advances = advancesWanted,
                                                                .returns = returnsWanted});
    // `cashTaken`, `preamt` and `backpay` are the tally's own columns under other names, which is
    // why they can be summed here directly; `otherTakings` belongs to the grid alone and has no
    // total.
    day.sales = tallied.sum(outp::tamount);
    day.vouchers = tallied.sum(outp::billpay);
    day.cards = tallied.sum(outp::crdpay);
    day.cash = tallied.sum(cashTaken);
    day.advances = tallied.sum(preamt);
    day.returns = tallied.sum(backpay);
    return day;
}

namespace {

// The condition window's answer is copied to the screen by column name, so both have to use these
// same definitions.
constexpr auto salesList = textColumn("txtsaleslist", 250);
constexpr auto deptList = textColumn("txtdeptlist", 250);
constexpr auto omitVoided = logicalColumn("chkbox1");
constexpr auto totalSales = numberColumn("totsales", 14, 4);
constexpr auto totalReturns = numberColumn("totback", 14, 4);
constexpr auto totalAdvances = numberColumn("totprepay", 14, 4);
constexpr auto totalVouchers = numberColumn("totbill", 14, 4);
constexpr auto totalCards = numberColumn("totcard", 14, 4);
constexpr auto totalCash = numberColumn("totcash", 14, 4);

Field money(const ColumnDef& column, const QString& caption) {
    return field(column, caption).amount();
}

QueryScreen dailyTakingsScreen() {
    std::vector<Field> columns{
        field(outp::tradeno, "帳單單號"), field(outp::tradetime, "時間"),    field(ctm::ctmname, "客戶名稱").width(12),
        money(outp::tamount, "銷貨總計"), money(outp::discount, "總計折讓"), money(outp::prepay, "沖銷訂金"),
        money(outp::billpay, "禮券"),     money(outp::crdpay, "刷卡"),       money(chkprepay, "預收票"),
        money(advanceRest, "預收訂金"),   money(otherTakings, "其它收款"),   money(backpay, "退貨"),
        money(cashTaken, "實收現金"),     field(outp::salesno, "員工")};
    // The large screen shows the cash after the discount.
    std::vector<Field> large = columns;
    // Counted from 0, the cash stands at 12 and the discount at 4. The rotation puts the cash at 5
    // and moves columns 5 to 11 one place right, while the salesperson at 13 stays. Adding or
    // moving a column above means counting these positions again.
    std::rotate(large.begin() + 5, large.begin() + 12, large.begin() + 13);
    return {
        .caption = "營業日報查詢",
        .title = "營業日報查詢",
        .key = field(outp::tradedate, "日期"),
        .dated = true,
        .conditionWindow = "mmoresfmto2",
        .conditions = {field(salesList, "業務"), field(deptList, "部門"), check(omitVoided, "排除作廢")},
        .columns = large,
        .smallColumns = columns,
        .query =
            [](Session& session, const Criteria& criteria) {
                const DayTakings day = dailyTakings(session, {.day = criteria[outp::tradedate],
                                                              .salespeople = criteria[salesList],
                                                              .departments = criteria[deptList],
                                                              .omitVoided = criteria[omitVoided]});
                // The screen walks this shape and sets each figure by its name, so a new total
                // needs a place here as well as in `below`.
                Row totals(Shape::of({totalSales, totalReturns, totalAdvances, totalVouchers, totalCards, totalCash}));
                totals.set(totalSales, day.sales)
                    .set(totalReturns, day.returns)
                    .set(totalAdvances, day.advances)
                    .set(totalVouchers, day.vouchers)
                    .set(totalCards, day.cards)
                    .set(totalCash, day.cash);
                return Found(day.rows, totals);
            },
        .clears = true,
        .below = {flow(2, {figure(totalSales, "銷貨總額").amount(), figure(totalReturns, "退　　貨").amount(),
                           figure(totalAdvances, "預　　收").amount(), figure(totalVouchers, "禮　　券").amount(),
                           figure(totalCards, "刷　　卡").amount(), figure(totalCash, "實收現金").amount()})},
    };
}

ConditionWindow dailyTakingsConditions() {
    return {stack({codeList(salesList, "業務代號", "msalesform"), codeList(deptList, "部門代號", "mdeptform"),
                   check(omitVoided, "排除作廢")})};
}

} // namespace

// Both screen names share one definition, as the form picks its layout from the display settings
// and not from its name. The third name has to equal the screen's `conditionWindow`, by which the
// window is opened.
void registerDailyTakings(FormRegistry& forms) {
    forms.add("mpdatesales", dailyTakingsScreen);
    forms.add("mpdatesales2", dailyTakingsScreen);
    forms.add("mmoresfmto2", dailyTakingsConditions);
}

} // namespace qnvex::mobile
