/*
 * Gathers search criteria, looks up matching rows and passes them to a list form for the person to
 * choose from. QueryForm leaves the search to its declaration and can skip the list for a single
 * match. DocumentQueryForm searches a live table and, when asked, a history table by date and
 * partner, unless a document number was typed, which it hands back as the key. oneAtATime prepares
 * criteria fields so that filling one group greys the others.
 */
#include "framework/kinds/query_dialog.h"

#include "framework/kinds/picker.h"
#include "framework/refusals.h"
#include "schema/catalogue.h"

namespace qnvex {
namespace {

class QueryForm : public Dialog {
public:
    QueryForm(FormContext context, QueryDialog declared)
        : Dialog(std::move(context), declared.caption), query_(std::move(declared)) {
        arrange(query_.criteria);
    }

private:
    void accept() override {
        const Criteria criteria = criteriaOf(*this);
        const WorkTable found = query_.find(session, criteria);
        std::optional<Choice> chosen;
        // One match is handed back at once if the declaration takes it; otherwise even a single
        // row goes to the list. When nothing is found, or the list is closed without a choice,
        // chosen stays empty and the dialog cancels.
        if (found.size() == 1 && query_.takesSingle(criteria))
            chosen = choiceOf(found[0], query_.key);
        else if (!found.empty())
            chosen = ask(listName(criteria), {.rows = found});
        else if (!query_.whenEmpty.isEmpty())
            prompter.show({query_.emptyBox, query_.whenEmpty});
        chosen ? finish(*chosen) : cancel();
    }

    QString listName(const Criteria& criteria) const {
        const auto* fixed = std::get_if<const char*>(&query_.list);
        // The variant holds either a fixed name or a function that picks one from the criteria.
        return fixed ? QString(*fixed) : std::get<1>(query_.list)(criteria);
    }

    QueryDialog query_;
};

class DocumentQueryForm : public Dialog {
public:
    DocumentQueryForm(FormContext context, DocumentQuery declared)
        : Dialog(std::move(context), declared.caption), query_(std::move(declared)) {
        const auto withoutNumber = [this] { return typedNumber().isEmpty(); };
        Field number =
            Field(query_.number).onTyping(true).acceptsUnknown(query_.history != nullptr || query_.takesUnknown);
        std::vector<Items> lines{{std::move(number).onLeave([this] { showTypedDocument(); })},
                                 {range(Field(query_.date).enabledIf(withoutNumber), Prefill::today)}};
        if (query_.partner)
            lines.push_back({withQueryButton(Field(*query_.partner).onTyping(true).enabledIf(withoutNumber),
                                             query_.partner->reference->queryDialog, query_.partnerTip)});
        lines.insert(lines.end(), query_.further.begin(), query_.further.end());
        if (query_.history)
            lines.push_back({historyBox()});
        arrange(rows(lines));
    }

private:
    QString typedNumber() const { return entries().value(query_.number.column.name).toText(); }
    bool searchesHistory() { return query_.history && get(withHistory); }
    const TableDef& liveTable() const { return tableOf(query_.number.column); }
    // Both tables are read under the number column's table name, so that one condition written for
    // the live columns serves history as well.
    Query documentsOf(const TableDef& table) const { return from(table, query_.number.column.table); }

    void showTypedDocument() {
        if (typedNumber().isEmpty())
            return;
        const Condition isTyped = query_.number.column == typedNumber();
        const auto live = store.first(documentsOf(liveTable()).where(isTyped));
        // History is looked at when the live table lacks the number and the history box is ticked.
        if (!live && !(searchesHistory() && store.any(documentsOf(*query_.history).where(isTyped)))) {
            if (!query_.takesUnknown)
                throw Refusal("此編號不存在檔內", BoxKind::information);
            prompter.show({BoxKind::information, refusals::notOnFile});
        }
        // A number that is not in the live table gives an empty row here, so the date range and
        // partner are overwritten with its blank values.
        const Row shown = live.value_or(Row(liveTable()));
        const ColumnDef& date = query_.date.column;
        set(date, shown.value(date.name));
        set(rangeEnd(date), shown.value(date.name));
        if (query_.partner)
            set(query_.partner->column, shown.value(query_.partner->column.name));
    }

    WorkTable find() {
        const Criteria criteria = criteriaOf(*this);
        const ColumnDef& date = query_.date.column;
        Condition wanted = criteria.between(date);
        // A filled beforePartner takes the place of the partner; the two are not combined.
        if (query_.beforePartner && criteria.isFilled(*query_.beforePartner))
            wanted &= criteria.equals(*query_.beforePartner);
        else if (query_.partner)
            wanted &= criteria.equals(query_.partner->column);
        const std::vector<SortKey> byDate{date, query_.number.column};
        const auto fetch = [&](const TableDef& table) {
            const Query plain = documentsOf(table).where(wanted).orderBy(byDate);
            return store.fetch(query_.widen ? query_.widen(session, criteria, plain) : plain);
        };
        WorkTable found = fetch(liveTable()).widened({withHistory});
        if (searchesHistory())
            for (const Row& row : fetch(*query_.history))
                found.append(row).set(withHistory, true);
        // Appending leaves two sorted runs one after the other: live days 3 and 5 followed by
        // history days 1 and 4 must become 1, 3, 4, 5. A live-only result without a declared order
        // keeps the order of its query.
        if (searchesHistory() || !query_.order.empty())
            found.sort(query_.order.empty() ? byDate : query_.order);
        return found;
    }

    void accept() override {
        // Closing the list without a choice still finishes, with an empty Choice, whereas a typed
        // number is returned as a key without rows.
        finish(typedNumber().isEmpty() ? ask(query_.list, {.rows = find()}).value_or(Choice()) : Choice{typedNumber()});
    }

    DocumentQuery query_;
};

} // namespace

std::unique_ptr<Form> QueryDialog::make(FormContext context) const {
    return std::make_unique<QueryForm>(std::move(context), *this);
}

std::unique_ptr<Form> DocumentQuery::make(FormContext context) const {
    return std::make_unique<DocumentQueryForm>(std::move(context), *this);
}

Field historyMark() {
    return computed(textColumn("marked", 1), "註", [](Entry& at) { return at.row[withHistory] ? "*" : ""; });
}

std::vector<Field> oneAtATime(std::vector<Field> fields) {
    std::vector<std::vector<Field>> groups;
    for (Field& field : fields)
        groups.push_back({std::move(field)});
    return oneAtATime(std::move(groups));
}

std::vector<Field> oneAtATime(std::vector<std::vector<Field>> groups) {
    std::vector<Name> names;
    for (const auto& group : groups)
        for (const Field& field : group)
            names.push_back(field.column.name);
    std::vector<Field> fields;
    for (auto& group : groups) {
        std::vector<Name> own;
        for (const Field& field : group)
            own.push_back(field.column.name);
        for (Field& field : group) {
            // Names are captured by copy, as the handler outlives this function. With groups {a,
            // b} and {c}, filling a leaves a and b open and greys c; clearing both opens all three
            // again. A name that the row lacks counts as unfilled.
            const auto isFree = [names, own](Entry& at) {
                const auto isFilled = [&](const Name& name) {
                    return at.row.has(name) && !at.row.value(name).isBlank();
                };
                return std::ranges::any_of(own, isFilled) || std::ranges::none_of(names, isFilled);
            };
            fields.push_back(std::move(field).onTyping(true).enabledIf(isFree));
        }
    }
    return fields;
}

} // namespace qnvex
