#pragma once

#include "platform/script/script.h"
#include "platform/store/store.h"

namespace qnvex {

/// Throws an Error for an unknown name.
const TableDef& tableNamed(const QString& name);

struct NamedFunction {
    const char* name;
    Script::Function call;
};

/// The look-ups for scripts and layouts, which name tables and columns as text:
///
///     getfldname(key, table, keyColumn, result), also called getname
///     get2fldname(key1, key2, table, keyColumn1, keyColumn2, result), and get3fldname likewise
///     getname2 and getname3: as get2fldname, but "" and 0 when nothing is found
///     getbfldname(key, table, keyColumn, result, type, rowLimit): the results of several rows, joined by commas
///
/// A result may add and subtract columns: "tamount-moneypay". An unknown name throws an Error.
std::vector<NamedFunction> lookUpFunctions(Store& store, DateStyle dateStyle);

} // namespace qnvex
