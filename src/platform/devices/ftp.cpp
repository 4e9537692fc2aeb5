/*
 * Lists, sends and fetches files in a folder of an FTP account through libcurl. Each operation
 * builds one Request, which checks and encodes the address and sets the common options, and then
 * adds the callbacks for its own data. perform() runs the transfer and turns a failure into an
 * FtpError with curl's code, a reason and the server's last reply. What the callbacks point to
 * must live until perform() returns.
 */
#include "platform/devices/ftp.h"

#include "platform/devices/curl.h"
#include "platform/files/output_file.h"

#include <QFile>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>

namespace qnvex {
namespace {

bool holdsControl(const QString& text) {
    return std::ranges::any_of(text, [](QChar c) { return c.category() == QChar::Other_Control; });
}

/// The address of the server without a path, as curl takes it.
QString serverAddress(const QString& typed) {
    QString server = typed.trimmed();
    if (server.startsWith("ftp://", Qt::CaseInsensitive))
        server = server.mid(6);
    while (server.endsWith(u'/'))
        server.chop(1);
    // An @ would make curl read the text before it as a user name, and a slash would begin a path.
    // A colon passes, so a port may follow the name.
    if (server.isEmpty() || server.contains(u'/') || server.contains(u'@') || server.contains(u' ') ||
        holdsControl(server))
        throw FtpError(CURLE_URL_MALFORMAT, "FTP 伺服器位址不正確: " + typed, {});
    return "ftp://" + server + "/";
}

QString encodedPath(const QString& folder, const QString& name) {
    QStringList parts = folder.isEmpty() ? QStringList() : folder.split(u'/');
    if (!name.isEmpty())
        parts << name;
    QString path;
    for (const QString& part : parts)
        path += QString::fromLatin1(QUrl::toPercentEncoding(part)) + u'/';
    // The last slash tells a folder from a file: "in/a b" alone gives "in/a%20b/", and with the
    // name "x.txt" it gives "in/a%20b/x.txt".
    if (!name.isEmpty())
        path.chop(1);
    return path;
}

/// One request to the server, which keeps its last reply for the clerk.
class Request {
public:
    Request(const FtpAccount& account, const QString& folder, const QString& name) {
        const QByteArray url = (serverAddress(account.server) + encodedPath(remoteFolder(folder), name)).toUtf8();
        transfer_ = curl_.init();
        if (!transfer_)
            throw FtpError(CURLE_FAILED_INIT, "無法啟動網路元件", {});
        set(CURLOPT_ERRORBUFFER, detail_);
        set(CURLOPT_URL, url.constData());
        set(CURLOPT_PROTOCOLS_STR, "ftp");
        set(CURLOPT_USERNAME, account.user.toUtf8().constData());
        set(CURLOPT_PASSWORD, account.password.toUtf8().constData());
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_CONNECTTIMEOUT, 20L);
        set(CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
        // Only what comes in is kept: what goes out holds the password.
        set(CURLOPT_VERBOSE, 1L);
        set(CURLOPT_DEBUGFUNCTION, keepReply);
        set(CURLOPT_DEBUGDATA, &reply_);
    }
    // The handle goes before the list, because curl keeps a pointer to the commands and does not
    // copy them.
    ~Request() {
        curl_.cleanUp(transfer_);
        if (commands_)
            curl_.freeList(commands_);
    }
    // curl holds pointers to detail_ and reply_ inside this object, and a copy would clean up the
    // same handle a second time.
    Request(const Request&) = delete;

    template <class Value>
    void set(CURLoption option, Value value) {
        // The call is variadic and converts nothing to suit the option, so the value must have the
        // very type that is read: 1L for a long, curl_off_t for a large size.
        curl_.set(transfer_, option, value);
    }

    /// Commands sent once the transfer is done, in the folder of the file.
    void thenSend(const QStringList& commands) {
        for (const QString& command : commands)
            commands_ = curl_.append(commands_, command.toUtf8().constData());
        set(CURLOPT_POSTQUOTE, commands_);
    }

    /// `failure`, where set, is why a callback stopped the transfer.
    void perform(const QString& failure = {}) {
        const CURLcode result = curl_.perform(transfer_);
        if (result == CURLE_OK)
            return;
        // `failure` is a reference read after the transfer, so a text that a callback stored in
        // the caller's variable meanwhile is seen here.
        const QString why =
            !failure.isEmpty() ? failure : QString::fromUtf8(*detail_ ? detail_ : curl_.describe(result));
        throw FtpError(result, why, reply_);
    }

private:
    static int keepReply(CURL*, curl_infotype type, char* data, size_t size, void* kept) {
        if (type != CURLINFO_HEADER_IN)
            return 0;
        const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
        if (!line.isEmpty())
            *static_cast<QString*>(kept) = line;
        return 0;
    }

