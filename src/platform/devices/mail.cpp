/*
 * Turns a Mail into MIME text, then either sends it through libcurl or hands it to the desktop's
 * mail program. Addresses go through one strict parser, for the headers as well as for the
 * envelope that the server is given. Sending composes the whole text in memory first, so a bad
 * address or an unreadable attachment stops it before any connection is made. Failures while
 * sending carry a libcurl code, from which MailError tells whether the next mail would fail too.
 */
#include "platform/devices/mail.h"

#include "platform/devices/curl.h"
#include "platform/files/output_file.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QLibrary>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>
#include <QUuid>

namespace qnvex {
namespace {

struct Address {
    QString name;
    QString mailbox;
};

/// "a@b.tw" or "王小明 <a@b.tw>". Nothing that passes can begin another header or command.
std::vector<Address> addressesIn(const QString& list) {
    static const QRegularExpression separator(R"([,;](?=(?:[^"]*"[^"]*")*[^"]*$))");
    // The pattern must match the whole entry. Without the Unicode option `\w` takes ASCII only, so
    // `toLatin1` loses nothing of a mailbox later.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(R"re((?:"?([^<>\r\n]*?)"? *<)?([\w.!#$%&'*+/=?^`{|}~-]+@[\w.-]+)>?)re"));
    std::vector<Address> addresses;
    for (const QString& each : list.split(separator)) {
        // Blank entries are passed over, so a trailing comma does no harm; an empty list gives no
        // addresses and no error.
        if (const auto parts = form.match(each.trimmed()); parts.hasMatch())
            addresses.push_back({parts.captured(1), parts.captured(2)});
        else if (!each.trimmed().isEmpty())
            throw MailError(CURLE_BAD_FUNCTION_ARGUMENT, "電子郵件地址不正確: " + each.simplified());
    }
    return addresses;
}

/// Any text as words of a header, each short enough for a line of its own.
QByteArray encodedWords(const QString& text) {
    // Eleven characters are at most 44 bytes of UTF-8, which make 60 of base64. With the 12
    // characters around them that is 72, within the 75 allowed for an encoded word.
    constexpr qsizetype charactersPerWord = 11;
    // Counting in whole code points keeps a surrogate pair from being cut between two words.
    // `simplified` turns line breaks into spaces.
    const QList<uint> characters = text.simplified().toUcs4();
    QByteArrayList words;
    for (qsizetype at = 0; at < characters.size(); at += charactersPerWord) {
        const QList<uint> some = characters.mid(at, charactersPerWord);
        const std::u32string word(some.begin(), some.end());
        words << "=?UTF-8?B?" + QString::fromStdU32String(word).toUtf8().toBase64() + "?=";
    }
    // The space after the line break marks a continuation of the header; readers drop it between
    // two encoded words.
    return words.join("\r\n ");
}

// An empty list leaves the header out altogether, rather than writing it without a value.
QByteArray addressHeader(const char* header, const QString& list) {
    QByteArrayList all;
    for (const auto& [name, mailbox] : addressesIn(list))
        all << encodedWords(name) + " <" + mailbox.toLatin1() + ">";
    return all.isEmpty() ? QByteArray() : header + (": " + all.join(",\r\n ") + "\r\n");
}

QByteArray part(const QByteArray& headers, const QByteArray& content) {
    // 57 bytes make 76 characters of base64, the longest line that MIME allows. As a multiple of
    // three it also keeps padding out of all lines but the last.
    constexpr qsizetype bytesPerLine = 57;
    QByteArray text = headers + "\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    for (qsizetype at = 0; at < content.size(); at += bytesPerLine)
        text += content.mid(at, bytesPerLine).toBase64() + "\r\n";
    return text;
}

// The percent-encoded name stays ASCII whatever the file is called, and no quote or line break in
// it can end the header early.
QByteArray attachment(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw MailError(CURLE_READ_ERROR, "無法讀取附件: " + QDir::toNativeSeparators(path));
    return part("Content-Type: " + QMimeDatabase().mimeTypeForFile(path).name().toLatin1() +
                    "\r\nContent-Disposition: attachment;\r\n filename*=UTF-8''" +
                    QUrl::toPercentEncoding(QFileInfo(path).fileName()),
                file.readAll());
}

// Copies what fits and shortens the view by as much. Once the view is empty it returns 0, which
// tells libcurl that the mail is complete.
size_t giveBytes(char* buffer, size_t size, size_t count, void* source) {
    std::string_view& rest = *static_cast<std::string_view*>(source);
    const size_t given = rest.copy(buffer, size * count);
    rest.remove_prefix(given);
    return given;
}

} // namespace

bool MailError::isRefusedLogin() const {
    return code == CURLE_LOGIN_DENIED;
}

bool MailError::concernsEveryMail() const {
    switch (code) {
    case 0: // no server or account in the settings
    case CURLE_FAILED_INIT:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_LOGIN_DENIED:
        return true;
    default:
        return false;
    }
}

