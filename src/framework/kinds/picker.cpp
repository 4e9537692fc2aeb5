#include "framework/kinds/picker.h"

#include "framework/controls/field_rules.h"
#include "framework/grid/pages.h"

namespace qnvex {
namespace {

constexpr int pageSize = 100;

/// The rows of a list: the caller's, pages of a query that grow as they are scrolled, or one page of it at a time.
class ListedRows {
public:
    using Listed = std::function<Query()>;

    ListedRows(Form& form, const Listed& query, int onePage = 0)
        : form_(form), given_(form.arguments.rows.value_or(WorkTable())), onePage_(onePage) {
        if (query && onePage > 0)
            query_ = query;
        else if (query)
            paged_.emplace(form.store, query);
        requery();
    }

    void requery() {
        if (paged_)
            paged_->requery(pageSize);
        if (query_) {
            // As many as the list shows whole, once it is on the screen.
            const int lines = form_.control("xbrowse1") ? Grid::of(form_).linesShown() : onePage_;
            pages_.emplace(Paged{query_()}, std::min(lines, onePage_));
            show(pages_->first(form_.store));
        }
    }

    bool byPage() const { return bool(query_); }

    /// Stays on the page when there is none that way.
    void toPage(bool forward) {
        if (!pages_)
            return;
        if (const auto page = forward ? pages_->next(form_.store) : pages_->previous(form_.store))
            show(*page);
    }

    Item grid(std::vector<Field> columns, Handler onChoose, GridSpec extra = {}) {
        extra.columns = std::move(columns);
        extra.use = GridSpec::Use::list;
        extra.shownLines = onePage_ > 0 ? std::min(onePage_, 14) : 14;
        extra.onChoose = std::move(onChoose);
        const Item list = qnvex::grid(paged_ ? gridRows(*paged_) : gridRows(given_), std::move(extra));
        if (!query_)
            return list;
        return stack(
            {beside({button(Icon::previous, "上一頁", [this] { toPage(false); }).named("cmdpageup").hotKey('U'),
                     button(Icon::next, "下一頁", [this] { toPage(true); }).named("cmdpagedown").hotKey('N'), gap()}),
             list});
    }

private:
    void show(const WorkTable& page) {
        given_ = page;
        form_.refresh();
        if (form_.control("xbrowse1"))
            Grid::of(form_).select(0);
    }

    Form& form_;
    WorkTable given_;
    std::optional<Cursor> paged_;
    int onePage_ = 0;
    Listed query_;
    std::optional<Pages> pages_;
};

class PickerForm : public Dialog {
public:
    PickerForm(FormContext context, const Picker& picker)
        : Dialog(std::move(context), picker.caption), key_(picker.returns.value_or(picker.columns.front().column)),
          sorted_(picker.columns.front().column), answers_(picker.answers),
          rows_(*this, query(picker), picker.pageSize) {
        if (picker.source.isSet())
            if (const auto order = picker.source.query(session, arguments.key, arguments.record).order();
                !order.empty())
                sorted_ = order.front().column;
        extraButtons = picker.buttons;
        arrange(rows_.grid(
            picker.columns, [this] { accept(); },
            {.onLineEntered = [this] { pastEnd_ = false; },
             .onSeek = [this, paged = picker.source.isSet()](const QString& typed) { seek(typed, paged); }}));
        setFocusKey(Qt::Key_F7, "okbtn");
        setFocusKey(Qt::Key_F8, "cancelbtn");
    }

private:
    ListedRows::Listed query(const Picker& picker) {
        switches["pkeyvalue"] = arguments.key;
        if (!picker.source.isSet())
            return {};
        return [this, source = picker.source, first = picker.columns.front().column] {
            const QString start = switches["pkeyvalue"].toText();
            const Query rows = source.query(session, start, arguments.record);
            return rows.order().empty() ? rows.where(first >= first.fit(start)).orderBy({first}) : rows;
        };
    }

    /// The site script may have chosen another start; a page is read again to what the list shows.
    void opened() override {
        if (switches["pkeyvalue"] != arguments.key || rows_.byPage())
            rows_.requery();
    }

    /// A list from a start key starts again at what was typed; in any list the cursor goes to the first line that
    /// does not sort before it.
    void seek(const QString& typed, bool paged) {
        const auto value = fields::sought(field(sorted_), *this, typed);
        if (!value)
            return;
        if (paged) {
            switches["pkeyvalue"] = value->toText();
            rows_.requery();
        }
        // Typed beyond the last line, OK chooses none until the clerk moves to a line.
        pastEnd_ = !Grid::of(*this).seek(sorted_.name, *value);
    }

    /// On an empty list it hands back the blank key.
    void accept() override {
        Grid& list = Grid::of(*this);
        if (pastEnd_)
            return cancel();
        if (list.size() == 0)
            return finish(Choice());
        const Choice chosen = choiceOf(list.line(), key_);
        finish(answers_ ? answers_(session, chosen) : chosen);
    }

    ColumnDef key_;
    ColumnDef sorted_;
    std::function<Choice(Session&, Choice)> answers_;
    ListedRows rows_;
    bool pastEnd_ = false;
};

class ListingForm : public Form {
public:
    ListingForm(FormContext context, const Listing& listing)
        : Form(std::move(context), listing.caption),
          rows_(*this, listing.source.isSet()
                           ? [rows = listing.source.query(session, arguments.key, arguments.record)] { return rows; }
                           : ListedRows::Listed()) {
        const auto close = [this] { cancel(); };
        arrange(stack({rows_.grid(listing.columns, close), beside({gap(), closeButton(close)})}));
    }

private:
    ListedRows rows_;
};

} // namespace

std::unique_ptr<Form> Picker::make(FormContext context) const {
    return std::make_unique<PickerForm>(std::move(context), *this);
}

std::unique_ptr<Form> Listing::make(FormContext context) const {
    return std::make_unique<ListingForm>(std::move(context), *this);
}

Choice choiceOf(const Row& row, const ColumnDef& key) {
    return {row.value(key.name).toText(), {row.shape(), {row}}};
}

} // namespace qnvex
