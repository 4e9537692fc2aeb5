#pragma once

#include "framework/controls/criteria_fields.h"
#include "framework/kinds/dialog.h"

namespace qnvex {

/// Criteria, and then a pick list of what they find. It hands back what the list does, and closes whatever happens.
struct QueryDialog {
    QString caption;
    Item criteria;
    /// May throw a Refusal, which keeps the dialog open.
    std::function<WorkTable(Session&, const Criteria&)> find;
    ColumnDef key;
    /// The Picker that lists the rows, or a rule that names it.
    std::variant<const char*, std::function<QString(const Criteria&)>> list;
    /// Whether a single match is taken without showing the list.
    std::function<bool(const Criteria&)> takesSingle = [](const Criteria&) { return true; };
    /// Shown when nothing matches; silent when empty.
    QString whenEmpty = {};
    BoxKind emptyBox = BoxKind::information;

    std::unique_ptr<Form> make(FormContext context) const;
};

/// The usual search for a document: a typed number is handed back as it is; otherwise dates and a partner give a list.
/// A list that is closed without a choice hands back the blank key.
struct DocumentQuery {
    QString caption;
    Field number;
    Field date;
    std::optional<Field> partner = {};
    /// Of the button that opens the partner's query dialog.
    QString partnerTip = {};
    /// Lines below the partner's: its name, and criteria for `widen`.
    std::vector<Items> further = {};
    /// A criterion of `further` that, when given, selects in place of the partner.
    std::optional<ColumnDef> beforePartner = {};
    const char* list = nullptr;
    /// Adds to the query of the document's table what the list shows besides, and any further condition.
    std::function<Query(Session&, const Criteria&, const Query&)> widen = {};
    /// Searched too when the history box is ticked. Its rows come back with `withHistory` set.
    const TableDef* history = nullptr;
    /// Of the list, with the carried-forward documents or without; by date and number when empty.
    std::vector<SortKey> order = {};
    /// A typed number that is not on file is said so and still handed back, for the caller to show its first document.
    bool takesUnknown = false;

    std::unique_ptr<Form> make(FormContext context) const;
};

/// The column of a DocumentQuery's list that stars the carried-forward documents.
Field historyMark();

/// Typing into one of these fields closes the others, until it is emptied again.
std::vector<Field> oneAtATime(std::vector<Field> fields);
/// The same, where the fields of one group stay open together.
std::vector<Field> oneAtATime(std::vector<std::vector<Field>> groups);

} // namespace qnvex