    const Curl curl_;
    CURL* transfer_ = nullptr;
    curl_slist* commands_ = nullptr;
    char detail_[CURL_ERROR_SIZE] = {};
    QString reply_;
};

size_t intoBytes(char* buffer, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(buffer, qsizetype(size * count));
    // curl takes a count other than the one it offered as a failed write and stops the transfer.
    return size * count;
}

struct Sink {
    OutputFile* file;
    QString failure;
};

size_t intoFile(char* buffer, size_t size, size_t count, void* target) {
    auto* sink = static_cast<Sink*>(target);
    try {
        sink->file->write(QByteArrayView(buffer, qsizetype(size * count)));
        return size * count;
    } catch (const Error& failure) {
        // An exception must not pass through curl's C code, so its text is kept for perform() and
        // the 0 ends the transfer.
        sink->failure = failure.message();
        return 0;
    }
}

size_t fromFile(char* buffer, size_t size, size_t count, void* source) {
    const qint64 read = static_cast<QFile*>(source)->read(buffer, qint64(size * count));
    // A count of 0 tells curl that the file has ended, so a read error needs a value of its own.
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

void refuseUnplain(const QString& name) {
    // uploadFile() puts the name as it stands into FTP commands, where a line break would end one
    // command and begin another.
    if (!isPlainFileName(name))
        throw Error("檔案名稱不正確: " + name);
}

} // namespace

bool FtpError::isRefusedLogin() const {
    return code == CURLE_LOGIN_DENIED;
}

bool FtpError::concernsEveryFile() const {
    // The listed codes would meet the next file as well, as a wrong address or login does; other
    // codes count as trouble with a single file.
    switch (code) {
    case CURLE_FAILED_INIT:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_REMOTE_ACCESS_DENIED: // the folder
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_LOGIN_DENIED:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return true;
    default:
        return false;
    }
}

QString remoteFolder(const QString& typed) {
    QString folder = typed.trimmed();
    if (folder.startsWith(u'/') || folder.contains(u'\\') || folder.contains(u':') || holdsControl(folder))
        throw Error("遠端資料夾不正確,須為帳號資料夾內之相對路徑: " + typed);
    QStringList parts;
    // Empty parts and single dots drop out, so "a/./b/" becomes "a/b". A blank entry gives an
    // empty path, the folder where the login lands.
    for (const QString& part : folder.split(u'/', Qt::SkipEmptyParts)) {
        if (part == "..")
            throw Error("遠端資料夾不正確,須為帳號資料夾內之相對路徑: " + typed);
        if (part != ".")
            parts << part;
    }
    return parts.join(u'/');
}

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(u':') && !holdsControl(name);
}

QStringList listFtpFolder(const FtpAccount& account, const QString& folder) {
    Request request(account, folder, {});
    QByteArray listing;
    request.set(CURLOPT_DIRLISTONLY, 1L);
    request.set(CURLOPT_WRITEFUNCTION, intoBytes);
    request.set(CURLOPT_WRITEDATA, &listing);
    request.perform();
    QStringList names;
    for (const QString& line : QString::fromUtf8(listing).split(u'\n')) {
        // Some servers list a folder's entries with the folder in front.
        const QString name = line.trimmed().section(u'/', -1);
        if (isPlainFileName(name))
            names << name;
    }
    return names;
}

void uploadFile(const FtpAccount& account, const QString& localFile, const QString& folder, const QString& name) {
    refuseUnplain(name);
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("無法讀取檔案 " + localFile + ": " + file.errorString());
    // The bytes go up under a passing name, and the final name is given by commands that curl
    // sends only after the transfer has succeeded.
    const QString passing = name + ".part";
    Request request(account, folder, passing);
    request.set(CURLOPT_UPLOAD, 1L);
    request.set(CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
    request.set(CURLOPT_READFUNCTION, fromFile);
    request.set(CURLOPT_READDATA, &file);
    request.set(CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    // Some servers rename nothing over a file that is there; "*" lets the run go on where there is none.
    request.thenSend({"*DELE " + name, "RNFR " + passing, "RNTO " + name});
    request.perform(file.error() == QFile::NoError ? QString() : file.errorString());
}

void downloadFile(const FtpAccount& account, const QString& folder, const QString& name, const QString& localFile) {
    refuseUnplain(name);
    OutputFile file(localFile);
    Sink sink{&file, {}};
    Request request(account, folder, name);
    request.set(CURLOPT_WRITEFUNCTION, intoFile);
    request.set(CURLOPT_WRITEDATA, &sink);
    request.perform(sink.failure);
    // perform() throws on failure, so only a download that ran to its end is committed.
    file.commit();
}

} // namespace qnvex
