#include "core/mail/mail.h"

#include "core/mail/kept_password.h"
#include "core/output/waiting.h"
#include "core/settings/links.h"

namespace qnvex {
namespace {

void send(Session& session, const MailAccount& account, const Mail& mail) {
    const Waiting waiting(session.prompter, "郵件傳送中,請稍後!....");
    sendMail(account, mail);
}

/// False when the person gives no password.
bool sendByDefaultAccount(Session& session, const Mail& mail) {
    MailAccount account{session.settings[setting::mailServer], session.settings[setting::mailAccount], {}};
    if (account.server.isEmpty() || account.user.isEmpty())
        throw MailError(0, "尚未設定郵件伺服器及帳號");
    KeptPassword kept(session.settings, account.user + " " + account.server);
    const auto remembered = kept.read();
    const auto password = remembered ? remembered : session.prompter.askPassword(account.user + " 的郵件密碼:");
    if (!password)
        return false;
    account.password = *password;
    try {
        send(session, account, mail);
    } catch (const MailError& failure) {
        if (failure.isRefusedLogin())
            kept.forget();
        throw;
    }
    if (!remembered)
        kept.write(*password);
    return true;
}

} // namespace

void zrmail(Session& session, const Mail& mail) {
    if (!openInMailProgram(mail, session.tempfile() + ".eml"))
        throw Error("電子郵件服務程式未安裝完整,請洽硬體資訊人員");
}

bool sendMailByGmail(Session& session, Mail mail, const QString& user, const QString& password) {
    mail.attachments.removeIf([](const QString& path) { return !QFileInfo(path).isFile(); });
    try {
        if (!user.isEmpty())
            send(session, {session.settings[setting::mailServer], user, password}, mail);
        else if (!sendByDefaultAccount(session, mail))
            return false;
    } catch (const MailError& failure) {
        const QString text =
            QString("錯誤代號: %1\n錯誤行號: %2\n錯誤訊息: ").arg(failure.code, 10).arg(failure.line, 10);
        session.prompter.show({BoxKind::stop, text + failure.message(), "傳送失敗"});
        return false;
    }
    session.prompter.show({BoxKind::information, "郵件已傳送成功至\n" + mail.to, "傳送成功"});
    return true;
}

} // namespace qnvex
