// 貨品單價整批調整處理: the goods of a range, category and supplier, their chosen prices raised or lowered by a
// percentage or an amount and rounded; the preview lists each old and new price, and only what it lists is changed.

#include "core/settings/prices.h"
#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/goods/goods.h"
#include "masterdata/goods/price_adjustment.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "schema/tables/goods.h"

namespace qnvex::masterdata {
namespace {

// These four belong to the form's boxes, not to the goods table. The three choices are numbered
// from 1 in the order of their options, and chosen() turns the numbers back into a rule, so both
// must be changed together.
constexpr auto byWhat = integerColumn("adjtype");
constexpr auto adjustment = numberColumn("adjvalue", 12, 4);
constexpr auto rounding = integerColumn("roundtype");
constexpr auto roundedTo = integerColumn("roundunit");

/// The prices that the goods form shows as prices: the list price, the lowest price, the standard cost for those who
/// see costs, and the dealer levels where they are prices rather than percentages. The average cost is the cost
/// run's to work out, and is not changed by hand in a batch.
std::vector<PriceColumn> priceColumns(const Session& session) {
    // The list price has to stay first, because the constructor ticks the front column by default.
    std::vector<PriceColumn> columns{{goods::listprice, "標準售價"}, {goods::limitprice, "最低成交價"}};
    // Without the right to see costs the column is missing from the list altogether, so it has no
    // tick box and chosen() can't pick it.
    if (session.seesCosts())
        columns.push_back({goods::scost, "標準成本"});
    // Levels 1 to 5 take their caption from the settings; 6 to 10 get the fixed word and their
    // number, so level 7 reads 盤商價7.
    if (session.settings[setting::dealerPrices] && !dealerLevelsAreRates(session.settings))
        for (int level = 1; level <= 10; ++level)
            columns.push_back(
                {goods::table.numbered("listprice", level),
                 level <= 5 ? dealerPriceCaption(session.settings, level) : "盤商價" + QString::number(level)});
    return columns;
}

// Derives the tick's column from the name of the price column. The constructor and chosen() both
// go through it, and so reach the same box.
Column<bool> tickOf(const PriceColumn& price) {
    return logicalColumn(Name("adj_" + price.column.name.toString()));
}

// Preview and apply share only preview_. Boxes altered after a preview don't affect what is
// applied until the preview is run again.
class PriceAdjustmentForm : public Form {
public:
    // The context is moved into the base, so the columns are worked out from the base's session,
    // which exists by then.
    explicit PriceAdjustmentForm(FormContext context)
        : Form(std::move(context), "貨品單價整批調整處理"), columns_(priceColumns(session)) {
        Items ticks;
        // The list price is the one most often changed.
        for (const PriceColumn& price : columns_)
            ticks.push_back(check(tickOf(price), price.caption).initially(&price == &columns_.front()));
        // Used for the caption of the first rounding choice; chosen() takes its smallest unit from
        // the same setting. With 2 decimals the caption reads 小數2位 and the unit is 0.01.
        const int decimals = session.decimals().price;
        // The last callback tells whether there is anything to apply: it is false before the first
        // preview and again after a run.
        const PreviewRows buttons = previewRows({.preview = [this] { showPreview(); },
                                                 .applyCaption = "執行調整",
                                                 .apply = [this] { apply(); },
                                                 .previewed = [this] { return !preview_.empty(); }});
        arrange(stack({
            rows({
                {goodsRange(goods::goodno)},
                {blankForAll(categoryBox("貨品類別"))},
                {beside({key(goods::supno, "主供應商", refer::supplier), supplierName()})},
            }),
            framed("調整欄位", flow(6, ticks)),
            rows({
                {options(byWhat, "調整方式", {"百分比", "金額"}).initially(1),
                 beside({field(adjustment, "調整值"), label("(％或金額,負數為調降)")})},
                {options(rounding, "進位方式", {"四捨五入", "無條件進位", "無條件捨去"}).initially(1),
                 options(roundedTo, "進位至", {QString("小數%1位").arg(decimals), "元", "十元", "百元"}).initially(2)},
                {label("*單價為零者不調整")},
            }),
            buttons.previewRow,
            grid(preview_, {.columns = {field(goods::goodno, "貨品代號"), field(goods::goodname, "貨品名稱").wide(),
                                        field(preview::caption, "調整欄位"), field(preview::before, "原單價").price(),
                                        field(preview::after, "新單價").price()},
                            .use = GridSpec::Use::list,
                            .shownLines = 12}),
            buttons.applyRow,
        }));
    }

private:
    // Turns the boxes into a rule. It refuses when no column is ticked or the value is 0, before
    // any goods are read.
    PriceAdjustment chosen() {
        PriceAdjustment change;
        for (const PriceColumn& price : columns_)
            if (get(tickOf(price)))
                change.columns.push_back(price);
        if (change.columns.empty())
            throw Refusal("請選擇調整欄位", BoxKind::stop);
        change.value = get(adjustment);
        if (change.value.isZero())
            throw Refusal("請輸入調整值", BoxKind::stop);
        change.by = get(byWhat) == 2 ? PriceAdjustment::By::amount : PriceAdjustment::By::percent;
        // Clamped to 1 to 3 and then lowered by 1 to serve as an index, so a box value of 0 still
        // gives half up.
        change.rounding = std::array{PriceAdjustment::Rounding::halfUp, PriceAdjustment::Rounding::up,
                                     PriceAdjustment::Rounding::down}[std::clamp(get(rounding), 1, 3) - 1];
        const Decimal units[] = {Decimal::scaled(1, session.decimals().price), 1, 10, 100};
        // The third choice, 十元, is units[2], which is 10.
        change.unit = units[std::clamp(get(roundedTo), 1, 4) - 1];
        return change;
    }

