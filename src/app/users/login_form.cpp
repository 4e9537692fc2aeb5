/*
 * Registers the login forms together with the prompt for the administrator's password, which is
 * kept in the settings and not in a user's record.
 */
#include "framework/login/login_form.h"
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

Prompt administratorPassword() {
    // Both entries must match exactly. Trimming serves only the blank test: a password of spaces
    // is refused, while spaces around other text are passed on as typed.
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
    registerLoginForms(forms);
    forms.add("adminpass", administratorPassword);
}

} // namespace qnvex::app
