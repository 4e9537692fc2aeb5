/*
 * Puts up the login window and decides whether a session may go on. The registry makes one form
 * class under two names, for the desktop and for a small screen. When user rights are on,
 * admitUser asks for one of them, and the window's enter passes what was typed to logIn before it
 * closes. The session's awaitsLogin flag is up while the question stands and comes down on
 * admission.
 */
#include "framework/login/login_form.h"

#include "core/server/server.h"
#include "core/session/run_log.h"
#include "core/settings/modules.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "core/users/login.h"
#include "core/users/password.h"
#include "framework/forms.h"
#include "framework/refusals.h"
#include "platform/devices/desktop.h"
#include "schema/tables/usermark.h"

#include <QSysInfo>

namespace qnvex {
namespace {

constexpr auto password = textColumn("password", passwordWidth);
constexpr auto companyTitle = textColumn("title", 60);

class LoginForm : public Form {
public:
    enum class Screen { desktop, small };

    LoginForm(FormContext context, Screen screen) : Form(std::move(context), captionFor(screen)) {
        startsBare = true;
        const QString title = settings[setting::companyTitle].remove(u' ');
        Items top;
        if (screen == Screen::small)
            top.push_back(computed(companyTitle, {}, [title](Entry&) { return title; }).width(30));
        else
            top.push_back(label(title));
        Items buttons{
            gap(), okButton([this] { enter(); }, "進入系統"),
            button("放棄登入", [this] { cancel(); }).named("cancelbtn").icon(Icon::cancel).alwaysGetsThrough()};
        if (screen == Screen::small)
            buttons.insert(buttons.begin(),
                           button(Icon::keyboard, "呼叫螢幕鍵盤", [this] { screenKeyboard(); }).named("cmdkeyboard"));
        arrange(stack({
            stack(top),
            rows({{field(usermark::logno, "使用識別碼")}, {field(password, "使用者密碼").secret()}}),
            beside(buttons),
        }));
    }

private:
    static QString captionFor(Screen screen) {
        if (screen == Screen::desktop)
            return "系統登入處理";
        // USERNAME is read only where USER is not set at all; a USER that is set but empty is
        // taken as it is.
        const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
        return QString("系統登入處理%1[%2]#%3 %4")
            .arg(QString(10, u' '), QDateTime::currentDateTime().toString("yyyyMMdd-HH:mm:ss"),
                 QSysInfo::machineHostName(), user);
    }

    // The password leaves its box before logIn is called, so a login that throws finds the box
    // already empty and the cursor back on the user number for another try. The window finishes
    // only when logIn returns.
    void enter() {
        const QString typed = get(password);
        set(password, "");
        moveTo(usermark::logno);
        logIn(session, get(usermark::logno), typed);
        finish();
    }

    void screenKeyboard() {
        moveTo(usermark::logno);
        if (!startScreenKeyboard())
            prompter.inform(refusals::noScreenKeyboard);
        moveTo(usermark::logno);
    }
};

} // namespace

void registerLoginForms(FormRegistry& forms) {
    forms.add<LoginForm>("getpass", LoginForm::Screen::desktop);
    forms.add<LoginForm>("mgetpass", LoginForm::Screen::small);
}

bool admitUser(Session& session, FormRegistry& forms, const QString& loginForm) {
    session.user = {.code = "SA", .groups = {.restricted = session.settings[setting::dataGroups]}};
    session.awaitsLogin = true;
    // With user rights off the window is not asked for, and the session goes on under the user set
    // above.
    const bool admitted = !session.settings[setting::userRights] || forms.ask(loginForm);
    logRun(session, "進入系統");
    if (!admitted)
        logRun(session, "密碼錯EXIT");
    session.awaitsLogin = !admitted;
    if (!admitted)
        return false;
    // A store failure here takes the admission back: its message is shown, the flag goes up again
    // and the caller gets false, as when nobody logged in.
    try {
        stayInTheBooks(session);
    } catch (const StoreError& failure) {
        session.prompter.stop(failure.message());
        session.awaitsLogin = true;
        return false;
    }
    takeServerSettings(session);
    return true;
}

} // namespace qnvex
