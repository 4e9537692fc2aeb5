#pragma once

#include "core/session/session.h"

namespace qnvex {

class Form;
class FormRegistry;

/// The edit mode of a form. Entry controls are open in `add` and `edit`.
enum class Mode { add = 1, browse = 2, edit = 3 };

/// What a form is given when it is opened by name.
struct Arguments {
    QString key = {};                      // the record to show, or where a picker starts
    std::optional<WorkTable> rows = {};    // what a pick list offers
    Row* record = nullptr;                 // the caller's buffered row, which a sub-window edits in place
    std::map<QString, Value> options = {}; // anything further that the two forms agree on

    Value option(const QString& name) const {
        const auto found = options.find(name);
        return found == options.end() ? Value() : found->second;
    }
};

/// What a dialog that was opened by name hands back.
struct Choice {
    QString key = {};
    WorkTable rows = {}; // the chosen rows, whole
};

struct FormContext {
    Session& session;
    FormRegistry& forms;
    QString name;
    Rights rights = {};
    Arguments arguments = {};
    Form* caller = nullptr;
};

} // namespace qnvex
