// What each goods item sold on a day, beside the stock that it had left at the end of that day, for counting the
// shelves of what moved.

#include "core/session/waiting.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/goods.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "stockdocs/goods_rows.h"
#include "stockdocs/period_reports/period_reports.h"
#include "stockdocs/shared/criteria.h"

namespace qnvex::stockdocs {
namespace {

namespace moved = trade::moved;
using trade::Movement;

constexpr auto soldQuantity = numberColumn("soldqty");
constexpr auto returnedQuantity = numberColumn("retqty");

/// The goods sold and taken back on the filter's days, as the stock reports count sales, from every warehouse of
/// the filter together. The lines are found by their days alone, and their goods tested once they are added up: a
/// range of goods would have them read through the index of the goods, all the firm's lines of those goods.
std::map<QString, std::pair<Decimal, Decimal>> salesOf(Session& session, const trade::MovementFilter& filter) {
    trade::MovementFilter ofTheDays = filter, ofTheGoods;
    ofTheDays.fromGoods.clear();
    ofTheDays.toGoods.clear();
    ofTheDays.goods.clear();
    ofTheGoods.fromGoods = filter.fromGoods;
    ofTheGoods.toGoods = filter.toGoods;
    ofTheGoods.goods = filter.goods;
    std::map<QString, std::pair<Decimal, Decimal>> sales;
    for (const trade::MovementQuery& query :
         trade::movementQueries(session.settings, trade::MovementProfile::stockReport, ofTheDays)) {
        const trade::MovementSource& source = query.source;
        if (source.kind != Movement::sale && source.kind != Movement::salesReturn)
            continue;
        const Query totals =
            query.lines.select({{moved::goodno, source.goods()}, {moved::tradeqty, sql::sum(source.quantity)}})
                .groupBy({moved::goodno}, Grouping::byBytes)
                .inAnyOrder();
        session.store.forEach(totals, [&](const Row& total) {
            if (!ofTheGoods.admits(total[moved::goodno], {}, {}))
                return;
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
    // The stock as it stood when the day ended, of the goods that the criteria take, of which those items are read:
    // the totals of a wide range are read on several threads in the file's order, where a list of the day's
    // thousands of items would be fetched through the index of the goods.
    filter.from.reset();
    QStringList sold;
    for (const auto& [code, quantities] : sales)
        sold << code;
    // A server adds up the stock of the day's goods alone, which it finds by their codes, each within the range
    // already: every goods item's totals would cross otherwise, ten times as many.
    if (!session.store.bringsRowsCheaply()) {
        filter.goods = sold;
        filter.fromGoods.clear();
        filter.toGoods.clear();
    }
    const WorkTable stock = trade::stockTotals(session, trade::MovementProfile::stockReport, filter)
                                .totals({moved::goodno}, {moved::tradeqty});
    const GoodsRows items(session.store.fetch(
        from(goods::table).select({goods::goodno, goods::goodname, goods::unit}).where(oneOf(goods::goodno, sold))));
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
