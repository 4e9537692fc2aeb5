/*
 * Works out the sales of one business day and shows them on a query screen. dailySales builds the
 * filter for the day, reads the totals at once, and returns the lines as a query with a function
 * that completes each page. The screen passes its criteria to it and puts the totals into a row of
 * figures below the lines. The four code lists narrow the lines alone; the totals cover the whole
 * day within the user's data groups.
 */
#include "mobile/queries/daily_sales.h"

#include "masterdata/shared/search.h"
#include "mobile/forms.h"
#include "mobile/pickers/pickers.h"
#include "mobile/queries/query_screen.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "trade/amounts/totals.h"
#include "trade/settlement/business_day.h"

namespace qnvex::mobile {

// Fills the given name columns of the rows in place, with one fetch for all customers instead of
// one per row. A row whose customer is not among those visible to the session keeps the values it
// had.
void nameCustomers(Session& session, WorkTable& rows, const std::vector<ColumnDef>& names) {
    QStringList codes;
    // The code is read by column name, because the rows may come from another table, such as the
    // order lines in dailySales. They need a column named like ctm::ctmno.
    for (const Row& row : rows)
        codes << row.value(ctm::ctmno.name).toText();
    codes.removeDuplicates();
    // The code is read along with the names asked for, since the map below is keyed by it.
    std::vector<Selected> read{ctm::ctmno};
    read.insert(read.end(), names.begin(), names.end());
    std::map<QString, Row> known;
    for (const Row& customer :
         session.store.fetch(masterdata::visibleCustomers(session).select(read).where(oneOf(ctm::ctmno, codes))))
        known.emplace(customer[ctm::ctmno], customer);
    // Only the name columns are copied, so the row's own code is not touched.
    for (Row& row : rows)
        if (const auto customer = known.find(row.value(ctm::ctmno.name).toText()); customer != known.end())
            row.copyFrom(customer->second, names);
}

DaySales dailySales(Session& session, const SalesConditions& wanted) {
    const int places = session.decimals().amount;
    const DataGroups& groups = session.user.groups;
    // The slips of the business day, as the front desk's reports count them, and their lines.
    const Condition onTheDay =
        trade::Shifts::of(session.store).onDays(wanted.day, wanted.day, outp::tradedate, outp::tradetime, &outp::schno);
    // Slips and lines each carry their own data group, so each gets its own condition. Both
    // contain the day condition on outp's date and time, so a query on the lines must join outp,
    // as the quantity query does although it shows nothing from it.
    const Condition slips = onTheDay && groups.admitting(outp::dtgno);
    const Condition lines = onTheDay && groups.admitting(opitem::dtgno);
    // Each slip is rounded before it is added: at 0 places, two slips of 10.4 give 20, where
    // rounding their sum would give 21. A day without slips gives a blank row instead of a
    // failure.
    const Row slipTotals =
        session.store.firstOrBlank(from(outp::table)
                                       .select({{outp::tamount, sql::sum(sql::round(outp::tamount, places))},
                                                {outp::tax, sql::sum(sql::round(outp::tax, places))}})
                                       .where(slips));
    // The lines are held as a query and are not fetched here. Their page function refers to the
    // session, so the result must not outlive it. Grouping by customer code lets a customer with
    // several slips count once: three slips of A01 and one of B7 make 2.
    DaySales day{
        .lines = {from(opitem::table)
                      .leftJoin(outp::table, outp::tradeno == opitem::tradeno)
                      .leftJoin(goods::table, goods::goodno == opitem::goodno)
                      .leftJoin(sales::table, sales::salesno == outp::salesno)
                      .alsoSelect({outp::stno, outp::salesno, goods::goodname, sales::salesname})
                      .where(lines && passing(opitem::ctmno, wanted.customers) &&
                             passing(opitem::goodno, wanted.goods) && passing(outp::salesno, wanted.salespeople) &&
                             passing(outp::stno, wanted.warehouses))
                      .orderBy({opitem::tradeno, opitem::line_no}),
                  [&session, places](const WorkTable& page) {
                      // The query supplies neither the customer's name nor the line's amount, so
                      // both columns are added to the page before anything is written into them.
                      WorkTable shown = page.widened({ctm::ctmname, lineAmount});
                      for (Row& line : shown)
                          line.set(lineAmount, trade::lineAmount(line, places));
                      // Names come through visibleCustomers and not through a join, so a line
                      // stays listed even when its customer is not visible to the user.
                      nameCustomers(session, shown, {ctm::ctmname});
                      return shown;
                  }},
        .sales = slipTotals[outp::tamount],
        .tax = slipTotals[outp::tax],
        .quantity = session.store.firstOrBlank(from(opitem::table)
                                                   .leftJoin(outp::table, outp::tradeno == opitem::tradeno)
                                                   .select({{opitem::tradeqty, sql::sum(opitem::tradeqty)}})
                                                   .where(lines))[opitem::tradeqty],
        .customers =
            int(session.store.count(from(outp::table).select({outp::ctmno}).where(slips).groupBy({outp::ctmno}))),
    };
    return day;
}

namespace {

// These columns belong to no table; they carry the lists of codes from the condition window to the
// query.
constexpr auto customerList = textColumn("txtctmlist", 250);
constexpr auto salesList = textColumn("txtsaleslist", 250);
constexpr auto stockList = textColumn("txtstocklist", 250);
// The four day columns form the row of figures: the query sets them, and the figures below the
// lines read them.
constexpr auto daySales = numberColumn("daysales", 14, 4);
constexpr auto dayTax = numberColumn("daytax", 14, 4);
constexpr auto dayQuantity = numberColumn("dayqty", 14, 3);
constexpr auto dayCustomers = numberColumn("dayctms", 6, 0);

// The name given as conditionWindow must be the one under which dailySalesConditions is
// registered.
QueryScreen dailySalesScreen() {
    return {
        .caption = "營業日報查詢",
        .title = "營業日報查詢",
        .key = field(outp::tradedate, "日期"),
        .dated = true,
        .conditionWindow = "mmoresfmto",
        .conditions = {field(customerList, "客戶"), field(goodsList, "貨品"), field(salesList, "業務"),
                       field(stockList, "庫別")},
        .columns = {field(opitem::tradeno, "銷貨單號"), field(opitem::ctmno, "客戶代號"),
                    field(ctm::ctmname, "名稱").width(12), field(opitem::goodno, "貨品代號").width(10),
                    field(goods::goodname, "貨品名稱").width(16), field(opitem::tradeqty, "數量").quantity(),
                    field(opitem::saleprice, "單價").price(), field(lineAmount, "總價").amount(),
                    field(outp::salesno, "業務代號"), field(sales::salesname, "業務名稱")},
        .query =
            [](Session& session, const Criteria& criteria) {
                // Each list is read by the same column that its box in dailySalesConditions fills.
                // A new condition has to be added there, in conditions above and in this call.
                const DaySales day = dailySales(session, {.day = criteria[outp::tradedate],
                                                          .customers = criteria[customerList],
                                                          .goods = criteria[goodsList],
                                                          .salespeople = criteria[salesList],
                                                          .warehouses = criteria[stockList]});
                Row figures(Shape::of({daySales, dayTax, dayQuantity, dayCustomers}));
                figures.set(daySales, day.sales)
                    .set(dayTax, day.tax)
                    .set(dayQuantity, day.quantity)
                    .set(dayCustomers, day.customers);
                // With a list filled in, the figures can exceed the sum of the lines shown, as
                // they still count the whole day.
                return Found(day.lines, figures);
            },
        .below = {flow(2, {figure(daySales, "日銷貨額").amount(), figure(dayTax, "外加稅額").amount(),
                           figure(dayQuantity, "貨品總數").quantity(), figure(dayCustomers, "客戶總數")})},
    };
}

// The last argument of each box is a window name that must have an entry in the pickers' table,
// because codeList looks it up there.
ConditionWindow dailySalesConditions() {
    return {stack({codeList(goodsList, "貨品代號", "mgoodform"), codeList(salesList, "業務代號", "msalesform"),
                   codeList(stockList, "庫別代號", "mstockform"), codeList(customerList, "客戶代號", "mctmform")})};
}

} // namespace

void registerDailySales(FormRegistry& forms) {
    // Both names open the same screen, so a change to it affects both.
    forms.add("mpdayo", dailySalesScreen);
    forms.add("mpdayo2", dailySalesScreen);
    forms.add("mmoresfmto", dailySalesConditions);
}

} // namespace qnvex::mobile