QByteArray composed(const Mail& mail) {
    const QByteArray unique = QUuid::createUuid().toByteArray(QUuid::Id128);
    // The line break in front belongs to the boundary; after the main headers it also forms the
    // blank line that ends them. Base64 has no hyphen, so no content can look like a boundary.
    const QByteArray boundary = "\r\n--" + unique;
    const QByteArray kind = mail.body.startsWith("<HTML>", Qt::CaseInsensitive) ? "html" : "plain";
    QByteArray text =
        addressHeader("From", mail.from) + addressHeader("To", mail.to) + "Subject: " + encodedWords(mail.subject) +
        "\r\nDate: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\nMessage-ID: <" +
        unique + "@qnvex>\r\nMIME-Version: 1.0\r\n" + "Content-Type: multipart/mixed; boundary=" + unique + "\r\n";
    text += boundary + "\r\n" + part("Content-Type: text/" + kind + "; charset=UTF-8", mail.body.toUtf8());
    for (const QString& path : mail.attachments)
        text += boundary + "\r\n" + attachment(path);
    return text + boundary + "--\r\n";
}

void sendMail(const MailAccount& account, const Mail& mail) {
    const std::vector<Address> senders = addressesIn(mail.from);
    if (account.server.isEmpty())
        throw MailError(CURLE_URL_MALFORMAT, "尚未設定郵件伺服器");
    if (senders.size() != 1 || addressesIn(mail.to).empty())
        throw MailError(CURLE_BAD_FUNCTION_ARGUMENT, "須有一位寄件人及至少一位收件人");
    const QByteArray text = composed(mail);
    // `giveBytes` moves this view along while libcurl reads, so `text` must stay alive and
    // unchanged until `perform` returns.
    std::string_view unsent(text.data(), text.size());

    // A failure to set up libcurl becomes a MailError, so that `concernsEveryMail` answers true
    // for it.
    const Curl curl = [] {
        try {
            return Curl();
        } catch (const Error& missing) {
            throw MailError(CURLE_FAILED_INIT, missing.message());
        }
    }();
    curl_slist* recipients = nullptr;
    CURL* transfer = curl.init();
    // The transfer goes first, because it still points to the list of recipients, which libcurl
    // does not copy.
    const auto release = qScopeGuard([&] {
        curl.cleanUp(transfer);
        curl.freeList(recipients);
    });
    // The sender joins the envelope but not the headers, which makes the copy a blind one.
    for (const Address& address : addressesIn(mail.to + "," + senders[0].mailbox))
        recipients = curl.append(recipients, qUtf8Printable(address.mailbox));
    char detail[CURL_ERROR_SIZE] = {};
    curl.set(transfer, CURLOPT_ERRORBUFFER, detail);
    curl.set(transfer, CURLOPT_URL, qUtf8Printable("smtps://" + account.server));
    curl.set(transfer, CURLOPT_USERNAME, qUtf8Printable(account.user));
    curl.set(transfer, CURLOPT_PASSWORD, qUtf8Printable(account.password));
    curl.set(transfer, CURLOPT_MAIL_FROM, qUtf8Printable(senders[0].mailbox));
    curl.set(transfer, CURLOPT_MAIL_RCPT, recipients);
    curl.set(transfer, CURLOPT_UPLOAD, 1L);
    curl.set(transfer, CURLOPT_READFUNCTION, giveBytes);
    curl.set(transfer, CURLOPT_READDATA, &unsent);
    curl.set(transfer, CURLOPT_CONNECTTIMEOUT, 20L);
    // There is no limit on the whole transfer, so a large attachment may take its time. It is
    // given up when less than a byte per second moves for 60 seconds.
    curl.set(transfer, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.set(transfer, CURLOPT_LOW_SPEED_TIME, 60L);
    if (const QByteArray trusted = qgetenv("SSL_CERT_FILE"); !trusted.isEmpty())
        curl.set(transfer, CURLOPT_CAINFO, trusted.constData());
    if (const CURLcode result = curl.perform(transfer); result != CURLE_OK)
        throw MailError(result, QString::fromUtf8(*detail ? detail : curl.describe(result)));
}

bool openInMailProgram(const Mail& mail, const QString& draftPath) {
    if (!mail.attachments.isEmpty()) {
        OutputFile draft(draftPath);
        // The extra header asks the mail program to open the file as a draft to be edited, not as
        // a mail received.
        draft.write("X-Unsent: 1\r\n" + composed(mail));
        draft.commit();
        return QDesktopServices::openUrl(QUrl::fromLocalFile(draftPath));
    }
    QByteArrayList fields;
    // Blank fields are left out. Encoding keeps a value inside its field: the subject "A&B"
    // becomes `subject=A%26B`.
    for (const auto& [name, value] : {std::pair{"subject=", mail.subject.simplified()}, {"body=", mail.body}})
        if (!value.trimmed().isEmpty())
            fields << name + QUrl::toPercentEncoding(value);
    return QDesktopServices::openUrl(QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(mail.to.simplified(), "@,") +
                                                       (fields.isEmpty() ? "" : "?") + fields.join('&')));
}

} // namespace qnvex
