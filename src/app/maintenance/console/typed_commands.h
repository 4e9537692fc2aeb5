#pragma once

#include "core/session/session.h"
#include "platform/script/script.h"

namespace qnvex::app {

/// Lines of JavaScript that a service person types; variables last from line to line. Besides the procedure library
/// they reach the header repairs, backup7() and backupcld(), and
///
///     sql(statement, values...)         the number of rows changed or found; the rows are in `csResult`
///     setmark(string, position, text)   changes characters of a settings string and saves them
class TypedCommands {
public:
    explicit TypedCommands(Session& session);

    /// The command finds `table` in the variable of that name. Throws Error.
    void run(const QString& command, const QString& table = {});
    /// After a backup.
    bool endsProgram() const { return endsProgram_; }

private:
    void bindStore();
    void bindRepairs();
    void bindByteOrders();

    Session& session_;
    Script script_;
    bool endsProgram_ = false;
};

/// Mends the type byte and the record count of a DBF file, which is asked for when `path` is empty. Returns the number
/// of repairs; -1 when no file was chosen, -2 when it cannot be opened.
int fixTable(Session& session, QString path, bool keepsCopy, bool showsMessages);

} // namespace qnvex::app
