/*
 * Posts short messages to a web gateway, one form per message, and gathers one outcome for each in
 * the order given. An outcome that concerns a single message is appended and the loop goes on; one
 * that concerns them all leaves the loop through failRest, which gives the remaining messages the
 * same reason. The password is read or asked for once, before the loop.
 */
#include "core/mail/short_messages.h"

#include "core/mail/kept_password.h"
#include "core/settings/short_messages.h"
#include "platform/devices/http.h"

#include <QRegularExpression>
#include <QUrl>

namespace qnvex {
namespace {

/// The gateway's answer, where it is no reason to try the next message.
struct EveryMessageFails {
    QString reason;
    bool refusedLogin = false;
};

/// The form of the settings with each placeholder replaced by its value, encoded, so that no value can add a field.
QByteArray filledForm(const QString& fields, const std::vector<std::pair<QString, QString>>& values) {
    // Encoding also turns braces into %7B and %7D, so a value already filled in cannot be mistaken
    // for a later placeholder. A text "A&B=1" goes out as "A%26B%3D1".
    QByteArray form = fields.trimmed().toUtf8();
    for (const auto& [placeholder, value] : values)
        form.replace(placeholder.toUtf8(), QUrl::toPercentEncoding(value));
    return form;
}

QString reasonOf(const HttpReply& reply) {
    const QString said = QString::fromUtf8(reply.body).simplified().left(80);
    return QString("閘道回應 %1%2").arg(reply.status).arg(said.isEmpty() ? QString() : ": " + said);
}

} // namespace

QString mobileNumber(const QString& typed) {
    static const QRegularExpression mobile(QRegularExpression::anchoredPattern(R"(\+?[0-9]{8,15})"));
    QString number = typed;
    // Parentheses go as well: "(0912) 345-678" becomes "0912345678". Whatever else is typed, such
    // as a letter, stays in and makes the match fail.
    number.remove(QRegularExpression(R"([\s\-()])"));
    return mobile.match(number).hasMatch() ? number : QString();
}

std::optional<QStringList> sendEachShortMessage(Session& session, const std::vector<ShortMessage>& messages) {
    const QString gateway = session.settings[setting::shortMessageGateway];
    const QString account = session.settings[setting::shortMessageAccount];
    QStringList outcomes;
    const auto failRest = [&](const QString& reason) {
        while (outcomes.size() < qsizetype(messages.size()))
            outcomes << reason;
        return outcomes;
    };
    if (gateway.isEmpty())
        return failRest("尚未設定簡訊閘道");
    KeptPassword kept(session.settings, account + " " + gateway);
    const auto remembered = kept.read();
    const auto password = remembered ? remembered : session.prompter.askPassword(account + " 的簡訊密碼:");
    if (!password)
        return std::nullopt;
    const QString sentReply = session.settings[setting::shortMessageSentReply];
    bool accepted = false;
    for (const ShortMessage& message : messages) {
        session.prompter.progress("簡訊傳送中: " + message.mobile, int(outcomes.size()), int(messages.size()));
        const QString number = mobileNumber(message.mobile);
        if (number.isEmpty()) {
            outcomes << "手機號碼不正確: " + message.mobile;
            continue;
        }
        try {
            const HttpReply reply = postForm(
                gateway,
                filledForm(session.settings[setting::shortMessageFields],
                           {{"{帳號}", account}, {"{密碼}", *password}, {"{手機}", number}, {"{簡訊}", message.text}}));
            // These replies would meet the next message too, so they end the run. Other refusals,
            // such as 400, fall through and become the outcome of this message alone.
            if (reply.status == 401 || reply.status == 403)
                throw EveryMessageFails{reasonOf(reply), true};
            if (reply.status >= 500)
                throw EveryMessageFails{reasonOf(reply)};
            // With no reply text in the settings the 2xx status is enough; otherwise the body must
            // contain that text as well, for gateways that report a failure with status 200.
            const bool sent =
                reply.status / 100 == 2 && (sentReply.isEmpty() || QString::fromUtf8(reply.body).contains(sentReply));
            outcomes << (sent ? QString() : reasonOf(reply));
            accepted = accepted || sent;
        } catch (const EveryMessageFails& failure) {
            if (failure.refusedLogin)
                kept.forget();
            session.prompter.progress({});
            return failRest(failure.reason);
        } catch (const Error& unreachable) {
            session.prompter.progress({});
            return failRest(unreachable.message());
        }
    }
    session.prompter.progress({});
    // Stricter than withKeptPassword: a password newly given is kept only after the gateway has
    // taken at least one message. The early returns above never get here.
    if (accepted && !remembered)
        kept.write(*password);
    return outcomes;
}

} // namespace qnvex
