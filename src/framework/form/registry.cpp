/*
 * Creates forms from factories kept under lower-cased names, chooses the session they work on, and
 * puts them on the screen through the host. An ordinary opening checks the rights, looks for a
 * form already open, and then goes through make(), start() and show(). The form's onFinished
 * callback ends both ways of showing: it deletes a form that stands beside others, and leaves the
 * local event loop of a modal one. The list of open forms watches them without keeping them alive.
 */
#include "framework/form/registry.h"

#include "framework/form/site_script.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>

namespace qnvex {

void FormHost::show(Form& form) {
    if (const auto position = savedPosition(form))
        form.move(*position);
    form.show();
    raise(form);
}

void FormHost::raise(Form& form) {
    form.raise();
    form.activateWindow();
}

void FormHost::runModal(Form& form) {
    constexpr QSize frame(16, 40);
    QWidget* above = form.caller ? form.caller->window() : QApplication::activeWindow();
    form.setParent(above, modalFlags());
    form.setWindowModality(Qt::ApplicationModal);
    const QRect screen = form.screen()->availableGeometry();
    // The size must be settled before the form is centred and clamped.
    fitModal(form, screen);
    QRect place = form.rect();
    place.moveCenter((above && above->isVisible() ? above->geometry() : screen).center());
    place.moveTopLeft(savedPosition(form).value_or(place.topLeft()));
    // Clamped to the right and bottom first, then to the left and top, so a form too big for the
    // screen keeps its top left corner in sight. On a screen from 0 to 1919, a form 400 wide at
    // 1800 moves to 1919 - 400 = 1519. The height also leaves 40 for the window's frame.
    form.move(std::max(screen.left(), std::min(place.left(), screen.right() - place.width())),
              std::max(screen.top(), std::min(place.top(), screen.bottom() - place.height() - frame.height())));
    form.show();
    form.setAttribute(Qt::WA_KeyboardFocusChange); // showing has cleared it, and the cursor would go unmarked
    form.activateWindow();
    waitFor(form);
    // Without this the window above would still own the form and delete it along with itself.
    form.setParent(nullptr);
    if (above)
        above->activateWindow();
}

void FormHost::fitModal(Form& form, const QRect& screen) const {
    constexpr QSize frame(16, 40);
    // Qt's own choice of size stops at two thirds of the screen.
    form.resize(form.sizeHint().boundedTo(screen.size() - frame));
}

void FormHost::waitFor(Form& form) {
    QEventLoop loop;
    form.onFinished = [&loop] { loop.quit(); };
    loop.exec();
    // The callback refers to the local loop, so it must be cleared before the loop goes.
    form.onFinished = {};
}

FormRegistry::~FormRegistry() {
    // Forms that have already deleted themselves read as null, and deleting null does nothing.
    for (const auto& form : open_)
        delete form.data();
}

void FormRegistry::addFactory(const QString& name, Factory factory) {
    // Names that differ only in case clash too, because the key is lower-cased.
    if (!factories_.emplace(name.toLower(), std::move(factory)).second)
        throw std::logic_error("two forms are named " + name.toStdString());
}

void FormRegistry::checkErase(Store& store, const TableDef& table, const Row& stored) const {
    for (const auto& [name, check] : eraseChecks_)
        if (name == table.name)
            check(store, stored);
}

QStringList FormRegistry::names() const {
    QStringList all;
    for (const auto& [name, factory] : factories_)
        all << name;
    return all;
}

QStringList FormRegistry::namesOf(std::type_index kind) const {
    QStringList all;
    for (const auto& [name, itsKind] : kinds_)
        if (itsKind == kind)
            all << name;
    return all;
}

std::vector<Form*> FormRegistry::openForms() const {
    std::vector<Form*> all;
    // A finished form can still exist until its deferred deletion runs, so a live pointer alone
    // does not mean that it is open.
    for (const auto& form : open_)
        if (form && !form->isFinished())
            all.push_back(form);
    return all;
}

Form* FormRegistry::opened(const QString& name) const {
    for (Form* form : openForms())
        if (form->name.compare(name, Qt::CaseInsensitive) == 0)
            return form;
    return nullptr;
}

Form* FormRegistry::open(const QString& name, const Rights& rights, Arguments arguments) {
    if (!rights.allows(Right::open))
        return nullptr;
    // The new arguments are dropped when the form is already open.
    if (Form* form = opened(name)) {
        host_.raise(*form);
        return form;
    }
    std::unique_ptr<Form> made;
    QString failure;
    try {
        made = make(context(name, rights, std::move(arguments)));
    } catch (const Error& error) {
        failure = error.message();
    }
    if (!made) {
        session_.prompter.stop(failure);
        return nullptr;
    }
    // Started before it is shown: a form that finishes during start() is destroyed on return and
    // does not appear.
    made->start();
    if (made->isFinished())
        return nullptr;

    Form* form = made.release();
    // The form may still be running its own code when it finishes, so deletion waits until control
    // is back in the event loop.
    form->onFinished = [form] { form->deleteLater(); };
    // Drops the entries of forms that have been deleted since the last opening.
    std::erase(open_, nullptr);
    open_.emplace_back(form);
    host_.show(*form);
    return form;
}

Form* FormRegistry::openFunction(const QString& name, Arguments arguments) {
    return open(name, rightsOf(name), std::move(arguments));
}

Rights FormRegistry::rightsOf(const QString& name) const {
    // The lookup repeats for the function added to, so these links must not form a ring. Where
    // adding is not allowed, Right::open is taken away, and open() then returns null.
    if (const auto adding = addsFor_.find(name.toLower()); adding != addsFor_.end()) {
        const Rights there = rightsOf(adding->second);
        return there.allowsAdding() ? there : there.without(Right::open);
    }
    const auto cell = cells_.find(name.toLower());
    return cell == cells_.end() ? Rights() : session_.rightsAt(cell->second);
}

// Unlike open(), this tests no rights and lets an Error from make() reach the caller.
std::optional<Choice> FormRegistry::ask(const QString& name, Arguments arguments) {
    const auto dialog = make(context(name, {}, std::move(arguments)));
    dialog->exec();
    return dialog->result();
}

std::unique_ptr<Form> FormRegistry::make(FormContext context) const {
    const auto factory = factories_.find(context.name.toLower());
    if (factory == factories_.end())
        throw Error("本系統未提供此功能: " + context.name);
    auto& [session, forms, name, rights, arguments, caller] = context;
    const auto server = onServer_.find(factory->first);
    // An entry with an empty test means the server in any case. A test sees the session of the
    // opener, before another is chosen.
    const bool onServer = server != onServer_.end() && (!server->second || server->second(session, arguments));
    // The server wins over the workstation when a name is registered for both.
    Session& chosen = onServer                                  ? session.onServer()
                      : onWorkstation_.contains(factory->first) ? session.local()
                                                                : session.books();
    return factory->second({chosen, forms, name, rights, std::move(arguments), caller});
}

FormContext FormRegistry::context(const QString& name, const Rights& rights, Arguments arguments) {
    return {session_, *this, name, rights, std::move(arguments)};
}

} // namespace qnvex
