/*
 * Lets the clerk pick rows out of a table. The rows come in with the form's arguments and gain a
 * tick column; the grid and the two buttons work on that one table, and accepting hands back the
 * rows whose tick is not zero.
 */
#include "trade/dialogs/dialogs.h"

namespace qnvex::trade {
namespace {

constexpr auto ticked = integerColumn("chktype");

class TickListForm : public Dialog {
public:
    // Without rows in the arguments the dialog opens on an empty table.
    TickListForm(FormContext context, const TickList& list)
        : Dialog(std::move(context), list.caption), rows_(arguments.rows.value_or(WorkTable()).widened({ticked})) {
        std::vector<Field> columns{check(ticked, "選取")};
        // Taken by value, since the list is const and must keep its own fields as they are.
        for (Field column : list.columns)
            columns.push_back(std::move(column).readOnly());
        extraButtons = {button("全選", [this] { tickAll(1); }).hotKey('A'),
                        button("全不選", [this] { tickAll(0); }).hotKey('N'), label("空白鍵選取,F3 確定")};
        arrange(grid(rows_, {.columns = columns, .use = GridSpec::Use::cells, .shownLines = 14}));
    }

private:
    void tickAll(int mark) {
        for (Row& row : rows_)
            row.set(ticked, mark);
    }

    void accept() override {
        // With nothing ticked this still finishes, with an empty table.
        finish({.rows = rows_.filtered([](const Row& row) { return row[ticked] != 0; })});
    }

    WorkTable rows_;
};

} // namespace

std::unique_ptr<Form> TickList::make(FormContext context) const {
    return std::make_unique<TickListForm>(std::move(context), *this);
}

} // namespace qnvex::trade
