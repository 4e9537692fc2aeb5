// What the suppliers' quotations ask to be told: the quotes that lapse soon, with their expiry notice, and the sales
// of goods whose supplier wants to hear of each, with its sales notice. Both may open at the start of the day.

#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "reports/shared/sales_lines.h"
#include "reports/supplier_notices/supplier_notices.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/sup.h"

namespace qnvex::reports {
namespace {

/// A notice that the start opens shows what there is to tell at once, and says nothing when there is nothing.
class NoticeForm : public ReportForm {
public:
    using ReportForm::ReportForm;

private:
    // Opened by hand, the form waits for its criteria as other reports do. Opened by the start, it
    // gathers with the criteria's first values and either closes itself or goes straight to the
    // preview.
    void opened() override {
        if (!arguments.option("atStart").to<bool>())
            return;
        // This comes before the run, whose `whenEmpty` message would otherwise greet the user on a
        // day with nothing to tell.
        if (gather(Gathering::forLayout).isEmpty())
            return cancel();
        attempt([this] { runbtn({.mode = OutputMode::preview, .exportProgram = exportProgram()}); });
    }
};

Report expiringQuotes(Session& session, const Criteria& criteria) {
    using namespace sqitem;
    // Quotes with a blank expiry date are left out whatever range is asked for. The left joins
    // keep a quote whose supplier or goods item is not on file, with the names blank.
    return {.rows = session.store.fetch(
                from(sqitem::table)
                    .leftJoin(sup::table, sup::supno == supno)
                    .leftJoin(goods::table, goods::goodno == goodno)
                    .select({edate, supno, sup::supname, goodno, goods::goodname, sgoodno, datadate, gcnote})
                    .where(criteria.range(edate) && edate != Date() && criteria.range(supno) && criteria.range(goodno))
                    .orderBy({supno, edate, goodno}))};
}

ReportKind expiryNotice() {
    Range lapsing = range(sqitem::edate, "有效日期 從", Prefill::today);
    // Opened on 10 March, the range starts out as 10 March to 9 April. The user may change both
    // ends.
    lapsing.to.firstValue = [](Session& session) { return Value(session.today().addDays(30)); };
    return {
        .caption = "廠商貨品到期通告系統",
        .criteria = rows({
            {lapsing},
            {range(sqitem::supno, "廠商代號 從", refer::supplier, Prefill::nothing)},
            {masterdata::goodsRange(sqitem::goodno, Prefill::nothing)},
        }),
        .layout = "rpsquotout",
        .run = expiringQuotes,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

/// The sales notice of each goods item by supplier: of the supplier's quotes of it that carry one, the latest.
std::multimap<QString, Row> salesNotices(Session& session, const Criteria& criteria) {
    // Keyed by goods item first and supplier second, which is also the order in which the second
    // map is filled below.
    std::map<std::pair<QString, QString>, Row> latest;
    // The order by `datadate` decides which quote stays: each later one of the same goods and
    // supplier replaces the one before. With notices dated 3 January and 5 May, the one of May is
    // left. A quote without a notice is not read at all, so a newer one without text does not hide
    // an older one that has it.
    session.store.forEach(from(sqitem::table)
                              .leftJoin(sup::table, sup::supno == sqitem::supno)
                              .select({sqitem::goodno, sqitem::supno, sup::supname, sqitem::opnote})
                              .where(sqitem::opnote != "" && criteria.range(sqitem::supno))
                              .orderBy({sqitem::goodno, sqitem::supno, sqitem::datadate}),
                          [&](const Row& quote) {
                              latest.insert_or_assign({quote[sqitem::goodno], quote[sqitem::supno]}, quote);
                          });
    // Keyed by the goods item alone, since a sold line knows its goods but not who quoted them.
    // One goods item may have several entries, one for each supplier.
    std::multimap<QString, Row> notices;
    for (auto& [key, quote] : latest)
        notices.emplace(key.first, std::move(quote));
    return notices;
}

Report noticedSales(Session& session, const Criteria& criteria) {
    const std::multimap<QString, Row> notices = salesNotices(session, criteria);
    // The map hands out equal goods items next to each other, so comparing with the last one taken
    // is enough to list each once, even when three suppliers quote it.
    QStringList noticed;
    for (const auto& [goodsItem, quote] : notices)
        if (noticed.isEmpty() || noticed.back() != goodsItem)
            noticed << goodsItem;
    // Only goods that carry a notice are asked for, within the sale dates and the data groups
    // chosen. The supplier range has already done its work in the notices.
    const WorkTable lines =
        soldLines(session, criteria,
                  {.wanted = criteria.between(outp::tradedate, opitem::tradedate) && oneOf(opitem::goodno, noticed) &&
                             opitem::btype != 1 && inGroups(session, opitem::dtgno),
                   .order = {opitem::goodno, opitem::tradedate, opitem::tradeno},
                   .whole = true});
    WorkTable rows({sqitem::supno, sup::supname, sqitem::opnote, opitem::tradedate, opitem::tradeno, opitem::ctmno,
                    opitem::goodno, opitem::tradeqty, opitem::unit});
    for (const Row& line : lines) {
        // A sold line gives one row for each supplier that wants to hear of its goods: with two
        // such suppliers it stands in the report twice, once under each. The quantities of the
        // rows therefore may not be added up across suppliers.
        const auto [first, last] = notices.equal_range(line[opitem::goodno]);
        for (auto quote = first; quote != last; ++quote)
            rows.append(line)
                .set(sqitem::supno, quote->second[sqitem::supno])
                .set(sup::supname, quote->second[sup::supname])
                .set(sqitem::opnote, quote->second[sqitem::opnote]);
    }
    // The lines came by goods item, with the suppliers of each mixed; the layout's rows are put
    // supplier by supplier here.
    rows.sort({sqitem::supno, opitem::goodno, opitem::tradedate, opitem::tradeno});
    return {.rows = std::move(rows)};
}

ReportKind salesNotice() {
    Range sold = range(outp::tradedate, "銷貨期間 從", Prefill::today);
    // Today and the six days before it, seven days in all: on 10 March the range starts at 4
    // March.
    sold.from.firstValue = [](Session& session) { return Value(session.today().addDays(-6)); };
    return {
        .caption = "廠商貨品銷貨通告系統",
        .criteria = rows({
            {sold},
            {range(sqitem::supno, "廠商代號 從", refer::supplier, Prefill::nothing)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rppoutpout",
        .run = noticedSales,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace

// Each opening builds its form and its kind anew. The names are those by which the forms are
// opened, so they must stay as they are.
void registerSupplierNotices(FormRegistry& forms) {
    forms.addFactory("psquotout", [](FormContext context) {
        return std::make_unique<NoticeForm>(std::move(context), expiryNotice());
    });
    forms.addFactory("poutpout", [](FormContext context) {
        return std::make_unique<NoticeForm>(std::move(context), salesNotice());
    });
}

} // namespace qnvex::reports
