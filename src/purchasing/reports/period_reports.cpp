// What was received from suppliers and sent back to them over a period.

#include "core/output/gathering.h"
#include "core/settings/system.h"
#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/references.h"
#include "masterdata/shared/by_project.h"
#include "masterdata/shared/choosers.h"
#include "purchasing/reports/gathering.h"
#include "purchasing/reports/reports.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/sup.h"
#include "trade/amounts/totals.h"
#include "trade/kinds/kinds.h"

namespace qnvex::purchasing {
namespace {

using masterdata::goodsList;
using masterdata::supplierList;

// The remark boxes have column names of their own, and receivingDetails says which stored columns
// each is matched against: the slip's remark for slipRemark, and either remark of the line for
// goodsRemark.
constexpr auto slipRemark = textColumn("slipremark", 100);
constexpr auto goodsRemark = textColumn("goodsremark", 100);
constexpr auto byBoxes = logicalColumn("boxes");

// The caption may vary, but the key stays inp::tradedate, since the conditions below read the
// period under that column.
Range period(const QString& caption = "進貨期間 從") {
    return range(inp::tradedate, caption);
}

Range suppliers() {
    return range(inp::supno, "廠商代號 從", refer::supplier);
}

Range slipNumbers() {
    return range(inp::tradeno, "進貨單號 從", {inp::tradeno, "seekinp"});
}

Field firstGoods() {
    return key(ipitem::goodno, "貨品代號 從", refer::goodsItem).tip("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢貨品資料");
}

Field history() {
    return historyBox("參考歷史銷貨");
}

// Conditions on the line's own date, supplier and goods. The period is read under inp::tradedate
// and compared with ipitem::tradedate. The forms enter the supplier under inp::supno, and the
// returns form its period under inpback::tradedate, so this relies on Criteria finding those boxes
// through the columns named here.
Condition chosenLines(const Criteria& criteria) {
    return criteria.between(inp::tradedate, ipitem::tradedate) && criteria.chosen(ipitem::supno) &&
           criteria.chosen(ipitem::goodno);
}

/// A period's receiving lines may be many: they are read a part at a time as the pages are laid out.
Report receivedLines(Session& session, const Criteria& criteria, const Condition& wanted) {
    // The rows are not at hand when the report starts, so the store is asked about currency with
    // the same condition that the stream reads by. The two have to stay alike, or the flag would
    // describe other lines than those printed.
    return {.variables = {{"lForeign", anyReceivedInOtherCurrency(session.store, wanted, criteria)}},
            .stream = receivedLineStream(session.store, criteria, wanted)};
}

/// Lines held, with whether any of them is in another currency.
Report heldLines(WorkTable lines) {
    // Asked before the rows are moved into the report: the members of a braced list are
    // initialised in order, so a call placed under variables would look at a table already moved
    // from.
    const bool foreign = anyInOtherCurrency(lines);
    return {.rows = std::move(lines), .variables = {{"lForeign", foreign}}};
}

// Prints either slips or lines. The conditions built first concern the slip and hold for both;
// what follows depends on the box for box numbers.
Report receivingDetails(Session& session, const Criteria& criteria) {
    Condition wanted = criteria.contains(slipRemark, inp::remark) && criteria.equals(inp::deptno) &&
                       criteria.equals(inp::stno) && criteria.ofKind(inp::tkindno);
    // Here a row is a slip, so the period and supplier are matched on the slip's columns and no
    // goods condition is added. The form hides the goods range and the goods remark in this case.
    if (criteria[byBoxes]) {
        wanted &= criteria.between(inp::tradedate) && criteria.chosen(inp::supno);
        return {.rows = gatherSlips(session.store, wanted, criteria)};
    }
    // A text found in either of the line's two remarks is enough. The assignment takes the whole
    // "or" as one condition, so it can't loosen the conditions gathered before it.
    if (criteria.isFilled(goodsRemark))
        wanted &= criteria.contains(goodsRemark, ipitem::rem) || criteria.contains(goodsRemark, ipitem::rem1);
    return receivedLines(session, criteria, wanted && chosenLines(criteria));
}

ReportKind detailsReport() {
    // Read from the open form, so the goods boxes come and go as the box is ticked. The layout is
    // chosen by the same box and has to match the rows that receivingDetails returns: slips for
    // rpdayiw, lines for rpdayi.
    const auto byLines = [](Entry& at) { return !at.form.get(byBoxes); };
    return {
        .caption = "期間進貨資料列印",
        .criteria = rows({
            {suppliers()},
            {range(firstGoods().shownIf(byLines))},
            {period()},
            {beside({combo(inp::stno, "庫       別", refer::warehouses), label("空白表示全部")})},
            {combo(inp::deptno, "部       門", refer::departments)},
            {kindChoice()},
            {field(goodsRemark, "貨品備註").width(40).shownIf(byLines)},
            {field(slipRemark, "單據備註").width(40)},
            {goodsList(ipitem::goodno)},
            {supplierList(inp::supno)},
            {beside({check(byBoxes, "印箱號明細"), history()})},
        }),
        .layout = [](Session&, const Criteria& criteria) { return criteria[byBoxes] ? "rpdayiw" : "rpdayi"; },
        .run = receivingDetails,
    };
}

Report receivingWithTotals(Session& session, const Criteria& criteria) {
    // One choice built twice, on the slip's date and number for the totals and on the line's for
    // the rows, so that both cover the same slips.
    const auto wanted = [&](const ColumnDef& date, const ColumnDef& number) {
        return criteria.between(inp::tradedate, date) && criteria.range(number) && criteria.oneOrRange(inp::caseno);
    };
    const int decimals = session.settings[setting::amountDecimals];
    // The slips' amounts and totals in home currency, each rounded first, added up by the store: a long period's
    // slips need not come over one by one to be added up here.
    const Term rate = sql::choose(inp::exrate == 0, 1, inp::exrate);
    // With no decimals and a rate of 30, two slips of 10.42 come to 312.6 each, are rounded to 313
    // and add up to 626; rounding only the sum would give 625. A rate of 0 counts as 1.
    constexpr auto amounts = numberColumn("amounts", 18, 4);
    constexpr auto totals = numberColumn("totals", 18, 4);
    Decimal amount, total;
    // One read transaction spans the sums of all filings.
    Transaction reading(session.store, Transaction::Mode::read);
    for (const Filed filed : criteria.filings())
        session.store.forEach(from(filedIn(inp::table, filed), "inp")
                                  .select({{amounts, sql::sum(sql::round(inp::amount * rate, decimals))},
                                           {totals, sql::sum(sql::round(inp::tamount * rate, decimals))}})
                                  .where(wanted(inp::tradedate, inp::tradeno) && openingsLeftOut(inp::hmark)),
                              [&](const Row& sums) {
                                  // Each filing yields its own row of sums, so they are added to
                                  // what the earlier ones gave, not assigned.
                                  amount += sums[amounts];
                                  total += sums[totals];
                              });
    reading.commit();
    Report lines = receivedLines(session, criteria, wanted(ipitem::tradedate, ipitem::tradeno));
    // Tax is the difference of the two sums and not a rounded sum of its own, so the three printed
    // figures agree: 626 and 657 give 31.
    lines.variables.insert({{"lnTtamo", amount}, {"lnTtax", total - amount}, {"lnTtamo2", total}});
    return lines;
}

ReportKind totalsReport(Session& session, masterdata::ProjectBox project = masterdata::ProjectBox::one) {
    const bool projectIsNumber = trade::kinds::receiving().projectIsNumber(session.settings);
    std::vector<Items> criteria{{period()}, {slipNumbers()}};
    // Left out for the report by project, where byProject is given the same column;
    // receivingWithTotals accepts one project or a range of them.
    if (project == masterdata::ProjectBox::one)
        criteria.push_back({key(inp::caseno, "專案代號", refer::project).enabledIf(!projectIsNumber)});
    criteria.push_back({history()});
    return {
        .caption = "期間進貨資料列印",
        .criteria = rows(std::move(criteria)),
        .layout = "rpdayia",
        .run = receivingWithTotals,
    };
}

/// The receiving lines of each project of a range; the totals at the end are those of all their slips.
ReportKind projectReport(Session& session) {
    return masterdata::byProject(totalsReport(session, masterdata::ProjectBox::none), inp::caseno, "專案進貨明細報表",
                                 {{"rpdayia", "rpcasedayia"}}, masterdata::Runs::eachProject);
}

ReportKind returnsReport() {
    return {
        .caption = "期間進貨退出資料列印",
        .criteria = rows({{range(inpback::tradedate, "進退期間 從")},
                          {suppliers()},
                          {range(firstGoods())},
                          {goodsList(ipitem::goodno)},
                          {supplierList(inp::supno)},
                          {history()}}),
        .layout = "rpdayib",
        .run =
            [](Session& session, const Criteria& criteria) {
                // Returned lines are held whole, so the currency flag is taken from the rows
                // themselves.
                return heldLines(gatherReturnedLines(session.store, chosenLines(criteria), criteria));
            },
    };
}

/// The lines that have the one code that was entered.
auto linesOfOne(const ColumnDef& code, const QString& whenBlank) {
    // Captures by copy, because the returned function runs after this call has ended, when the
    // text made for whenBlank no longer exists.
    return [=](Session& session, const Criteria& criteria) {
        if (!criteria.isFilled(code))
            throw Refusal(whenBlank, BoxKind::information);
        // The code has to be the column that the form's key box is built on, as it is both the box
        // read and the column compared.
        const Condition wanted = criteria.between(inp::tradedate, ipitem::tradedate) && criteria.equals(code);
        return heldLines(gatherReceivedLines(session.store, wanted, criteria));
    };
}

ReportKind supplierReport() {
    return {
        .caption = "廠商進貨明細列印",
        .criteria = rows({
            {period()},
            {withQueryButton(key(ipitem::supno, "廠商代號", refer::supplier), "supssfmt", "按此鈕可查詢廠商資料")},
            {lookedUp(sup::supname, "廠商名稱", ipitem::supno)},
            {history()},
        }),
        .layout = "rpdayis",
        .run = linesOfOne(ipitem::supno, "廠商代號不可為空白"),
    };
}

ReportKind goodsReport() {
    return {
        .caption = "貨品進貨明細列印",
        .criteria = rows({
            {period()},
            {masterdata::withGoodsQuery(key(ipitem::goodno, "貨品代號", refer::goodsItem))},
            {lookedUp(goods::goodname, "貨品名稱", ipitem::goodno).width(50)},
            {history()},
        }),
        .layout = "rpdayig",
        .run = linesOfOne(ipitem::goodno, "貨品代號不可為空白"),
    };
}

Report purchaseInvoices(Session& session, const Criteria& criteria) {
    // Slips without an invoice number are left out even when the range of numbers is blank.
    const Condition wanted = criteria.between(inp::tradedate) && criteria.chosen(inp::supno) &&
                             criteria.range(inp::tradeno) && criteria.range(inp::recpno) && inp::recpno != "";
    WorkTable slips = gatherSlips(session.store, wanted, criteria);
    // Sorted once everything is gathered, so the invoice numbers run in one order through the
    // whole list.
    slips.sort({inp::recpno});
    return {.rows = std::move(slips)};
}

ReportKind invoicesReport() {
    return {
        .caption = "發票期間明細表",
        .criteria = rows({{period("查詢期間 從")},
                          {suppliers()},
                          {slipNumbers()},
                          {range(inp::recpno, "發票號碼 從")},
                          {supplierList(inp::supno)},
                          {history()}}),
        .layout = "rpirecp",
        .run = purchaseInvoices,
    };
}

} // namespace

void registerReceivingReports(FormRegistry& forms) {
    forms.add("pdayi", detailsReport);
    // Wrapped because totalsReport has a second parameter, and its default does not apply when the
    // function is passed by name.
    forms.add("pdayia", [](Session& session) { return totalsReport(session); });
    forms.add("pcasedayia", projectReport);
    forms.add("pdayib", returnsReport);
    forms.add("pdayis", supplierReport);
    forms.add("pdayig", goodsReport);
    forms.add("pirecp", invoicesReport);
}

} // namespace qnvex::purchasing
