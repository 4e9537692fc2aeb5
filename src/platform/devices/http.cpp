/*
 * Checks the address, runs one blocking libcurl transfer that posts the form, and gathers the
 * answer in an HttpReply. The body arrives piece by piece through a callback, and the status is
 * read once the transfer has ended. A transfer that breaks off becomes an Error; a status such as
 * 404 does not.
 */
#include "platform/devices/http.h"

#include "platform/devices/curl.h"

#include <QScopeGuard>
#include <QUrl>

namespace qnvex {
namespace {

// libcurl takes any count other than the one it offered as a failure, and breaks off.
size_t takeBytes(char* buffer, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(buffer, qsizetype(size * count));
    return size * count;
}

} // namespace

HttpReply postForm(const QString& address, const QByteArray& form) {
    const QUrl url(address.trimmed());
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https"))
        throw Error("網址不正確: " + address);
    const Curl curl;
    CURL* transfer = curl.init();
    const auto release = qScopeGuard([&] { curl.cleanUp(transfer); });
    HttpReply reply;
    char detail[CURL_ERROR_SIZE] = {};
    curl.set(transfer, CURLOPT_ERRORBUFFER, detail);
    curl.set(transfer, CURLOPT_URL, url.toEncoded().constData());
    curl.set(transfer, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl keeps this pointer without copying, so `form` has to live until `perform` returns.
    curl.set(transfer, CURLOPT_POSTFIELDS, form.constData());
    curl.set(transfer, CURLOPT_POSTFIELDSIZE, long(form.size()));
    curl.set(transfer, CURLOPT_WRITEFUNCTION, takeBytes);
    curl.set(transfer, CURLOPT_WRITEDATA, &reply.body);
    curl.set(transfer, CURLOPT_CONNECTTIMEOUT, 20L);
    curl.set(transfer, CURLOPT_TIMEOUT, 60L);
    if (const QByteArray trusted = qgetenv("SSL_CERT_FILE"); !trusted.isEmpty())
        curl.set(transfer, CURLOPT_CAINFO, trusted.constData());
    // `detail` can stay empty after a failure; the code's general description then stands in.
    if (const CURLcode result = curl.perform(transfer); result != CURLE_OK)
        throw Error(QString::fromUtf8(*detail ? detail : curl.describe(result)));
    long status = 0;
    curl.getInfo(transfer, CURLINFO_RESPONSE_CODE, &status);
    reply.status = int(status);
    return reply;
}

} // namespace qnvex
