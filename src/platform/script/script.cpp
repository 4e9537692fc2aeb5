/*
 * Runs JavaScript in a QJSEngine and carries values between it and C++. The bind methods place
 * values, objects and functions under dotted names on the global object; a bound function becomes
 * a JavaScript wrapper that reaches C++ through Bridge::call, by its index in the bridge's list. A
 * run evaluates source, converts its result back and turns a failure into a ScriptError. Runs and
 * calls share Bridge::computing: a run sets it, a call clears it, both restore it on leaving, and
 * the outermost run's watchdog counts time by it.
 */
#include "platform/script/script.h"

#include "platform/script/watchdog.h"

#include <QJSEngine>
#include <QScopeGuard>

#include <cmath>
#include <deque>

namespace qnvex {
namespace {

QJSValue toScript(QJSEngine& engine, const Value& value) {
    if (value.is<QString>())
        return value.toText();
    if (value.is<Decimal>())
        return value.toDecimal().toDouble();
    if (value.is<bool>())
        return value.toBool();
    if (value.isBlank())
        return QJSValue::NullValue;
    const DateTime moment = value.toDateTime();
    return engine.toScriptValue(QDateTime(moment.date().toQDate(), moment.time()));
}

Value fromScript(const QJSValue& value) {
    if (value.isNull() || value.isUndefined())
        return {};
    if (value.isBool())
        return value.toBool();
    if (value.isNumber())
        return std::isfinite(value.toNumber()) ? Value(Decimal::fromDouble(value.toNumber())) : Value();
    if (!value.isDate())
        return value.toString();
    const QDateTime moment = value.toDateTime();
    const Date day(moment.date());
    // A time of exactly midnight gives a plain day, so a DateTime bound at 00:00 comes back as a
    // Date.
    return day.isEmpty() || moment.time() == QTime(0, 0) ? Value(day) : Value(DateTime(day, moment.time()));
}

// Takes the line from the first frame that names a file, such as 12 from "f:12:5:a.js", and
// otherwise the thrown value's own lineNumber.
ScriptError errorOf(const QJSValue& thrown, const QStringList& trace, const QString& fileName) {
    // Frames read "function:line:column:file"; those of our own wrappers have no file.
    int line = thrown.property("lineNumber").toInt();
    for (const QString& frame : trace) {
        if (!frame.section(u':', 3).isEmpty()) {
            line = std::abs(frame.section(u':', 1, 1).toInt());
            break;
        }
    }
    // A plain Error gives its message alone, so text passed on by Bridge::call shows without
    // "Error: " before it; other kinds, such as a TypeError, keep their name in front.
    const bool plain = thrown.errorType() == QJSValue::GenericError;
    return {fileName, line, (plain ? thrown.property("message") : thrown).toString()};
}

/// The one way from JavaScript into C++, which Qt offers only through a QObject.
class Bridge : public QObject {
    Q_OBJECT

public:
    explicit Bridge(QJSEngine& engine) : engine_(engine) {}

    /// True while JavaScript is running, false while it waits for a bound function.
    std::atomic<bool> computing = false;
    // Wrappers hold indexes into this list, so entries must keep their order. Appending to a deque
    // leaves the function that is running in place.
    std::deque<Script::Function> functions; // a running function may bind others

    Q_INVOKABLE QJSValue call(int function, const QJSValue& given) {
        try {
            Script::Arguments arguments;
            for (int i = 0, count = given.property("length").toInt(); i < count; ++i)
                arguments.push_back(fromScript(given.property(i)));
            // Stops the count of computing time while the function works, and restores the old
            // value on return and on throw. A run started by the function sets the flag again for
            // its own length.
            const auto resume = qScopeGuard([this, was = computing.exchange(false)] { computing = was; });
            return toScript(engine_, functions.at(function)(arguments));
        } catch (const std::exception& error) {
            engine_.throwError(QString::fromUtf8(error.what()));
            return {};
        }
    }

private:
    QJSEngine& engine_;
};

} // namespace

ScriptError::ScriptError(const QString& fileName, int line, const QString& reason)
    : Error(QString("%1 第 %2 行: %3").arg(fileName, QString::number(line), reason).trimmed()), line_(line),
      reason_(reason) {}

struct Script::Engine {
    // Comes first because the members below are built with it, and so it is destroyed after them.
    QJSEngine js;
    Bridge bridge{js};
    std::chrono::milliseconds patience;
    int depth = 0; // of runs within runs
    QJSValue makeFunction = js.evaluate("(bridge, index) => (...given) => bridge.call(index, given)");
    QJSValue defineProperty =
        js.evaluate("(owner, name, get, set) => Object.defineProperty(owner, name, {get, set, configurable: true})");

    // Without C++ ownership the garbage collector could delete an object that has no parent, and
    // the bridge is a plain member.
    QJSValue wrap(QObject* object) {
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return js.newQObject(object);
    }

    QJSValue wrap(Function function) {
        bridge.functions.push_back(std::move(function));
        return makeFunction.call({wrap(&bridge), int(bridge.functions.size()) - 1});
    }

