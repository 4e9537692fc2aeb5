/*
 * Lets the person tick rows in a list that can be narrowed and read by pages. Ticks live in a set
 * of codes apart from the rows on show: ticking updates the set, and newly shown rows get their
 * ticks from it. A change to a filter or the keyword rebuilds the condition and reads the list
 * again from the top. OK reads the ticked codes once more from the unnarrowed source and hands
 * back those whole rows.
 */
#include "framework/kinds/multi_picker.h"

#include "framework/controls/criteria_fields.h"
#include "framework/controls/field_rules.h"
#include "framework/grid/grid.h"
#include "framework/grid/pages.h"

#include <set>

namespace qnvex {
namespace {

constexpr auto ticked = logicalColumn("ticked");
constexpr auto keyword = textColumn("keyword", 20);

class MultiPickerForm : public Dialog {
public:
    // all_ is built from picker_, and shown_ from both, so the members must stay declared in that
    // order.
    MultiPickerForm(FormContext context, MultiPicker declared)
        : Dialog(std::move(context), declared.caption), picker_(std::move(declared)),
          all_(inOrder(picker_.source.query(session))), shown_(listed().shape()) {
        Items filters;
        for (Field filter : picker_.filters)
            filters.push_back(std::move(filter).onChange([this] { narrow(); }));
        filters.push_back(field(keyword, "關鍵字").named("getkey1").onChange([this] { narrow(); }));

        std::vector<Field> columns = {check(ticked, "選取").onChange([this](Entry& at) { remember(at.row); })};
        for (Field column : picker_.columns)
            columns.push_back(std::move(column).readOnly());

        // Above the list, so that the row of OK and Cancel fits a small screen too.
        const bool paged = picker_.pageSize > 0;
        Items ticking{
            button("全選", [this] { tickAll(true); }).named("allbtn").hotKey('A'),
            button("全不選", [this] { tickAll(false); }).named("nonebtn").hotKey(paged ? 'C' : 'N'),
            computed(integerColumn("chosen"), "已選", [this](Entry&) { return int(chosen_.size()); }),
        };
        Items above{flow(3, filters), beside(ticking)};
        if (paged)
            above.push_back(beside({
                button(Icon::previous, "上一頁", [this] { toPage(false); }).named("cmdpageup").hotKey('U'),
                button(Icon::next, "下一頁", [this] { toPage(true); }).named("cmdpagedown").hotKey('N'),
                gap(),
            }));
        above.push_back(label("空白鍵或 Enter 選取,F3 確定"));
        above.push_back(grid(shown_, {.columns = columns,
                                      .use = GridSpec::Use::cells,
                                      .shownLines = paged ? std::min(picker_.pageSize, 14) : 14,
                                      .onChoose = [this](Entry& at) { toggle(at.row); },
                                      .onSeek = [this](const QString& typed) { seek(typed); }}));
        arrange(stack(above));
    }

private:
    const ColumnDef& code() const { return picker_.columns.front().column; }

    /// A source's own order, or else that of the codes.
    Query inOrder(const Query& rows) const { return rows.order().empty() ? rows.orderBy({code()}) : rows; }

    QString codeOf(const Row& row) const { return row.value(code().name).toText(); }

    /// Only what the grid shows is read for the list.
    Query listed() const {
        // The tick is selected as a constant false, so that the fetched rows have the column,
        // ready for show to fill.
        std::vector<Selected> columns{{ticked, false}};
        for (const Field& column : picker_.columns)
            columns.push_back(column.column);
        return all_.select(columns);
    }

    void opened() override {
        narrow();
        moveTo(Grid::of(*this));
    }

    void narrow() {
        const Criteria criteria = criteriaOf(*this);
        // Starts at never so that the keyword matches can be added up with "or"; the filters then
        // cut that down with "and". With text columns code and name, the result is (code contains
        // or name contains) and filter equals. At least one column must be a text, or nothing
        // matches.
        wanted_ = Condition::never();
        for (const Field& column : picker_.columns)
            if (column.column.kind == Kind::text)
                wanted_ |= criteria.contains(keyword, column.column);
        for (const Field& filter : picker_.filters)
            wanted_ &= criteria.equals(filter.column);
        if (picker_.pageSize > 0) {
            // A page does not exceed the lines on the screen: a size of 20 with 12 lines showing
            // reads 12 rows at a time.
            pages_.emplace(Paged{listed().where(wanted_)}, std::min(picker_.pageSize, Grid::of(*this).linesShown()));
            show(pages_->first(store));
        } else
            show(store.fetch(listed().where(wanted_)));
    }

    /// Stays on the page when there is none that way.
    void toPage(bool forward) {
        if (!pages_)
            return;
        if (const auto page = forward ? pages_->next(store) : pages_->previous(store)) {
            show(*page);
            refresh();
        }
    }

    void show(WorkTable rows) {
        shown_ = std::move(rows);
        // Fetched rows come unticked; this restores the ticks made on earlier pages or under other
        // filters.
        for (Row& row : shown_)
            row.set(ticked, chosen_.contains(codeOf(row)));
        Grid::of(*this).select(0);
    }

    void seek(const QString& typed) {
        if (const auto value = fields::sought(field(code()), *this, typed))
            Grid::of(*this).seek(code().name, *value);
    }

    void remember(const Row& row) {
        if (row[ticked])
            chosen_.insert(codeOf(row));
        else
            chosen_.erase(codeOf(row));
    }

    // On an empty list the row is set to unticked whatever it held, so no code is chosen.
    void toggle(Row& row) { remember(row.set(ticked, !row[ticked] && !shown_.empty())); }

    /// Of a list read by pages, every row that it holds.
    void tickAll(bool on) {
        for (Row& row : shown_)
            remember(row.set(ticked, on));
        // The loop above reaches just the page on show, so the other pages are covered by a query
        // with the same condition. Codes outside the narrowed list keep their ticks.
        if (picker_.pageSize > 0)
            store.forEach(all_.select({code()}).where(wanted_), [&](const Row& row) {
                if (on)
                    chosen_.insert(codeOf(row));
                else
                    chosen_.erase(codeOf(row));
            });
    }

    void accept() override {
        if (chosen_.empty())
            return cancel();
        // Searches all_ and not the narrowed list, so rows ticked under an earlier filter are
        // included. Key and rows come from this same read, and a code no longer stored is missing
        // from both.
        Choice choice{.rows = store.fetch(all_.where(oneOf(code(), QStringList(chosen_.begin(), chosen_.end()))))};
        for (const Row& row : choice.rows)
            choice.key += u',' + row.value(code().name).toText().trimmed();
        finish(std::move(choice));
    }

    const MultiPicker picker_;
    const Query all_;
    WorkTable shown_;
    Condition wanted_;
    std::optional<Pages> pages_;
    /// By code, since a list of distinct values has no rows of its own.
    std::set<QString> chosen_;
};

} // namespace

std::unique_ptr<Form> MultiPicker::make(FormContext context) const {
    return std::make_unique<MultiPickerForm>(std::move(context), *this);
}

} // namespace qnvex
