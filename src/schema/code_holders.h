#pragma once

// Which column of which table holds a customer's, a supplier's, a goods item's or a warehouse's code. A column holds
// one by its name, wherever it stands, so that a table added later is known as soon as it is declared; the few
// columns whose name says otherwise than they hold are listed here with the reason, and nowhere else.

#include "schema/catalogue.h"

namespace qnvex {

enum class CodeKind { customer, supplier, goods, warehouse };

/// What a kind of code is called and where its own record is.
struct CodeMaster {
    CodeKind kind;
    QString caption; // "客戶"
    const TableDef* table;
    const ColumnDef* code;
    const ColumnDef* name;
};

const CodeMaster& masterOf(CodeKind kind);
std::span<const CodeMaster> codeMasters();

/// A column of a stored table that holds codes of a kind. The master's own code column is among them.
struct CodeHolder {
    const TableDef* table;
    const ColumnDef* column;
};

/// Every such column of every database, in the order of the databases and their tables.
const std::vector<CodeHolder>& holdersOf(CodeKind kind);

/// A column that a kind's name would take for a holder and that holds something else, and why.
struct NotAHolder {
    Name table, column;
    const char* why;
};
std::span<const NotAHolder> notHolders(CodeKind kind);

/// The endings by which a column's name, without the number of a run, tells a holder of the kind ("ctmno" of
/// `rctmno1`), for what checks the map.
std::span<const std::string_view> stemsOf(CodeKind kind);

} // namespace qnvex
