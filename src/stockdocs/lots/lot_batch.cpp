/*
 * Lets the user pick whole lots from stock and turns the ticked ones into document lines. The
 * dialog opens with an empty list; its list button fetches the lots that match the criteria, the
 * user ticks rows and changes quantities, and accepting copies the chosen rows into a result
 * table. The button built at the end runs on the document's side: it first offers the current line
 * a single lot, and opens the picker only when that does not settle the matter, passing the
 * returned rows on as new lines.
 */
#include "core/lookup/lookup.h"
#include "framework/controls/criteria_fields.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/stock.h"
#include "stockdocs/lots/lots.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::stockdocs {
namespace {

using namespace trade;

// Neither column is read from the lot table: the flag and the quantity to take live only in the
// dialog's work table, which has to be widened by both.
constexpr auto ticked = integerColumn("chktype");
constexpr auto taken = numberColumn("tradeqty", 13, 3);

class LotBatchForm : public Dialog {
public:
    // The setting is copied out of the batch because the registry makes LotBatch as a temporary,
    // which is gone before the form closes.
    LotBatchForm(FormContext context, const LotBatch& batch)
        : Dialog(std::move(context), batch.caption), everyWarehouse_(batch.everyWarehouse) {
        extraButtons = {button("全選", [this] { tickAll(1); }).hotKey('A'),
                        button("全不選", [this] { tickAll(0); }).named("untick").hotKey('N')};
        const QString warehouse = arguments.key;
        const QString name = getfldname(store, stock::stname, stock::stno, warehouse);
        arrange(stack({
            label(everyWarehouse_ ? QString() : "庫別: " + warehouse + " " + name),
            rows({{range(bgoods::goodno, "貨品代號從", {goods::goodno, "seekgood"})},
                  {field(bgoods::lotno, "批號含").width(20)}}),
            beside({button("資料代入", [this] { list(); }).hotKey('L').icon(Icon::importData).asStop(), gap()}),
            grid(listed_, {.columns = columns(), .use = GridSpec::Use::cells, .shownLines = 12}),
        }));
    }

private:
    std::vector<Field> columns() const {
        // The lot's cost needs both permissions; either one missing hides the column.
        const bool seesCosts = session.seesCosts() && seesPrices();
        return {check(ticked, "選取"),
                field(bgoods::goodno, "貨品代號").width(14).skipped(),
                lookedUp(goods::goodname, "貨品名稱", bgoods::goodno).width(20),
                field(bgoods::stno, "庫別").skipped().shownIf(everyWarehouse_),
                field(bgoods::lotno, "批號").width(16).skipped(),
                field(bgoods::quantity, "批號庫存").quantity().skipped(),
                field(taken, "本次數量").quantity(),
                field(bgoods::makedate, "製造日期").skipped(),
                field(bgoods::limitdate, "有效日期").skipped(),
                field(bgoods::inprice, "批號成本").price().skipped().shownIf(seesCosts)};
    }

    void list() {
        const Criteria wanted = criteriaOf(*this);
        // Within one goods code the lots come by expiry date and then by lot number, so those that
        // expire sooner stand first.
        const WorkTable lots = store.fetch(from(bgoods::table)
                                               .where(inWarehouse() && bgoods::quantity > 0 &&
                                                      wanted.range(bgoods::goodno) && wanted.contains(bgoods::lotno))
                                               .orderBy({bgoods::goodno, bgoods::limitdate, bgoods::lotno}));
        listed_ = lots.widened({ticked, taken});
        // A lot with 12.5 in stock starts with 12.5 to take, so ticking alone takes the whole lot
        // and the user types only where less is wanted.
        for (Row& lot : listed_)
            lot.set(taken, lot[bgoods::quantity]);
        Grid::of(*this).select(0);
        if (!listed_.empty())
            Grid::of(*this).goTo(ticked);
    }

    // An empty condition adds no restriction to the query, which then spans the warehouses.
    Condition inWarehouse() const { return everyWarehouse_ ? Condition() : bgoods::stno == arguments.key; }

    void tickAll(int tick) {
        for (Row& row : listed_)
            row.set(ticked, tick);
        Grid::of(*this).select(0);
    }

    void accept() override {
        // A row needs both a tick and a quantity other than zero: ticked with 0 is left out, and
        // so is 12.5 without a tick.
        WorkTable chosen({bgoods::goodno, bgoods::lotno, bgoods::stno, common::tradeqty});
        for (const Row& row : listed_)
            if (row[ticked] != 0 && row[taken] != 0)
                chosen.append()
                    .set(bgoods::goodno, row[bgoods::goodno])
                    .set(bgoods::lotno, row[bgoods::lotno])
                    .set(bgoods::stno, row[bgoods::stno])
                    .set(common::tradeqty, row[taken]);
        // Without a chosen row the dialog ends as cancelled, so a caller need not tell an empty
        // choice from a closed window.
        chosen.empty() ? cancel() : finish({.rows = chosen});
    }

    const bool everyWarehouse_;
    // The table has its full set of columns from the start, since the constructor binds the grid
    // to it before anything has been listed.
    WorkTable listed_ = WorkTable(Shape::of(bgoods::table)).widened({ticked, taken});
};

} // namespace

std::unique_ptr<Form> LotBatch::make(FormContext context) const {
    return std::make_unique<LotBatchForm>(std::move(context), *this);
}

Command lotBatchButton(DocumentForm& form, const char* picker, const ColumnDef& warehouse, LineLot lot,
                       std::function<void(Row&)> complete) {
    // The command runs long after this function returns, so all but the form is captured by value.
    // The form must outlive its button, and so must the text behind the picker's name, of which
    // only the pointer is copied.
    const auto bring = [&form, picker, warehouse, lot, complete] {
        requireEditing(form);
        if (chooseLotOfCurrentLine(form, lot))
            return;
        // The warehouse is looked up by column name in the header, so one button serves documents
        // whose warehouse columns differ.
        const auto chosen = form.ask(picker, {.key = form.header().value(warehouse.name).toText()});
        if (!chosen || chosen->rows.empty())
            return;
        bringIn(form, chosen->rows, {.complete = withUnits(form, complete)});
    };
    return button("代批號", bring)
        .named(picker)
        .hotKey('L')
        .tip("提供整批批號之資料代入")
        .whileEditing()
        .needsForm(picker);
}

} // namespace qnvex::stockdocs
