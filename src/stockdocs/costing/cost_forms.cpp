// Proposing and editing unit costs, and writing them to the goods and to the sales lines.

#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/monthsec.h"
#include "schema/tables/outp.h"
#include "schema/tables/tkind.h"
#include "stockdocs/costing/costing.h"
#include "stockdocs/costing/costs.h"
#include "stockdocs/refusals.h"
#include "stockdocs/shared/criteria.h"

namespace qnvex::stockdocs {
namespace {

using refusals::savedGoOn;

// Holds one table of proposed costs, which the buttons replace or edit in memory and which reaches
// the store only through apply() or the form for sales lines. That second form reads the table
// directly from here, so it also posts costs that were typed into the grid and never written to
// the goods.
class CostForm : public Form {
public:
    explicit CostForm(FormContext context) : Form(std::move(context), "成本計算處理") {
        const QString tip = "此鈕依月結成本帶入資眼";
        arrange(stack({
            rows({
                {goodsRange(), range(inp::tradedate, "進貨期間 從")},
                {masterdata::goodsList(goods::goodno)},
                {masterdata::categoryBox("貨品類別"), field(monthsec::monthno, "月結月份")},
            }),
            beside({
                button("平均成本", [this] { fillAverages(); }).tip(tip),
                label("(平均進價)"),
                button("月結成本", [this] { fill(closingCosts(store, get(monthsec::monthno))); }).tip(tip),
                label("(月結成本)"),
                button("貨品成本", [this] { fill(presentCosts(store)); }).tip(tip),
                button("組立成本計算", [this] { costAssemblies(session, proposals_); }),
                gap(),
                button("全選", [this] { toggleAll(); }).icon(Icon::ok).tip(tip),
            }),
            grid(proposals_, {.columns = {field(goods::goodno, "貨品代號").readOnly(),
                                          field(goods::goodname, "貨品名稱").wide().readOnly(),
                                          field(goods::quantity, "目前庫存").quantity().readOnly(),
                                          field(goods::cost, "更新成本").price(), check(ticked, "是否更新")},
                              .use = GridSpec::Use::cells}),
            beside({
                button("貨品成本指定", [this] { apply(); })
                    .hotKey('S')
                    .icon(Icon::save)
                    .needs(Right::edit)
                    .enabledIf([this] { return isFresh_; }),
                button("銷貨單成本指定", [this] { ask("ckoutp"); }).hotKey('O').icon(Icon::cart),
                gap(),
                leaveButton([this] { cancel(); }),
            }),
        }));
    }

    // A reference to the live grid rows; a later showProposals() changes what it refers to.
    const WorkTable& proposals() const { return proposals_; }

    void showProposals(WorkTable proposals) {
        proposals_ = std::move(proposals);
        toFirstRow();
    }

    /// Where a failed save leaves the grid.
    void toFirstRow() {
        Grid::of(*this).select(0);
        refresh();
    }

private:
    void fillAverages() {
        // The criteria are read before the list of goods codes is cleared, so the list narrows
        // this one calculation and is blank for the next. The other order would lose the choice.
        const Criteria criteria = criteriaOf(*this);
        set(codeList(goods::goodno), "");
        fill(averageCosts(session,
                          chosenGoods(criteria, ipitem::goodno) &&
                              between(ipitem::tradedate, criteria[inp::tradedate], criteria.end(inp::tradedate))));
    }

    // Rows outside the chosen category stay in the grid without a tick. With category "A", an item
    // of kind "A" gets 1 and one of kind "B" gets 0; with no category every row gets 1.
    void fill(WorkTable proposals) {
        const QString category = get(goods::kindno);
        for (Row& item : proposals)
            item.set(ticked, int(category.isEmpty() || item[goods::kindno] == category));
        // Shown before the check, so an empty result also clears the former rows from the grid
        // before the refusal appears.
        showProposals(std::move(proposals));
        if (proposals_.empty())
            throw Refusal(refusals::nothingInPeriod, BoxKind::stop);
        isFresh_ = true;
    }

    void toggleAll() {
        // The first row decides for the whole grid: if it is ticked, all ticks are removed, even
        // where others were mixed. The test for an empty grid comes first because there is then no
        // row 0 to read.
        const int tick = proposals_.empty() || !proposals_[0][ticked];
        for (Row& item : proposals_)
            item.set(ticked, tick);
    }

    void apply() {
        // Cleared before the work, so the save button stays off after a failure too, until a fill
        // succeeds.
        isFresh_ = false;
        // Done before applyCosts(), which may throw and would skip anything placed after it.
        toFirstRow();
        applyCosts(session, proposals_, get(monthsec::monthno));
        prompter.confirm(savedGoOn) ? showProposals(noProposals()) : cancel();
    }

    WorkTable proposals_ = noProposals();
    bool isFresh_ = false; // filled, and not applied since
};

// Writes the ticked proposals of the calling CostForm into the sales lines of a period. It keeps
// no costs of its own.
class CostPostingForm : public Form {
public:
    explicit CostPostingForm(FormContext context) : Form(std::move(context), "銷貨單單位成本指定") {
        // The kind chosen here is the one passed over; left blank, no slip is excluded.
        const Field kind = combo(tkind::tkindno, "單據類別", listOf(tkind::tkindno, tkind::tkindname)).listedOnly();
        arrange(stack({
            rows({{range(outp::tradedate, "銷貨期間 從")}, {beside({kind, label("(排除單據類別)")})}}),
            beside({
                gap(),
                button("確定", [this] { post(); }).named("okbtn").icon(Icon::ok).asStop().enabledIf([this] {
                    return !hasRun_;
                }),
                leaveButton([this] { cancel(); }),
            }),
        }));
    }

private:
    void post() {
        hasRun_ = true;
        // Null when the form was not opened from a CostForm. The proposals are then empty, and no
        // sales line finds a cost to take.
        auto* costs = dynamic_cast<CostForm*>(caller);
        if (costs)
            costs->toFirstRow();
        const Criteria criteria = criteriaOf(*this);
        postCostsToSales(session, costs ? costs->proposals() : noProposals(), criteria[outp::tradedate],
                         criteria.end(outp::tradedate), criteria[tkind::tkindno]);
        // Going on empties the caller's grid but leaves this form's button off, as nothing sets
        // hasRun_ back.
        if (!prompter.confirm(savedGoOn))
            finish();
        else if (costs)
            costs->showProposals(noProposals());
    }

    // Set at the start of post(), so one opening of the form allows one run, whether it succeeds
    // or throws.
    bool hasRun_ = false;
};

} // namespace

void registerCostForms(FormRegistry& forms) {
    forms.add<CostForm>("ckcost");
    // The same name that the button in CostForm asks for; the two must change together.
    forms.add<CostPostingForm>("ckoutp");
}

} // namespace qnvex::stockdocs
