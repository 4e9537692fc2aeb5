#pragma once

#include "framework/form/form.h"

#include <QPointer>

#include <functional>
#include <map>
#include <set>
#include <typeindex>

namespace qnvex {

/// Puts forms on the screen. This one gives each a window of its own; the main window puts them in its frame.
class FormHost {
public:
    virtual ~FormHost() = default;

    /// Shows a form that stays beside others. It deletes itself when it has finished.
    virtual void show(Form& form);
    virtual void raise(Form& form);
    /// Shows a form above all others and returns when it has finished.
    void runModal(Form& form);

protected:
    virtual void waitFor(Form& form);
    /// How a form that runs above all others is framed.
    virtual Qt::WindowFlags modalFlags() const { return Qt::Dialog; }
    /// Sizes such a form for the room it has on the screen.
    virtual void fitModal(Form& form, const QRect& screen) const;
};

/// Every form of the program by name, so that one business area opens another's without knowing its code.
class FormRegistry {
public:
    using Factory = std::function<std::unique_ptr<Form>(FormContext)>;

    FormRegistry(Session& session, FormHost& host) : session_(session), host_(host) {}
    ~FormRegistry();

    void addFactory(const QString& name, Factory factory);

    /// A class of its own: `forms.add<CustomerForm>("ctm")`. Further arguments go to its constructor.
    template <std::derived_from<Form> F, class... A>
    void add(const QString& name, A... extra) {
        addFactory(name, [=](FormContext context) { return std::make_unique<F>(std::move(context), extra...); });
        kinds_.insert_or_assign(name.toLower(), std::type_index(typeid(F)));
    }

    /// A generic kind, from a function that declares it: `forms.add("stock", warehouses)`.
    /// The function runs at each opening, and may take the Session.
    template <class Declare>
    void add(const QString& name, Declare declare) {
        addFactory(name, [declare](FormContext context) {
            if constexpr (std::invocable<Declare, Session&>)
                return declare(context.session).make(context);
            else
                return declare().make(context);
        });
        using Kind = std::conditional_t<std::invocable<Declare, Session&>, std::invoke_result<Declare, Session&>,
                                        std::invoke_result<Declare>>::type;
        kinds_.insert_or_assign(name.toLower(), std::type_index(typeid(Kind)));
    }

    /// The form works on the SQL server's tables even where the firm keeps its books on this workstation's: its
    /// session's store is the server's, for every rule that it runs and every dialog that it opens. With `when`, only
    /// where that holds for the session that opens it and the arguments, as a setting says. Every other form works
    /// where the books are (Session::books()).
    using ServerTest = std::function<bool(const Session&, const Arguments&)>;
    void putOnServer(const QString& name, ServerTest when = {}) {
        onServer_.insert_or_assign(name.toLower(), std::move(when));
    }

    /// The form works on this workstation's tables whatever the data route: maintenance that mends the file, and that
    /// reaches the server by itself where it must, opens also while the server cannot be reached.
    void keepOnWorkstation(const QString& name) { onWorkstation_.insert(name.toLower()); }
    bool keepsOnWorkstation(const QString& name) const { return onWorkstation_.contains(name.toLower()); }

    bool has(const QString& name) const { return factories_.contains(name.toLower()); }
    QStringList names() const;
    /// The forms that were declared as that kind, or made as that class: `forms.namesOf<BrowseWindow>()`.
    template <class Kind>
    QStringList namesOf() const {
        return namesOf(typeid(Kind));
    }
    QStringList namesOf(std::type_index kind) const;
    /// Null unless open() has opened it and it has not finished.
    Form* opened(const QString& name) const;
    bool isOpen(const QString& name) const { return opened(name) != nullptr; }
    std::vector<Form*> openForms() const;

    /// Opens a form beside the others with these rights, or raises the one that is open. Null when the user may not
    /// open it, or when it failed and said so.
    Form* open(const QString& name, const Rights& rights, Arguments arguments = {});
    /// The same with the form's own rights, as when one document opens another.
    Form* openFunction(const QString& name, Arguments arguments = {});
    /// The user's rights at the form's own menu cell; every right when it is not on the menu. A form that adds for
    /// another function has that function's rights, and opens only where they allow adding.
    Rights rightsOf(const QString& name) const;
    /// The form makes records of another function, as a goods item is made from a slip's line.
    void addsFor(const QString& name, const QString& function) { addsFor_.emplace(name.toLower(), function.toLower()); }
    /// A rule of a later layer that refuses to delete a row of the table, as a project that documents name. Every
    /// record form over the table asks it before its question and again inside the delete's transaction.
    using EraseCheck = std::function<void(Store&, const Row& stored)>;
    void refusesErase(const TableDef& table, EraseCheck check) {
        eraseChecks_.emplace_back(table.name, std::move(check));
    }
    /// Throws the refusal of the first rule that refuses the row's delete.
    void checkErase(Store& store, const TableDef& table, const Row& stored) const;
    /// The menu says where each form stands. The first cell given for a name is its own.
    void assignCell(const QString& name, MenuCell cell) { cells_.emplace(name.toLower(), cell); }
    /// Opens a dialog that no form calls, such as the login, and waits for it.
    std::optional<Choice> ask(const QString& name, Arguments arguments = {});

    std::unique_ptr<Form> make(FormContext context) const;
    FormContext context(const QString& name, const Rights& rights = {}, Arguments arguments = {});
    FormHost& host() const { return host_; }

private:
    Session& session_;
    FormHost& host_;
    std::map<QString, Factory> factories_;
    std::map<QString, std::type_index> kinds_; // of those declared by kind or class
    std::map<QString, ServerTest> onServer_;   // by name: when, always if empty
    std::set<QString> onWorkstation_;
    std::map<QString, MenuCell> cells_;
    std::map<QString, QString> addsFor_;
    std::vector<std::pair<Name, EraseCheck>> eraseChecks_; // by table
    std::vector<QPointer<Form>> open_;
};

} // namespace qnvex
