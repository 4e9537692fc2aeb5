/*
 * Lets a site's JavaScript programs read and change a form through bound getters and setters. For
 * a form's own script the order matters: the common switches are added first, because bindForm()
 * binds just the switches then present, and they are read back and acted on after the script has
 * run. Captions, in contrast, change at once. The bindings hold references to the form, its
 * controls and its switches, so a script must not run once these are gone.
 */
#include "framework/form/site_script.h"

#include "core/scripts/library.h"
#include "core/scripts/offer.h"
#include "core/session/site_files.h"
#include "core/settings/variables.h"
#include "framework/form/form.h"
#include "framework/refusals.h"

#include <QTimer>

namespace qnvex {
namespace {

constexpr int shortcutCount = 5;

QString shortcutSwitch(int number) {
    return "pShortcut" + QString::number(number);
}

// Counts from F1, so Qt::Key_F5 gives pfocus_f5.
QString focusSwitch(int key) {
    return "pfocus_f" + QString::number(key - Qt::Key_F1 + 1);
}

void bindControl(Script& script, const QString& path, Control& control) {
    // An unset flag reads as null, which a script can tell from false. Whatever is assigned
    // becomes true or false, so a script cannot unset the flag again.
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
    control.offerTo(script, path);
    // Goes down through parts of parts, adding a name to the path at each level.
    for (Control* part : control.parts())
        bindControl(script, path + "." + part->name, *part);
}

void bindForm(Script& script, Form& form) {
    script.bind("ooKey.name", form.name);
    script.bindProperty(
        "ooKey.caption", [&form] { return form.windowTitle(); },
        [&form](const Value& value) { form.setWindowTitle(value.toText()); });
    // The references stay valid when switches are added later, since std::map does not move its
    // elements.
    for (auto& [name, held] : form.switches)
        script.bindProperty(
            "ooKey." + name, [&held = held] { return held; }, [&held = held](const Value& value) { held = value; });

    // Starts a picker at a key and a place. A dialog is centred first, when it is shown.
    offer<QString, int, int>(script, "Showinit", [&form](const QString& key, int top, int left) {
        form.switches["pkeyvalue"] = key;
        // A zero timer fires when the event loop next runs, and is dropped if the form is
        // destroyed first.
        QTimer::singleShot(0, &form, [&form, top, left] { form.move(left, top); });
    });

    // The form's own two properties are reserved, so a control called caption cannot replace one.
    // A control is bound under its own name and its column's; where two claim the same name, the
    // first in controls() keeps it.
    std::set<QString> bound{"name", "caption"};
    for (const auto& control : form.controls())
        for (const QString& name : {control->name, control->column() ? control->column()->name.toString() : QString()})
            if (!name.isEmpty() && !name.contains(u'.') && bound.insert(name).second)
                bindControl(script, "ooKey." + name, *control);
}

/// The switches that every form has. They stay null unless the script sets them.
void addCommonSwitches(Form& form) {
    // try_emplace leaves alone a switch that the form already has.
    for (const char* name : {"pscrprg", "pxytype", "psetbackcolor"})
        form.switches.try_emplace(name);
    for (int number = 1; number <= shortcutCount; ++number)
        form.switches.try_emplace(shortcutSwitch(number));
    for (int key = Qt::Key_F5; key <= Qt::Key_F12; ++key)
        form.switches.try_emplace(focusSwitch(key));
}

void applyCommonSwitches(Form& form, const std::shared_ptr<Script>& script) {
    // The first blank number ends the list: with 1 and 3 set and 2 blank, 3 is not added.
    for (int number = 1; number <= shortcutCount && !form.switches[shortcutSwitch(number)].isBlank(); ++number) {
        // Split at the first @, so the command may contain more of them: Stock@show('a@b') gives
        // Stock and show('a@b').
        const QString entry = form.switches[shortcutSwitch(number)].toText();
        // The shared pointer keeps the script alive after runSiteScript() has returned, for as
        // long as the shortcut can call it.
        form.addShortcut(entry.section(u'@', 0, 0), [script, command = entry.section(u'@', 1), number] {
            script->run(command, shortcutSwitch(number));
        });
    }
    for (int key = Qt::Key_F5; key <= Qt::Key_F12; ++key)
        if (const Value& target = form.switches[focusSwitch(key)]; !target.isNull())
            form.setFocusKey(Qt::Key(key), target.toText());
    // Null means that the switch was left alone; set but blank puts the default palette back.
    if (const Value& painted = form.switches["psetbackcolor"]; !painted.isNull() && painted.isBlank())
        form.setPalette({});
}

void runFile(Form& form, Script& script, const QString& name) {
    // A missing file is passed over. After an error, what the script had already set stays, and
    // the caller goes on to apply it.
    try {
        if (findSiteFile(form.session.folder, "prg", name + ".js"))
            script.run(readProgram(form.session, name), name + ".js");
    } catch (const Error& error) {
        form.prompter.stop("調整程式" + QDir::toNativeSeparators("prg/" + name + ".js") + "有誤,請修正\n" +
                           error.message());
    }
}

QString literal(const Value& value) {
    if (value.is<bool>())
        return value.toBool() ? "true" : "false";
    // Numbers stand bare and other values in quotes. A line break becomes a space, as the rest
    // would otherwise fall outside the comment that starterScript() writes.
    return value.is<Decimal>() ? value.toText() : '"' + value.toText().replace(u'\n', u' ') + '"';
}

} // namespace

void runFormProgram(Form& form, const QString& program) {
    // This script lives for the one call, and the common switches are neither added nor applied
    // around it.
    Script script;
    bindLibrary(script, form.session);
    bindForm(script, form);
    try {
        script.run(readProgram(form.session, program), program + ".js");
    } catch (const ScriptError& error) {
        form.prompter.stop(QString(refusals::scriptMissing).arg(program) + "\n" + error.message());
    } catch (const Error&) {
        form.prompter.stop(QString(refusals::scriptMissing).arg(program));
    }
}

void runSiteScript(Form& form) {
    const QString name = form.scriptName();
    if (!findSiteFile(form.session.folder, "prg", name + ".js"))
        return;
    const auto script = std::make_shared<Script>();
    addCommonSwitches(form);
    bindLibrary(*script, form.session);
    bindForm(*script, form);
    runFile(form, *script, name);
    // The first file may have changed what scriptName() returns. The second runs in the same
    // Script and so sees what the first defined; a further change of name is not followed.
    if (form.scriptName().compare(name, Qt::CaseInsensitive) != 0)
        runFile(form, *script, form.scriptName());
    applyCommonSwitches(form, script);
}

QString starterScript(Form& form) {
    static const QRegularExpression identifier("^[A-Za-z_][\\w.]*$");
    QString source = readProgram(form.session, "stdscreen");
    const auto offer = [&](const QString& path, const Value& value) {
        // Null values and names that do not fit the pattern are left out. The rest become
        // commented-out assignments, such as ooKey.caption = "Stock"; for a form with that title.
        if (!value.isNull() && path.contains(identifier))
            source += "// ooKey." + path + " = " + literal(value) + ";\n";
    };
    offer("caption", form.windowTitle());
    for (const auto& [name, value] : form.switches)
        offer(name, value);
    for (const auto& control : form.controls()) {
        if (!control->caption().isEmpty())
            offer(control->name + ".caption", control->caption());
        for (const Control* part : control->parts())
            offer(control->name + "." + part->name + ".caption", part->caption());
    }
    return source;
}

std::optional<QPoint> savedPosition(const Form& form) {
    const auto chosen = form.switches.find("pxytype");
    // The switch counts from 1 and the settings from 0: a 2 picks index 1 in both lists, while 0
    // and 5 fall outside and pick nothing. The lookup uses find() because operator[] would insert
    // and the form is const.
    const int index = chosen == form.switches.end() ? -1 : chosen->second.to<int>() - 1;
    if (index < 0 || index > 3)
        return std::nullopt;
    return QPoint(form.settings[setting::windowLefts[index]], form.settings[setting::windowTops[index]]);
}

} // namespace qnvex
