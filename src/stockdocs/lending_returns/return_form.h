#pragma once

#include "trade/form/document_form.h"
#include "trade/form/line_cells.h"

namespace qnvex::stockdocs {

/// 還貨: a customer brings back goods lent on one lending slip. Each line names the lent line that it returns by its
/// id, and puts its quantity back into the slip's warehouse and the line's lot. The slip has no totals.
class LendingReturnForm : public trade::DocumentForm {
public:
    explicit LendingReturnForm(FormContext context);

private:
    // return_form.cpp: the header.
    Item headerFields();
    void queryCustomer();
    void subtotal() override {}
    void retax() override {}

    // return_lines.cpp: the grid.
    Item lineColumns();
    trade::LineLot lineLot();
    void openLineDetails(Entry& at);

    // return_commands.cpp: the buttons and bring-ins.
    Item commands();
    void bringOutstanding();
    void bringOnEntry();
    /// A line brought in by goods and quantity returns that quantity, against an outstanding lent line of the same
    /// goods and lot where the lending slip has one that no other line names.
    void matchLentLine(Row& line);
    void onNew() override;
    void onShown() override;

    /// The lending slip whose lines the return holds, brought in or stored, which Enter on its box brings no more.
    QString broughtFrom_;
    /// The lines as they were brought in.
    std::vector<Row> asBrought_;
};

/// The outstanding lines of a lending slip as return lines, in goods order: each with its lent and returned quantity,
/// its price, its lot and its id as `bpkno`. Closed lines and those with nothing out are left out.
WorkTable outstandingLines(Store& store, const QString& lending);

void registerLendingReturnForm(FormRegistry& forms);
void registerLendingReturnDialogs(FormRegistry& forms);
void registerLendingReturnReport(FormRegistry& forms);

} // namespace qnvex::stockdocs