    // The new rows are built apart from preview_, so a refusal from chosen() or from a price below
    // 0 leaves the earlier preview standing.
    void showPreview() {
        const Criteria criteria = criteriaOf(*this);
        const Condition wanted =
            criteria.range(goods::goodno) && criteria.equals(goods::kindno) && criteria.equals(goods::supno);
        WorkTable shown = previewAdjustment(store, wanted, chosen());
        // Read before the move, after which shown can no longer be relied on for it.
        const bool none = shown.empty();
        preview_ = std::move(shown);
        Grid::of(*this).select(0);
        refresh();
        // Thrown last, so that the emptied grid is already on screen when the message appears.
        if (none)
            throw Refusal(refusals::nothingToAdjust, BoxKind::information);
    }

    void apply() {
        // A set, because an item has one row for each changed price: 3 items with 2 prices each
        // are announced as 3 items and 6 prices.
        QSet<QString> items;
        for (const Row& row : preview_)
            items.insert(row[goods::goodno]);
        if (!prompter.confirm(
                QString("共 %1 項貨品、%2 個單價將調整,確定執行?").arg(items.size()).arg(preview_.size())))
            return;
        const int changed = applyAdjustment(session, preview_, windowTitle());
        // Emptied once the change has gone through, so the same rows aren't applied twice. A
        // refusal skips this line and the preview stays.
        preview_ = WorkTable(preview_.shape());
        refresh();
        prompter.inform(QString("調整完畢,共 %1 項貨品").arg(changed));
    }

    // Fixed when the form is made, so the tick boxes and the columns that chosen() goes through
    // stay the same list.
    const std::vector<PriceColumn> columns_;
    // Has the same columns as the table that previewAdjustment returns, so the grid has its shape
    // before the first preview.
    WorkTable preview_{
        {goods::goodno, goods::goodname, preview::caption, preview::column, preview::before, preview::after}};
};

} // namespace

void registerPriceAdjustment(FormRegistry& forms) {
    forms.add<PriceAdjustmentForm>("adjgoodprice");
}

} // namespace qnvex::masterdata
