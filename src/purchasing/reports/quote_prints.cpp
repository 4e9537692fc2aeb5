// A supplier's quotation as printed, and what every supplier quoted for one goods item over a period.

#include "core/lookup/lookup.h"
#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/references.h"
#include "purchasing/refusals.h"
#include "purchasing/reports/reports.h"
#include "schema/tables/goods.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/squot.h"
#include "schema/tables/sup.h"

namespace qnvex::purchasing {
namespace {

std::map<QString, Value> decimalsOf(const Session& session) {
    const Decimals decimals = session.decimals();
    return {{"cQtydec", decimals.quantity}, {"cPridec", decimals.price}, {"cAmodec", decimals.amount}};
}

/// A supplier that has a quotation; the picker lists the suppliers.
constexpr Reference quotingSupplier{squot::supno, "seeksup"};

/// The lines of the supplier's quotation by goods code, each beside its goods record.
Report quotation(Session& session, const Criteria& criteria) {
    const QString supplier = criteria[squot::supno];
    Report report{
        .rows = session.store.fetch(
            from(sqitem::table).where(sqitem::supno == supplier).orderBy({sqitem::goodno, sqitem::datadate}))};
    if (!criteria.seesPrices)
        for (Row& line : report.rows)
            line.set(sqitem::saleprice, 0);
    const Row header = session.store.firstOrBlank(from(squot::table).where(squot::supno == supplier));
    report.variables = decimalsOf(session);
    report.variables.insert({{"cSupno", header[squot::supno]},
                             {"dIndate", header[squot::indate]},
                             {"cRem", header[squot::rem]},
                             {"cSupname", getfldname(session.store, sup::supname, sup::supno, supplier)}});
    return report;
}

/// Starts at the supplier whose quotation the form had on screen, and may be given another.
class QuotationPrint : public ReportForm {
public:
    explicit QuotationPrint(FormContext context)
        : ReportForm(std::move(context),
                     {.caption = "廠商詢價單列印",
                      .criteria = rows({{key(squot::supno, "廠商代號", quotingSupplier)},
                                        {lookedUp(sup::supname, "廠商名稱", squot::supno, sup::supno).width(30)}}),
                      .layout = "rpsquot",
                      .run = quotation}) {}

private:
    void opened() override { set(squot::supno, squot::supno.fit(arguments.key)); }
};

/// Every supplier's lines for the goods item, the oldest quote first.
Report goodsQuotes(Session& session, const Criteria& criteria) {
    const QString code = criteria[sqitem::goodno];
    if (code.isEmpty())
        return {};
    const Query query = from(sqitem::table)
                            .leftJoin(sup::table, sup::supno == sqitem::supno)
                            .leftJoin(goods::table, goods::goodno == sqitem::goodno)
                            .alsoSelect({sup::supname, goods::goodname, goods::unit})
                            .where(sqitem::goodno == code && criteria.between(sqitem::datadate))
                            .orderBy({sqitem::datadate});
    Report report{.rows = session.store.fetch(criteria.narrowed(query, {goods::goodname})),
                  .variables = decimalsOf(session)};
    report.variables["lcGoodname"] = report.rows.empty() ? QString() : report.rows[0][goods::goodname];
    return report;
}

ReportKind goodsQuotesReport() {
    return {
        .caption = "貨品詢價明細列印",
        .criteria = rows({
            {masterdata::withGoodsQuery(key(sqitem::goodno, "貨品代號", refer::goodsItem))},
            {lookedUp(goods::goodname, "貨品名稱", sqitem::goodno).width(50)},
            {range(sqitem::datadate, "查詢期間 從")},
        }),
        .layout = "rpgsquot",
        .run = goodsQuotes,
        .whenEmpty = {BoxKind::information, refusals::nothingQueried},
    };
}

} // namespace

void registerQuotePrints(FormRegistry& forms) {
    forms.add<QuotationPrint>("psquot");
    forms.add("pgsquot", goodsQuotesReport);
}

} // namespace qnvex::purchasing
