#pragma once

#include "platform/store/work_table.h"
#include "platform/values/error.h"

#include <chrono>

class QObject;

namespace qnvex {

/// A script that does not compile, throws, or runs away. The message names file and line.
class ScriptError : public Error {
public:
    ScriptError(const QString& fileName, int line, const QString& reason);

    int line() const { return line_; }
    const QString& reason() const { return reason_; }

private:
    int line_;
    QString reason_;
};

/// One JavaScript world for a site's scripts. It sees only what is bound, and its variables last from run to run.
///
/// A name may be dotted ("ooKey.fgetkey1.caption"); the objects on the way are made. Dates cross as JavaScript dates,
/// the empty date as null, and numbers with 15 significant digits.
class Script {
public:
    using Arguments = std::vector<Value>;
    using Function = std::function<Value(const Arguments&)>;

    /// A run is stopped once it has computed for `patience`. Time inside bound functions, such as boxes, is free.
    explicit Script(std::chrono::milliseconds patience = std::chrono::seconds(15));
    ~Script();

    void bind(const QString& name, const Value& value);
    void bindList(const QString& name, const std::vector<Value>& values);
    /// An Error that the function throws reaches the script as an exception.
    void bindFunction(const QString& name, Function function);
    /// Without a setter, assigning to the property is an error.
    void bindProperty(const QString& name, std::function<Value()> getter,
                      std::function<void(const Value&)> setter = {});
    /// The object's Qt properties and slots. The script never deletes it.
    void bindObject(const QString& name, QObject* object);
    /// A copy of the rows, as an array of objects with a member per column.
    void bindRows(const QString& name, const WorkTable& rows);

    /// Null when the script has no such variable.
    Value value(const QString& name) const;
    /// An array of objects as the script left it, fitted to the columns of `shape`.
    WorkTable rows(const QString& name, const ShapePtr& shape) const;

    /// Gives the value of the last statement. A bound function may run further source. Throws ScriptError.
    Value run(const QString& source, const QString& fileName = {});
    /// Compiles without running; nothing when the source is sound.
    static std::optional<ScriptError> check(const QString& source, const QString& fileName = {});

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

/// The argument at `index`, or null when the script passed fewer.
inline Value argument(const Script::Arguments& arguments, size_t index) {
    return index < arguments.size() ? arguments[index] : Value();
}

} // namespace qnvex
