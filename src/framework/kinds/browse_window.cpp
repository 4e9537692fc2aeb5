/*
 * Shows every record of a source in a dialog, in an order the user picks, with a seek by value.
 * Opening looks up the caller's key, and resort() orders the rows and puts the cursor back on the
 * same record. Typing in the list and the seek field both end in seek(), which works on the sort
 * column.
 */
#include "framework/kinds/browse_window.h"

#include "framework/controls/field_rules.h"
#include "framework/grid/grid.h"
#include "framework/grid/keyed_rows.h"
#include "framework/kinds/picker.h"

namespace qnvex {
namespace {

constexpr auto sortNumber = integerColumn("sort");
constexpr auto sought = textColumn("seek", 60);
const QColor sortedColumn(0xdc, 0xff, 0xdc);

class BrowseForm : public Dialog {
public:
    // The window needs at least one column, as the first is the key handed back. query_ is
    // declared before rows_, which is built from it.
    BrowseForm(FormContext context, const BrowseWindow& window)
        : Dialog(std::move(context), window.caption), key_(window.columns.front().column), sorts_(window.sorts),
          query_(window.source.query(session)), rows_(std::make_shared<KeyedRows>(store, query_)) {
        // Computed and memo columns are left out of the default orders.
        if (sorts_.empty())
            for (const Field& column : window.columns)
                if (!column.computation && column.column.kind != Kind::memo)
                    sorts_.push_back({QString(column.caption).remove(u' '), column.column});
        Options captions;
        // Each option's value is its index in sorts_, which sortColumn() relies on.
        for (const auto& sort : sorts_)
            captions.push_back({int(captions.size()), sort.caption});

        arrange(stack({
            grid(rows_, {.columns = window.columns,
                         .use = GridSpec::Use::list,
                         .shownLines = 16,
                         .tintsCurrentLine = false,
                         .onLineEntered = [this] { pastEnd_ = false; },
                         .onChoose = [this] { accept(); },
                         .onSeek =
                             [this](const QString& typed) {
                                 set(sought, typed);
                                 // The text is set first, but the list moves only if
                                 // fields::sought() agrees.
                                 if (fields::sought(field(sortColumn()), *this, typed))
                                     seek();
                             }}),
            beside({dropDown(sortNumber, "排序欄位", captions).onChange([this] { resort(list().line().id()); }),
                    field(sought, "速        查").named("getkey1").onChange([this] { seek(); }), label("F7 速查")}),
        }));
    }

private:
    Grid& list() { return Grid::of(*this); }
    const ColumnDef& sortColumn() { return sorts_[get(sortNumber)].column; }

    void opened() override {
        const auto shown = store.first(query_.select({key_}).where(key_ == key_.fit(arguments.key)));
        // With no such record the id is 0, for which indexOf() gives the first line unless a row
        // has that id.
        resort(shown ? shown->id() : 0);
    }

    // The caller reads the id before the rows are reordered; afterwards the same line may hold
    // another record. Sorting comes before indexOf(), whose places count in the new order.
    void resort(RowId current) {
        rows_->sortBy(sortColumn());
        for (Control* column : list().parts())
            static_cast<GridColumn*>(column)->tint =
                column->answersTo(sortColumn().name.toString()) ? sortedColumn : QColor();
        list().select(rows_->indexOf(current));
    }

    void seek() {
        const QString text = get(sought).trimmed();
        // An empty text goes to the first line. Otherwise the text is parsed as the sort column's
        // field, so that it compares as that column's values do.
        const int found = text.isEmpty() ? 0 : rows_->seek(fields::parse(field(sortColumn()), *this, text));
        list().select(found);
        // The cursor goes to the value that was sought, where the list shows it.
        const QString sorted = sortColumn().name.toString();
        const auto parts = list().parts();
        std::ranges::any_of(parts, [&](const Control* column) { return column->answersTo(sorted); })
            ? list().goTo(found, sorted)
            : moveTo(list());
        // A text beyond the last key reaches no record, and OK then chooses none until the clerk picks a line.
        pastEnd_ = found == list().size();
    }

    // The size is tested first, so that no line is asked of an empty list.
    void accept() override { list().size() == 0 || pastEnd_ ? cancel() : finish(choiceOf(list().line(), key_)); }

    ColumnDef key_;
    std::vector<BrowseWindow::Sort> sorts_;
    Query query_;
    std::shared_ptr<KeyedRows> rows_;
    // Entering a line clears this, so seek() sets it last, after it has moved the cursor.
    bool pastEnd_ = false;
};

} // namespace

std::unique_ptr<Form> BrowseWindow::make(FormContext context) const {
    return std::make_unique<BrowseForm>(std::move(context), *this);
}

} // namespace qnvex
