// The lots' month-end, and the check of the lots against their warehouses and their movements.

#include "core/session/refusal.h"
#include "core/session/waiting.h"
#include "framework/kinds/report_form.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/mbcitem.h"
#include "schema/tables/mbcost.h"
#include "schema/tables/monthsec.h"
#include "schema/tables/mscost.h"
#include "stockdocs/costing/month.h"
#include "stockdocs/lot_reports/lot_reports.h"
#include "stockdocs/refusals.h"
#include "stockdocs/shared/criteria.h"
#include "trade/amounts/cost.h"
#include "trade/recheck/lots.h"

#include <QHash>
#include <QSet>

namespace qnvex::stockdocs {
namespace {

namespace moved = trade::moved;

// `thisMonth` is the code a closing is kept under. Of `period`, `run()` takes only the end date.
constexpr auto thisMonth = textColumn("monthno", 6);
constexpr auto period = dateColumn("period");

// Leaves a cost already kept under the key, so the first row read wins: 12 and then 15 for one key
// leaves 12.
void keepFirst(QHash<QString, Decimal>& costs, const QString& key, const Decimal& cost) {
    if (!costs.contains(key))
        costs.insert(key, cost);
}

/// What each lot held at the end of the month, and what one unit of it cost: the lot's receipt price where costs go
/// by lot, else the month's closing cost of the goods item, or its own cost where the month was not closed.
void closeLots(Session& session, const QString& month, Date last) {
    // Decides both how the costs are keyed below and how each lot looks its cost up, so the two
    // must change together.
    const bool byLot = trade::costBasis(session.settings) == trade::CostBasis::lot;
    const Waiting waiting(session.prompter, "批號月結處理中,請稍候..");
    // Opened before the ledger is read, so that the totals, the removal of the old closing and the
    // new rows belong to one transaction.
    Transaction writing(session.store);
    // Only the end is set, so the totals take in all movements up to that day and not just those
    // of the period.
    const WorkTable held = trade::lotTotals(session, trade::MovementProfile::stockReport, {.until = last});
    QHash<QString, Decimal> costs;
    if (byLot)
        session.store.forEach(
            from(bgoods::table).select({bgoods::stno, bgoods::goodno, bgoods::lotno, bgoods::inprice}),
            [&](const Row& row) {
                // The zero character keeps the parts of the key apart: without it, goods A1 with
                // lot 2 and goods A with lot 12 would both read A12.
                keepFirst(costs, row[bgoods::stno] + QChar(0) + row[bgoods::goodno] + QChar(0) + row[bgoods::lotno],
                          row[bgoods::inprice]);
            });
    else {
        // The goods' own costs go in first, as the fallback for items without a closing cost this
        // month.
        session.store.forEach(from(goods::table).select({goods::goodno, goods::cost}),
                              [&](const Row& row) { keepFirst(costs, row[goods::goodno], row[goods::cost]); });
        // A plain insert replaces what is there, so the closing cost wins: an item at 10 on file
        // and 12 in the month's closing is valued at 12. Run before the step above, it would still
        // stand, as that step keeps the first.
        session.store.forEach(
            from(mscost::table).select({mscost::goodno, mscost::saleprice}).where(mscost::monthno == month),
            [&](const Row& row) { costs.insert(row[mscost::goodno], row[mscost::saleprice]); });
    }
    // The month's former rows go first, so that a repeated closing replaces them and leaves no lot
    // that is now at nothing.
    session.store.remove(mbcitem::table, mbcitem::monthno == month);
    session.store.remove(mbcost::table, mbcost::monthno == month);
    // Written even when no lot holds anything: this row is what `run()` looks for to tell that the
    // month was already processed.
    session.store.insert(mbcost::table, Row(mbcost::table).set(mbcost::monthno, month).set(mbcost::datadate, last));
    // One row serves all the lots. The month stays set, and each pass must set every other column
    // it uses, or the previous lot's value would remain.
    Row line(mbcitem::table);
    line.set(mbcitem::monthno, month);
    for (const Row& lot : held) {
        // Lots at exactly nothing are left out, while a negative quantity is kept.
        if (lot[moved::tradeqty].isZero())
            continue;
        const QString goods = lot[moved::goodno];
        // Must be put together just as the keys were when the costs were read. A key not found
        // gives a default `Decimal` as the cost.
        const QString key = byLot ? lot[moved::stno] + QChar(0) + goods + QChar(0) + lot[moved::lotno] : goods;
        session.store.insert(mbcitem::table, line.set(mbcitem::goodno, goods)
                                                 .set(mbcitem::stno, lot[moved::stno])
                                                 .set(mbcitem::lotno, lot[moved::lotno])
                                                 .set(mbcitem::tradeqty, lot[moved::tradeqty])
                                                 .set(mbcitem::cost, costs.value(key)));
    }
    writing.commit();
}

// Takes a month code and an end date and stores or deletes the lot closing under that code.
// `run()` makes its checks before `closeLots` writes, and each refusal is thrown, which ends the
// action there.
class LotClosingForm : public Form {
public:
    explicit LotClosingForm(FormContext context) : Form(std::move(context), "批號月結處理作業") {
        arrange(stack({
            rows({{field(thisMonth, "本期月份").initially([](Session& session) {
                      return Value(closingMonthCode(session, session.today()));
                  })},
                  {range(period, "本期期間 從", Prefill::thisMonth)}}),
            label("依各單據的異動計算每一批號在期末的庫存量與成本，存為本期的批號月結；重做時取代本期原有的資料。"),
            label("批號月結是各月批號庫存的留存紀錄；批號報表一律依各單據的異動計算，不讀取批號月結。"),
            label("已做庫存月結的月份之前，不可再做批號月結。"),
            beside({
                runButton("月結處理", [this] { run(); }),
                eraseButton("刪除本期", [this] { remove(); }),
                gap(),
                leaveButton([this] { cancel(); }),
            }),
        }));
    }

private:
    // The trimmed code, never empty. Both `run()` and `remove()` take it from here, so they
    // address the same rows for the same entry.
    QString month() {
        const QString code = get(thisMonth).trimmed();
        if (code.isEmpty())
            throw Refusal("請輸入本期月份");
        return code;
    }

