#include "framework/kinds/query_dialog.h"

#include "framework/kinds/picker.h"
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
        return fixed ? QString(*fixed) : std::get<1>(query_.list)(criteria);
    }

    QueryDialog query_;
};

WorkTable findDocuments(const DocumentQuery& declared, Session& session, const Criteria& criteria) {
    const ColumnDef& number = declared.number.column;
    const ColumnDef& date = declared.date.column;
    Condition wanted = criteria.equals(number);
    if (wanted.isAlways())
        wanted = criteria.range(date) && (declared.partner ? criteria.equals(declared.partner->column) : Condition());

    const auto fetch = [&](const TableDef& table) {
        const Query plain = from(table, number.table).where(wanted).orderBy({date, number});
        return session.store.fetch(declared.widen ? declared.widen(session, plain) : plain);
    };
    WorkTable found = fetch(tableOf(number)).widened({withHistory});
    if (declared.history && criteria.history()) {
        for (const Row& row : fetch(*declared.history))
            found.append(row).set(withHistory, true);
        found.sort({date, number});
    }
    return found;
}

} // namespace

std::unique_ptr<Form> QueryDialog::make(FormContext context) const {
    return std::make_unique<QueryForm>(std::move(context), *this);
}

std::unique_ptr<Form> DocumentQuery::make(FormContext context) const {
    const auto withoutNumber = [column = number.column.name](Entry& at) { return at.row.value(column).isBlank(); };
    std::vector<Items> lines{{Field(number).onTyping(true)}, {range(Field(date).enabledIf(withoutNumber), dates)}};
    if (partner)
        lines.push_back({Field(*partner).enabledIf(withoutNumber)});
    if (history)
        lines.push_back({historyBox()});
    return QueryDialog{
        .caption = caption,
        .criteria = rows(lines),
        .find = std::bind_front(findDocuments, *this),
        .key = number.column,
        .list = list,
        .takesSingle = [column = number.column](const Criteria& criteria) { return criteria.isFilled(column); },
        .whenEmpty = whenEmpty,
    }
        .make(std::move(context));
}

std::vector<Field> oneAtATime(std::vector<Field> fields) {
    std::vector<Name> names;
    for (const Field& field : fields)
        names.push_back(field.column.name);
    for (Field& field : fields) {
        const auto isFree = [names, own = field.column.name](Entry& at) {
            const auto isFilled = [&](const Name& name) { return at.row.has(name) && !at.row.value(name).isBlank(); };
            return isFilled(own) || std::ranges::none_of(names, isFilled);
        };
        field = std::move(field).onTyping(true).enabledIf(isFree);
    }
    return fields;
}

} // namespace qnvex
