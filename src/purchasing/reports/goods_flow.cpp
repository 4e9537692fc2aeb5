// 貨品流量狀況報表: what each goods item has in stock, what suppliers still owe of it on purchase orders not closed
// and customers are still owed on their orders, due by a day or at any time, and what that leaves against its safety
// stock.

#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "purchasing/refusals.h"
#include "purchasing/reports/reports.h"
#include "schema/tables/goods.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/sitem.h"

#include <QHash>

namespace qnvex::purchasing {
namespace {

constexpr auto dueBy = dateColumn("duedate");
constexpr auto onlyShort = integerColumn("onlyshort");
constexpr auto incoming = numberColumn("poqty");
constexpr auto outgoing = numberColumn("scqty");
constexpr auto expected = numberColumn("expqty");
constexpr auto shortage = numberColumn("shortqty");

/// What is still open of the lines, by goods item: ordered less delivered. Added up here, as the open lines are few:
/// grouped by the engine, they would be read in the order of the goods' index, each from another place in the file.
QHash<QString, Decimal> openByGoods(Store& store, const Query& lines, const Column<QString>& goods,
                                    const Column<Decimal>& ordered, const Column<Decimal>& delivered) {
    constexpr auto open = numberColumn("open");
    QHash<QString, Decimal> totals;
    store.forEach(lines.select({goods, {open, ordered - delivered}}),
                  [&](const Row& row) { totals[row[goods]] += row[open]; });
    return totals;
}

Report goodsFlow(Session& session, const Criteria& criteria) {
    const Date due = criteria[dueBy];
    const auto dueDate = [&](const ColumnDef& date) { return due.isEmpty() ? Condition() : Term(date) <= due; };
    const Condition ofGoods =
        criteria.chosen(goods::goodno) && criteria.equals(goods::kindno) && criteria.equals(goods::supno);
    Transaction reading(session.store, Transaction::Mode::read);
    WorkTable rows = session.store.fetch(
        from(goods::table)
            .select({goods::goodno, goods::goodname, goods::unit, goods::supno, goods::quantity, goods::safeqty})
            .where(ofGoods)
            .orderBy({goods::goodno}));
    // Lines of most of the goods are read in the file's order, as the index of their goods would find nearly every
    // line one at a time.
    const bool most = qint64(rows.size()) * 4 >= session.store.count(from(goods::table));
    const auto ofChosen = [&](const ColumnDef& goodno) {
        const Term term = most ? unindexed(goodno) : Term(goodno);
        return criteria.range(goods::goodno, term) && criteria.listed(goods::goodno, term);
    };
    const QHash<QString, Decimal> bought =
        openByGoods(session.store,
                    from(pitem::table)
                        .where(ofChosen(pitem::goodno) && comparison(pitem::tradeqty, ">", pitem::shipqty) &&
                               dueDate(pitem::shipdate) &&
                               !oneOf(pitem::pono, from(po::table).select({po::pono}).where(po::clsmark == 1))),
                    pitem::goodno, pitem::tradeqty, pitem::shipqty);
    const QHash<QString, Decimal> sold =
        openByGoods(session.store,
                    from(sitem::table)
                        .where(ofChosen(sitem::goodno) && comparison(sitem::tradeqty, ">", sitem::shipqty) &&
                               dueDate(sitem::shipdate) && session.user.groups.admitting(sitem::dtgno)),
                    sitem::goodno, sitem::tradeqty, sitem::shipqty);
    reading.commit();

    rows = rows.widened({incoming, outgoing, expected, shortage});
    for (Row& row : rows) {
        const QString item = row[goods::goodno];
        const Decimal left = row[goods::quantity] + bought.value(item) - sold.value(item);
        row.set(incoming, bought.value(item)).set(outgoing, sold.value(item)).set(expected, left);
        row.set(shortage, std::max(Decimal(), row[goods::safeqty] - left));
    }
    const bool short_ = criteria[onlyShort] == 2;
    rows.removeIf([&](const Row& row) {
        return short_ ? row[shortage].isZero()
                      : row[goods::quantity].isZero() && row[incoming].isZero() && row[outgoing].isZero();
    });
    return {.rows = std::move(rows), .variables = {{"dDuedate", due}}};
}

ReportKind goodsFlowReport() {
    return {
        .caption = "貨品流量狀況報表",
        .criteria = rows({
            {masterdata::goodsRange(goods::goodno)},
            {masterdata::goodsList(goods::goodno)},
            {masterdata::categoryBox("貨品類別"), key(goods::supno, "主供應商", refer::supplier)},
            {field(dueBy, "預計交期 至").tip("空白表示全部未交的採購及訂單")},
            {options(onlyShort, "資料型態", {"全部貨品", "低於安全存量"})},
            {dataGroupBox()},
        }),
        .layout = "rpgflow",
        .run = goodsFlow,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace

void registerGoodsFlowReport(FormRegistry& forms) {
    forms.add("pgflow", goodsFlowReport);
}

} // namespace qnvex::purchasing