    void run() {
        const QString code = month();
        const Date last = entries().value(rangeEnd(period).name).toDate();
        if (last.isEmpty())
            throw Refusal("請輸入本期期間");
        // Also bounds the search in `refuseClosedOver`, which walks from the end date's month
        // towards today.
        if (last > session.today())
            throw Refusal("期末日期不可大於今天");
        refuseClosedOver(last);
        // Asked after the refusals, so the user is not asked to confirm a closing that would then
        // be turned down.
        if (session.store.any(from(mbcost::table).where(mbcost::monthno == code)) &&
            !prompter.confirm("本期已有批號月結資料，是否重新處理"))
            return;
        closeLots(session, code, last);
        prompter.inform(refusals::processed);
    }

    /// A month whose end the stock month-end has passed: the stock of its lots is fixed by the months closed since.
    /// The stock month-end keeps its months by their codes alone, as it makes them of a day.
    void refuseClosedOver(Date last) {
        QSet<QString> closed;
        session.store.forEach(from(monthsec::table).select({monthsec::monthno}),
                              [&](const Row& row) { closed.insert(row[monthsec::monthno].trimmed()); });
        QString latest;
        // Starts at the month after the one that holds `last`. For an end of 31 March and today 10
        // June it tries the first of April, May and June; with April and May closed, `latest` ends
        // as May. An end date in the current month leaves nothing to try.
        for (Date month = last.firstOfMonth().addMonths(1); !closed.isEmpty() && month <= session.today();
             month = month.addMonths(1))
            if (const QString code = closingMonthCode(session, month); closed.contains(code))
                latest = code;
        if (!latest.isEmpty())
            throw Refusal(QString("庫存月結已處理至 %1,此期間不可再做批號月結").arg(latest));
    }

    void remove() {
        const QString code = month();
        if (!prompter.confirm(refusals::deleteQuestion))
            return;
        // The lots' rows and the month's own row go in one transaction, so the month is not left
        // marked as processed without its lots.
        Transaction writing(session.store);
        session.store.remove(mbcitem::table, mbcitem::monthno == code);
        session.store.remove(mbcost::table, mbcost::monthno == code);
        writing.commit();
        prompter.inform(refusals::processed);
    }
};

Report lotDisagreements(Session& session, const Criteria& criteria) {
    trade::MovementFilter filter = goodsFilter(criteria);
    filter.fromWarehouse = criteria[dgoods::stno];
    filter.toWarehouse = criteria.end(dgoods::stno);
    const Waiting waiting(session.prompter, "正在比對庫存資料...");
    return {.rows = trade::lotDisagreements(session, filter)};
}

// Recalculates all lots, whatever goods or warehouses the criteria name, as only the session is
// passed on.
Item retotalButton() {
    const auto run = [](Entry& at) {
        if (!at.session.prompter.confirm("依各單據的異動重新計算全部批號庫存?"))
            return;
        trade::retotalLots(at.session);
        at.session.prompter.inform(refusals::updated);
    };
    return button("重新計算批號庫存", run).named("retotal").hotKey('R').asStop();
}

// An empty result is the good outcome here, so it is told as information and not as a stop.
ReportKind lotCheck() {
    return {
        .caption = "批號庫存檢核處理",
        .criteria = rows({
            {goodsRange()},
            {masterdata::goodsList(goods::goodno)},
            {range(dgoods::stno, "庫別代號 從", refer::warehouse)},
            {label("列出各庫別批號合計與庫別庫存不符者，及批號庫存與其異動不符者。"), retotalButton()},
        }),
        .layout = "rpchklqty",
        .run = lotDisagreements,
        .whenEmpty = {BoxKind::information, "批號庫存檢核無誤"},
    };
}

} // namespace

void registerLotMaintenance(FormRegistry& forms) {
    forms.add<LotClosingForm>("monthlp");
    forms.add("chklqty", lotCheck);
}

} // namespace qnvex::stockdocs
