// The Query that a view stands for.

#include "platform/store/query.h"
#include "platform/values/text.h"

#include <cctype>

namespace qnvex {
namespace {

/// Turns the named parameters in a view's SQL into bound values.
class Binder {
public:
    explicit Binder(const ViewArguments& arguments) : arguments_(arguments) {}

    // Scans once, turning each parameter outside quotes into one "?", so that values and marks
    // keep the same order: `a = :key AND b = ':x'` gives `a = ? AND b = ':x'` with one value. A
    // name used twice is bound twice.
    Sql bind(std::string_view text) {
        Sql sql;
        bool inLiteral = false;
        for (size_t at = 0; at < text.size();) {
            if (inLiteral || text[at] != ':') {
                // A doubled quote within a literal flips this twice, so the scan stays in the
                // literal.
                inLiteral ^= text[at] == '\'';
                sql.text += text[at++];
                continue;
            }
            const size_t start = ++at;
            while (at < text.size() && (std::isalnum(quint8(text[at])) || text[at] == '_' || text[at] == '.'))
                ++at;
            sql.bind(valueOf(text.substr(start, at - start)));
        }
        return sql;
    }

    /// Whether a link to the header was asked for, and there was none or a blank one.
    bool lacksMaster() const { return lacksMaster_; }

private:
    Value valueOf(std::string_view parameter) {
        if (parameter == "key")
            return withoutTrailingBlanks(arguments_.key);
        // Stripped as `key` is, so that both ends of a range come from the same prefix.
        if (parameter == "key_end")
            return prefixEnd(withoutTrailingBlanks(arguments_.key));
        // Without a dot, find() gives npos and npos + 1 is 0: `outp.ctmno` and `ctmno` both give
        // `ctmno`.
        const Name column(parameter.substr(parameter.find('.') + 1));
        Value link = arguments_.master ? arguments_.master->value(column) : Value();
        lacksMaster_ |= link.isBlank();
        return link;
    }

    const ViewArguments& arguments_;
    bool lacksMaster_ = false;
};

Selected selectedOf(const ViewDef::Field& field, Binder& binder) {
    if (field.sql.empty())
        return field.column;
    // Found anywhere in the SQL, this makes the result a precise number; otherwise it is compared
    // as its column is.
    const bool computesExactly = field.sql.find("dec_") != std::string_view::npos;
    return {field.column, Term::computed(Sql{"("} << binder.bind(field.sql) << ")",
                                         computesExactly ? Term::Type::precise : Term(field.column).type())};
}

} // namespace

Query from(const ViewDef& view, const ViewArguments& arguments) {
    Binder binder(arguments);
    Query query = from(*view.table);
    query.writesBack_ = view.writesBack;
    for (const ViewDef::Join& join : view.joins)
        query.sources_.push_back({join.table, join.table->name, Condition(binder.bind(join.on)), join.outer});
    if (!view.fields.empty()) {
        std::vector<Selected> columns;
        for (const ViewDef::Field& field : view.fields)
            columns.push_back(selectedOf(field, binder));
        query = query.select(std::move(columns));
    }
    query.where_ = Condition(binder.bind(view.filter));
    if (view.groupColumn)
        query.where_ &= arguments.groups.admitting(*view.groupColumn, view.groupTest);
    // Asked only once joins, fields and filter are bound, as any of them may name the header. The
    // whole condition is replaced, so no row passes, not even one whose own link is blank too.
    if (binder.lacksMaster())
        query.where_ = Condition::never();
    for (const ViewDef::Order& key : view.order)
        query.order_.emplace_back(key.column, key.descending);
    return query;
}

} // namespace qnvex