    /// The object that holds the last part of a dotted name, and that part.
    std::pair<QJSValue, QString> place(const QString& name) {
        QStringList path = name.split(u'.');
        const QString last = path.takeLast();
        QJSValue owner = js.globalObject();
        // For "ooKey.fgetkey1.caption" this gives back the object fgetkey1 and "caption". A value
        // on the way that is no object is replaced by an empty object.
        for (const QString& part : path) {
            if (!owner.property(part).isObject())
                owner.setProperty(part, js.newObject());
            owner = owner.property(part);
        }
        return {owner, last};
    }

    void set(const QString& name, const QJSValue& value) {
        auto [owner, last] = place(name);
        owner.setProperty(last, value);
    }

    QJSValue get(const QString& name) const {
        QJSValue found = js.globalObject();
        for (const QString& part : name.split(u'.'))
            found = found.property(part);
        return found;
    }
};

Script::Script(std::chrono::milliseconds patience) : engine_(std::make_unique<Engine>()) {
    engine_->patience = patience;
}

Script::~Script() = default;

void Script::bind(const QString& name, const Value& value) {
    engine_->set(name, toScript(engine_->js, value));
}

void Script::bindList(const QString& name, const std::vector<Value>& values) {
    QJSValue list = engine_->js.newArray(values.size());
    for (quint32 i = 0; i < values.size(); ++i)
        list.setProperty(i, toScript(engine_->js, values[i]));
    engine_->set(name, list);
}

void Script::bindFunction(const QString& name, Function function) {
    engine_->set(name, engine_->wrap(std::move(function)));
}

void Script::bindProperty(const QString& name, std::function<Value()> getter,
                          std::function<void(const Value&)> setter) {
    const QJSValue get = engine_->wrap([getter = std::move(getter)](const Arguments&) { return getter(); });
    const QJSValue set = engine_->wrap([name, setter = std::move(setter)](const Arguments& given) {
        if (!setter)
            throw Error(name + " 不可變更");
        setter(argument(given, 0));
        return Value();
    });
    const auto [owner, last] = engine_->place(name);
    engine_->defineProperty.call({owner, last, get, set});
}

void Script::bindObject(const QString& name, QObject* object) {
    engine_->set(name, engine_->wrap(object));
}

void Script::bindRows(const QString& name, const WorkTable& rows) {
    const auto& columns = rows.shape()->columns();
    QJSValue list = engine_->js.newArray(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        QJSValue record = engine_->js.newObject();
        for (size_t c = 0; c < columns.size(); ++c) {
            if (!columns[c].isHidden())
                record.setProperty(columns[c].name.toString(), toScript(engine_->js, rows[i].at(c)));
        }
        list.setProperty(i, record);
    }
    engine_->set(name, list);
}

Value Script::value(const QString& name) const {
    return fromScript(engine_->get(name));
}

WorkTable Script::rows(const QString& name, const ShapePtr& shape) const {
    const QJSValue list = engine_->get(name);
    WorkTable table(shape);
    for (int i = 0, count = list.property("length").toInt(); i < count; ++i) {
        const QJSValue record = list.property(i);
        Row& row = table.append();
        // A member that the record lacks, such as a hidden column that bindRows left out, is read
        // as null.
        for (const ColumnDef& column : shape->columns())
            row.set(column, fromScript(record.property(column.name.toString())));
    }
    return table;
}

Value Script::run(const QString& source, const QString& fileName) {
    Engine& engine = *engine_;
    std::optional<Watchdog> watchdog;
    if (engine.depth++ == 0) {
        // Clears an interruption that the watchdog raised after the last run had already looked
        // for one.
        engine.js.setInterrupted(false);
        watchdog.emplace(engine.bridge.computing, engine.patience, [&engine] { engine.js.setInterrupted(true); });
    }
    // Declared after the watchdog, so the flag and the depth are restored before the watchdog's
    // thread is stopped and joined.
    const auto leave = qScopeGuard([&engine, was = engine.bridge.computing.exchange(true)] {
        engine.bridge.computing = was;
        --engine.depth;
    });

    QStringList trace;
    // Source without a name still gets one here, because errorOf passes over frames that have no
    // file.
    const QJSValue result = engine.js.evaluate(source, fileName.isEmpty() ? "script" : fileName, 1, &trace);
    // Tested before other failures, since an interrupted run may also look like an error. A nested
    // run has no watchdog and leaves the flag set, so that the runs around it stop too; the
    // outermost clears it.
    if (engine.js.isInterrupted()) {
        if (watchdog)
            engine.js.setInterrupted(false);
        throw ScriptError(fileName, errorOf(result, trace, fileName).line(), "程式執行過久,已中止");
    }
    // The trace also shows a thrown value that is no Error object, such as a string, which isError
    // alone would miss.
    if (!trace.isEmpty() || result.isError())
        throw errorOf(result, trace, fileName);
    return fromScript(result);
}

std::optional<ScriptError> Script::check(const QString& source, const QString& fileName) {
    // The whole source is compiled before its first statement runs, and that statement ends the run.
    QJSEngine engine;
    // Source that compiles ends by throwing null, which is no error object, while a syntax error
    // is one. The added statement shares the first line with the source, so line numbers do not
    // shift.
    const QJSValue result = engine.evaluate("throw null;" + source);
    return result.isError() ? std::optional(errorOf(result, {}, fileName)) : std::nullopt;
}

} // namespace qnvex

#include "script.moc"
