/*
 * Collects the names that a layout reads by walking the expressions of its cells. One finder
 * gathers them all in a set, so a name used many times comes out once.
 */
#include "platform/report/layout/names.h"

#include "platform/report/expression/scope.h"

namespace qnvex::report {
namespace {

// Keeps a reference to the caller's function, so it must not outlive it.
struct NameFinder {
    const std::function<const TableDef*(const QString&)>& findTable;
    std::set<QString> found;

    void add(const Expression& expression) {
        using enum Expression::Form;
        if (expression.form == name)
            found.insert(expression.name);
        // A look-up without arguments matches by the key column of its table, which the expression
        // does not name, so the table is asked for it. Without a function or a table nothing is
        // added.
        if (expression.form == lookUp && expression.arguments.empty())
            if (const TableDef* table = findTable ? findTable(expression.name) : nullptr)
                found.insert(keyColumnOf(*table).toLower());
        for (const Expression& argument : expression.arguments)
            add(argument);
    }

    void add(const std::optional<Expression>& expression) {
        if (expression)
            add(*expression);
    }

    // Each part of a cell that holds an expression must be visited here, or the names that only it
    // reads are missed.
    void add(const Cells& cells) {
        for (const Cell& cell : cells) {
            add(cell.caption);
            add(cell.value);
            add(cell.mask.decimals);
            add(cell.when);
            add(cell.total);
            add(cell.once);
        }
    }
};

} // namespace

// The lists are named one by one, so a new one in Layout is not searched until it is added here.
std::set<QString> namesRead(const Layout& layout, const std::function<const TableDef*(const QString&)>& findTable) {
    NameFinder finder{findTable, {}};
    for (const Cells* cells :
         {&layout.fields,      &layout.where,       &layout.sort,       &layout.per,   &layout.company,
          &layout.contact,     &layout.title,       &layout.subtitle,   &layout.stamp, &layout.header,
          &layout.pageFooter,  &layout.columns,     &layout.details,    &layout.lines, &layout.total,
          &layout.totals,      &layout.footer,      &layout.signatures, &layout.items, &layout.chart.type,
          &layout.chart.label, &layout.chart.values})
        finder.add(*cells);
    for (const GroupLayout& group : layout.groups)
        for (const Cells* cells : {&group.by, &group.when, &group.header, &group.footer})
            finder.add(*cells);
    return std::move(finder.found);
}

} // namespace qnvex::report
