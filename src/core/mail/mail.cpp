/*
 * Hands a mail to the workstation's mail program or sends it directly through the mail server.
 * Direct sending takes the settings' account by way of withDefaultAccount, unless sendMailByGmail
 * is given a user. Failures travel up as MailError: withKeptPassword drops a refused kept password
 * and rethrows, and the public functions turn the error into a box or into outcome texts.
 */
#include "core/mail/mail.h"

#include "core/mail/kept_password.h"
#include "core/session/waiting.h"
#include "core/settings/links.h"

#include <functional>

namespace qnvex {
namespace {

void send(Session& session, const MailAccount& account, const Mail& mail) {
    const Waiting waiting(session.prompter, "郵件傳送中,請稍後!....");
    sendMail(account, mail);
}

/// Runs `sending` on the account of the settings; false when the person gives no password. The password is kept once
/// a sending has not been refused the login.
bool withDefaultAccount(Session& session, const std::function<void(const MailAccount&)>& sending) {
    MailAccount account{session.settings[setting::mailServer], session.settings[setting::mailAccount], {}};
    // Checked before a password is asked for. The callers treat this error like a failed sending,
    // so sendEachMail returns it for every mail.
    if (account.server.isEmpty() || account.user.isEmpty())
        throw MailError(0, "尚未設定郵件伺服器及帳號");
    return withKeptPassword<MailError>(session.settings, session.prompter, account.user + " " + account.server,
                                       account.user + " 的郵件密碼:", [&](const QString& password) {
                                           account.password = password;
                                           sending(account);
                                       });
}

QString described(const MailError& failure) {
    return QString("錯誤代號 %1: %2").arg(failure.code).arg(failure.message());
}

} // namespace

void zrmail(Session& session, const Mail& mail) {
    if (!openInMailProgram(mail, session.tempfile() + ".eml"))
        throw Error("電子郵件服務程式未安裝完整,請洽硬體資訊人員");
}

bool sendMailByGmail(Session& session, Mail mail, const QString& user, const QString& password) {
    // isFile() is false for a folder too, so that is also left out. `mail` is a copy, and the
    // caller's attachments stay as they were.
    mail.attachments.removeIf([](const QString& path) { return !QFileInfo(path).isFile(); });
    try {
        if (!user.isEmpty())
            send(session, {session.settings[setting::mailServer], user, password}, mail);
        else if (!withDefaultAccount(session, [&](const MailAccount& account) { send(session, account, mail); }))
            return false;
    } catch (const MailError& failure) {
        // The second argument of arg() is a field width, so a code of 535 is padded to ten
        // characters. The message is joined on afterwards and a "%1" in it stays as it is.
        const QString text =
            QString("錯誤代號: %1\n錯誤行號: %2\n錯誤訊息: ").arg(failure.code, 10).arg(failure.line, 10);
        session.prompter.show({BoxKind::stop, text + failure.message(), "傳送失敗"});
        return false;
    }
    session.prompter.show({BoxKind::information, "郵件已傳送成功至\n" + mail.to, "傳送成功"});
    return true;
}

std::optional<QStringList> sendEachMail(Session& session, const std::vector<Mail>& mails) {
    QStringList outcomes;
    try {
        const bool sent = withDefaultAccount(session, [&](const MailAccount& account) {
            for (const Mail& mail : mails) {
                session.prompter.progress(QString("郵件傳送中: %1").arg(mail.to), int(outcomes.size()),
                                          int(mails.size()));
                try {
                    sendMail(account, mail);
                    outcomes << QString();
                } catch (const MailError& failure) {
                    // Rethrown, it ends the loop and passes through withKeptPassword. Other
                    // failures end here, so the next mail is still tried.
                    if (failure.concernsEveryMail())
                        throw;
                    outcomes << described(failure);
                }
            }
        });
        session.prompter.progress({});
        if (!sent)
            return std::nullopt;
    } catch (const MailError& failure) {
        session.prompter.progress({});
        // The mail that stopped the run has no entry yet, so the filling begins with it: five
        // mails stopped at the third give two outcomes of their own and this reason three times.
        while (outcomes.size() < qsizetype(mails.size()))
            outcomes << described(failure);
    }
    return outcomes;
}

} // namespace qnvex
