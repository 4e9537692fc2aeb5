#include "framework/kinds/picker.h"

namespace qnvex {
namespace {

constexpr int pageSize = 100;

/// The rows of a list: the caller's, or pages of a query.
class ListedRows {
public:
    using Listed = std::function<Query()>;

    ListedRows(Form& form, const Listed& query) : given_(form.arguments.rows.value_or(WorkTable())) {
        if (query)
            paged_.emplace(form.store, query);
        requery();
    }

    void requery() {
        if (paged_)
            paged_->requery(pageSize);
    }

    Item grid(std::vector<Field> columns, Handler onChoose) {
        return qnvex::grid(
            paged_ ? gridRows(*paged_) : gridRows(given_),
            {.columns = std::move(columns), .use = GridSpec::Use::list, .shownLines = 14, .onChoose = onChoose});
    }

private:
    WorkTable given_;
    std::optional<Cursor> paged_;
};

class PickerForm : public Dialog {
public:
    PickerForm(FormContext context, const Picker& picker)
        : Dialog(std::move(context), picker.caption), key_(picker.returns.value_or(picker.columns.front().column)),
          rows_(*this, query(picker)) {
        extraButtons = picker.buttons;
        arrange(rows_.grid(picker.columns, [this] { accept(); }));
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

    /// The site script may have chosen another start.
    void opened() override {
        if (switches["pkeyvalue"] != arguments.key)
            rows_.requery();
    }

    /// On an empty list it hands back the blank key.
    void accept() override {
        Grid& list = Grid::of(*this);
        finish(list.size() == 0 ? Choice() : choiceOf(list.line(), key_));
    }

    ColumnDef key_;
    ListedRows rows_;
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
