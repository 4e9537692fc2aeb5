// Closing a month, and the report that shows how its figures come about.

#include "core/settings/cost.h"
#include "framework/forms.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "stockdocs/costing/closing.h"
#include "stockdocs/costing/costing.h"
#include "stockdocs/goods_rows.h"
#include "stockdocs/refusals.h"
#include "stockdocs/shared/criteria.h"

namespace qnvex::stockdocs {
namespace {

// The closing and the report build their boxes on the same three columns, which is what lets
// monthOf read the criteria of either.
constexpr auto previousMonth = textColumn("pmonthno", 10);
constexpr auto thisMonth = textColumn("monthno", 10);
constexpr auto period = dateColumn("period");

Field thisMonthBox() {
    return field(thisMonth, "本期月份").initially([](Session& session) {
        return Value(closingMonthCode(session, session.today()));
    });
}

Range periodBoxes() {
    return range(period, "本期期間 從", Prefill::thisMonth);
}

/// The closing proposes the month after the latest closed before today's, or else today's, as its period and its
/// code, and the month closed before it as the previous one.
Date proposedMonth(Session& session) {
    // The search is bounded by the first of the current month. On 15 March, with January the
    // latest month closed, the result falls in February; with nothing closed before March it is 1
    // March.
    const Date closed = latestClosedBefore(session, session.today().firstOfMonth());
    return closed.isEmpty() ? session.today().firstOfMonth() : closed.addMonths(1);
}

Field previousMonthBox() {
    return field(previousMonth, "上期月份").initially([](Session& session) {
        // The same search as in proposedMonth, so that this box names the month just before the
        // proposed one. With nothing closed the box starts empty, and the month is then calculated
        // without opening stock.
        const Date closed = latestClosedBefore(session, session.today().firstOfMonth());
        return Value(closed.isEmpty() ? QString() : closingMonthCode(session, closed));
    });
}

Item proposedMonthBoxes() {
    // The range is made without a prefill because both ends get a start value of their own: the
    // proposed date, and the last day of its month.
    Range dates = range(period, "本期期間 從", Prefill::nothing);
    dates.from = std::move(dates.from).initially([](Session& session) { return Value(proposedMonth(session)); });
    dates.to =
        std::move(dates.to).initially([](Session& session) { return Value(proposedMonth(session).lastOfMonth()); });
    return rows({{previousMonthBox()},
                 {field(thisMonth, "本期月份").initially([](Session& session) {
                     return Value(closingMonthCode(session, proposedMonth(session)));
                 })},
                 {dates}});
}

// criteria[period] gives the start of the range and criteria.end its end. The values are matched
// by position to the fields of Month: previous, code, first, last.
Month monthOf(const Criteria& criteria) {
    return {criteria[previousMonth], criteria[thisMonth], criteria[period], criteria.end(period)};
}

class ClosingForm : public Form {
public:
    explicit ClosingForm(FormContext context) : Form(std::move(context), "庫存成本月結處理") {
        arrange(stack({
            proposedMonthBoxes(),
            coverage(),
            beside({
                runButton("月結處理", [this] { run(); }),
                eraseButton("刪除本期", [this] { remove(); }),
                gap(),
                leaveButton([this] { cancel(); }),
            }),
        }));
    }

private:
    /// The closing's quantities are those of the stock report only where it counts every kind that moves stock.
    Item coverage() {
        const auto [counted, leftOut] = closingKinds(settings);
        QString text = "本次月結計入：" + counted.join("、") + "。";
        if (!leftOut.isEmpty())
            text += "\n不計入：" + leftOut.join("、") + "。" +
                    "\n要計入時，請在「維護 → 系統參數設定 → 成本參數設定」的「[02]月結庫存計算包含」勾選。";
        text += "\n調撥只在庫別之間移動，不影響月結。";
        return label(text);
    }

    // The message appears only when closeMonth returns true; otherwise the method ends without a
    // message of its own.
    void run() {
        if (closeMonth(session, monthOf(criteriaOf(*this))))
            prompter.inform(refusals::processed);
    }

    void remove() {
        if (!prompter.confirm(refusals::deleteQuestion))
            return;
        // Only the month code counts here; the period and the previous month on the form play no
        // part in the deletion.
        deleteMonth(session, get(thisMonth));
        prompter.inform(refusals::processed);
    }
};

Report monthlyMovements(Session& session, const Criteria& criteria) {
    const Month month = monthOf(criteria);
    WorkTable items = calculateMonth(session, trade::MovementProfile::monthlyReport, month, goodsFilter(criteria));
    if (criteria.isFilled(goods::kindno)) {
        // One query fetches the codes of the category, and each item is then looked up in memory.
        // The filter comes after the calculation because a calculated row carries the goods code
        // but no category.
        const GoodsRows ofCategory(
            session.store.fetch(from(goods::table).select({goods::goodno}).where(criteria.equals(goods::kindno))));
        items.removeIf([&](const Row& item) { return !ofCategory.find(item[monthly::goodno]); });
    }
    return {.rows = std::move(items),
            .variables = {{"lcPmonthno", month.previous},
                          {"lcMonthno", month.code},
                          {"xbeginno", month.first},
                          {"xendno", month.last}}};
}

QString monthlyLayout(Session& session, const Criteria&) {
    using namespace setting;
    // A single one of these six settings is enough to choose rpmonthg2; rpmonthg is left for the
    // case where all of them are off.
    for (const auto& counted : {closingCountsMaterialIssues, closingCountsExchanges, closingCountsLending,
                                closingCountsLendingReturns, closingCountsStocktaking, closingCountsConsignment})
        if (session.settings[counted])
            return "rpmonthg2";
    return "rpmonthg";
}

ReportKind monthlyReport(Session& session) {
    // The day before the first of this month lies in the previous one: on 15 March it is the last
    // day of February, and in January it is 31 December of the year before. Unlike the closing
    // form, the report does not ask whether that month was closed.
    const QString lastMonth = closingMonthCode(session, session.today().firstOfMonth().addDays(-1));
    const Query categories = from(kind::table).select({kind::kindno}).orderBy({kind::kindno});
    return {
        .caption = "進銷存貨明細表",
        .criteria = rows({
            {field(previousMonth, "上期月份").initially(lastMonth)},
            {thisMonthBox()},
            {periodBoxes()},
            {beside({goodsRange(Prefill::nothing, "按滑鼠二下可查詢貨品資料,按滑鼠右鍵可查詢貨品資料"),
                     label("[空白表全部]")})},
            {combo(goods::kindno, "貨品類別", listOf(categories))},
            {masterdata::goodsList(goods::goodno)},
            {label("報表預設:A4橫")},
        }),
        .layout = monthlyLayout,
        .run = monthlyMovements,
        .printsEmpty = true,
    };
}

} // namespace

void registerMonthForms(FormRegistry& forms) {
    forms.add<ClosingForm>("monthp");
    forms.add("pmonthg", monthlyReport);
}

} // namespace qnvex::stockdocs
