// What each goods item sold on a day, beside the stock that it had left at the end of that day, for counting the
// shelves of what moved.

#include "core/output/waiting.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/goods.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "stockdocs/goods_rows.h"
#include "stockdocs/period_reports/period_reports.h"
#include "stockdocs/reports/criteria.h"

namespace qnvex::stockdocs {
namespace {

namespace moved = trade::moved;
using trade::Movement;

constexpr auto soldQuantity = numberColumn("soldqty");
constexpr auto returnedQuantity = numberColumn("retqty");

/// The goods sold and taken back on the filter's days, as the stock reports count sales, from every warehouse of
/// the filter together.
std::map<QString, std::pair<Decimal, Decimal>> salesOf(Session& session, const trade::MovementFilter& filter) {
    std::map<QString, std::pair<Decimal, Decimal>> sales;
    for (const trade::MovementQuery& query :
         trade::movementQueries(session.settings, trade::MovementProfile::stockReport, filter)) {
        const trade::MovementSource& source = query.source;
        if (source.kind != Movement::sale && source.kind != Movement::salesReturn)
            continue;
        const Query totals =
            query.lines.select({{moved::goodno, source.goods()}, {moved::tradeqty, sql::sum(source.quantity)}})
                .groupBy({moved::goodno}, Grouping::byBytes);
        session.store.forEach(totals, [&](const Row& total) {
            auto& [sold, returned] = sales[total[moved::goodno]];
            (source.kind == Movement::sale ? sold : returned) += total[moved::tradeqty];
        });
    }
    return sales;
}

Report dailySales(Session& session, const Criteria& criteria) {
    const Date day = criteria[outp::tradedate];
    if (day.isEmpty())
        throw Refusal("請輸入銷貨日期");
    trade::MovementFilter filter = goodsFilter(criteria);
    filter.fromWarehouse = filter.toWarehouse = criteria[stock::stno];
    filter.from = filter.until = day;

    const Waiting waiting(session.prompter, "庫存計算中,請稍候..");
    Transaction reading(session.store, Transaction::Mode::read);
    const auto sales = salesOf(session, filter);
    if (sales.empty())
        return {};
    // The stock of only those items, as it stood when the day ended.
    filter.from.reset();
    filter.goods.clear();
    for (const auto& [code, sold] : sales)
        filter.goods << code;
    const WorkTable stock = trade::stockTotals(session, trade::MovementProfile::stockReport, filter)
                                .totals({moved::goodno}, {moved::tradeqty});
    const GoodsRows items(session.store.fetch(from(goods::table)
                                                  .select({goods::goodno, goods::goodname, goods::unit})
                                                  .where(oneOf(goods::goodno, filter.goods))));
    reading.commit();

    const GoodsRows left(stock);
    WorkTable rows({goods::goodno, goods::goodname, goods::unit, soldQuantity, returnedQuantity, goods::quantity});
    for (const auto& [code, sold] : sales) {
        Row& row = rows.append(items[code]).set(goods::goodno, code);
        row.set(soldQuantity, sold.first).set(returnedQuantity, sold.second);
        row.set(goods::quantity, left[code][moved::tradeqty]);
    }
    rows.sort({goods::goodno});
    return {.rows = std::move(rows)};
}

ReportKind dailySalesReport() {
    return {
        .caption = "每日銷貨盤點報表",
        .criteria = rows({
            {field(outp::tradedate, "銷貨日期").initially([](Session& session) { return Value(session.today()); })},
            {blankForAll(combo(stock::stno, "庫        別", refer::warehouses))},
            {goodsRange()},
            {masterdata::goodsList(goods::goodno)},
        }),
        .layout = "rpdayst",
        .run = dailySales,
    };
}

} // namespace

void registerDailySalesReports(FormRegistry& forms) {
    forms.add("pdayst", dailySalesReport);
}

} // namespace qnvex::stockdocs
