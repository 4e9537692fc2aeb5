#include "app/forms.h"
#include "core/settings/variables.h"
#include "core/users/login.h"
#include "core/users/password.h"
#include "framework/forms.h"
#include "schema/tables/usermark.h"

namespace qnvex::app {
namespace {

constexpr auto password = textColumn("password", passwordWidth);
constexpr auto repeated = textColumn("repeated", passwordWidth);

class LoginForm : public Form {
public:
    explicit LoginForm(FormContext context) : Form(std::move(context), "系統登入處理") {
        startsBare = true;
        arrange(stack({
            label(settings[setting::companyTitle].remove(u' ')),
            rows({{field(usermark::logno, "使用識別碼")}, {field(password, "使用者密碼").secret()}}),
            beside({
                gap(),
                okButton([this] { enter(); }, "進入系統"),
                button("放棄登入", [this] { cancel(); }).named("cancelbtn").icon(Icon::cancel).alwaysGetsThrough(),
            }),
        }));
    }

private:
    void enter() {
        const QString typed = get(password);
        set(password, "");
        moveTo(usermark::logno);
        logIn(session, get(usermark::logno), typed);
        finish();
    }
};

Prompt administratorPassword() {
    const auto save = [](Entry& at) {
        if (at.row[password].trimmed().isEmpty() || at.row[password] != at.row[repeated])
            throw Refusal("密碼不可空白,且兩次輸入必須相同");
        setAdministratorPassword(at.session.settings, at.row[password]);
    };
    return {"管理員密碼設定",
            stack({label("未建立使用者 SA 時,SA 以此密碼登入"),
                   rows({{field(password, "新密碼").secret()}, {field(repeated, "再輸入一次").secret()}})}),
            save};
}

} // namespace

void registerLogin(FormRegistry& forms) {
    forms.add<LoginForm>("getpass");
    forms.add("adminpass", administratorPassword);
}

} // namespace qnvex::app
