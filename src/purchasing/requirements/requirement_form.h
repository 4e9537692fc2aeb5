#pragma once

#include "trade/form/document_form.h"

namespace qnvex::purchasing {

/// The purchase requirement: what up to five customer orders need through their bills of materials, worked out by
/// the calculation buttons, adjusted by the suppliers' terms and by hand, stored, and turned into purchase orders.
class RequirementForm : public trade::DocumentForm {
public:
    explicit RequirementForm(FormContext context);

private:
    // requirement_form.cpp: the header, the commands and the toolbar.
    Item headerFields();
    Item orderFields();
    Item calculationFields();
    Item supplierFields();
    Item toolButtons();
    Item numberingNotes();
    void calculate(bool perOrder);
    /// Runs a rule on the draft of what is on the screen, and shows what it made of it.
    void onDraft(const std::function<void(trade::Document&)>& rule);
    void convert();
    void onNew() override;
    std::optional<QString> search() override;
    /// A requirement has no totals.
    void subtotal() override {}
    void retax() override {}
    bool goesOn(Mode saved) override;

    // requirement_lines.cpp: the grid and its line commands.
    Item lineColumns();
    Field goodsCell();
    Field supplierCell();
    Field quoteCell(Field declared);
    void numberLine(Row& line);
    void toggleMark(Row& line);
    bool deleteMarked();
    void pickQuote(Row& line);
};

/// With its attachments.
void registerRequirementForm(FormRegistry& forms);
/// Its search, list and picker.
void registerRequirementQueries(FormRegistry& forms);
void registerRequirementPrints(FormRegistry& forms);

} // namespace qnvex::purchasing
