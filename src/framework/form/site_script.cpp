#include "framework/form/site_script.h"

#include "core/scripts/library.h"
#include "core/session/site_files.h"
#include "framework/form/form.h"
#include "platform/script/script.h"

#include <QFile>

namespace qnvex {
namespace {

void bindControl(Script& script, const QString& path, Control& control) {
    const auto bindFlag = [&](const char* property, std::optional<bool>& flag) {
        script.bindProperty(
            path + property, [&flag] { return flag ? Value(*flag) : Value(); },
            [&flag](const Value& value) { flag = value.toBool(); });
    };
    bindFlag(".visible", control.forcedShown);
    bindFlag(".enabled", control.forcedEnabled);
    script.bindProperty(
        path + ".caption", [&control] { return control.caption(); },
        [&control](const Value& value) { control.setCaption(value.toText()); });
    for (Control* part : control.parts())
        bindControl(script, path + "." + part->name, *part);
}

void bindForm(Script& script, Form& form) {
    script.bind("ooKey.name", form.name);
    script.bindProperty(
        "ooKey.caption", [&form] { return form.windowTitle(); },
        [&form](const Value& value) { form.setWindowTitle(value.toText()); });
    for (auto& [name, held] : form.switches)
        script.bindProperty(
            "ooKey." + name, [&held = held] { return held; }, [&held = held](const Value& value) { held = value; });

    std::set<QString> bound{"name", "caption"};
    for (const auto& control : form.controls())
        for (const QString& name : {control->name, control->column() ? control->column()->name.toString() : QString()})
            if (!name.isEmpty() && !name.contains(u'.') && bound.insert(name).second)
                bindControl(script, "ooKey." + name, *control);
}

} // namespace

void runSiteScript(Form& form) {
    const auto path = findSiteFile(form.session.folder, "prg", form.scriptName() + ".js");
    if (!path)
        return;
    QString failure;
    try {
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(file.errorString());
        Script script;
        bindLibrary(script, form.session);
        bindForm(script, form);
        script.run(QString::fromUtf8(file.readAll()), QFileInfo(*path).fileName());
        return;
    } catch (const Error& error) {
        failure = error.message();
    }
    form.prompter.stop("調整程式" + QDir::toNativeSeparators(*path) + "有誤,請修正\n" + failure);
}

} // namespace qnvex
