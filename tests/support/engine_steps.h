#pragma once

#include <QtGlobal>
#include <functional>
#include <sqlite3.h>

namespace qnvex {

/// The steps that the file's engine takes for what `work` asks of it, all statements together: a count that grows
/// with the rows that the engine reads and seeks, whatever the machine's speed.
inline qint64 engineSteps(sqlite3* engine, const std::function<void()>& work) {
    qint64 steps = 0;
    const auto add = [](unsigned, void* steps, void* statement, void*) {
        *static_cast<qint64*>(steps) +=
            sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_VM_STEP, true);
        return 0;
    };
    sqlite3_trace_v2(engine, SQLITE_TRACE_PROFILE, add, &steps);
    work();
    sqlite3_trace_v2(engine, 0, nullptr, nullptr);
    return steps;
}

} // namespace qnvex
