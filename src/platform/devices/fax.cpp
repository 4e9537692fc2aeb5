/*
 * Queues a fax with the system's service and reads the job number from the answer. Both forms of
 * queue() answer with a text that holds "fax-" and a number, which the PowerShell script builds
 * itself and lp gives in its message, so sendFax() needs only one pattern.
 */
#include "platform/devices/fax.h"

#include "platform/devices/program.h"

#include <QDir>
#include <QRegularExpression>

namespace qnvex {
namespace {

#ifdef Q_OS_WIN

// An unset variable is null in PowerShell; the cast makes it an empty string, which stands for
// this workstation.
const QString connect = "$s = New-Object -ComObject FaxServer.FaxServer; $s.Connect([string]$env:FAX_SERVER); ";

std::optional<QString> queue(const QString& server, const Fax& fax) {
    return runPowerShell(connect + "$d = $s.CreateDocument($env:FAX_FILE); $d.SendCoverpage = 0; "
                                   "$d.RecipientName = $env:FAX_TO; $d.FaxNumber = $env:FAX_NUMBER; "
                                   "$d.SenderName = $env:FAX_FROM; $d.SenderFax = $env:FAX_FROM_NUMBER; "
                                   "'fax-' + $d.Send(); $s.Disconnect()",
                         {{"FAX_SERVER", server},
                          {"FAX_FILE", QDir::toNativeSeparators(fax.file)},
                          {"FAX_TO", fax.recipient},
                          {"FAX_NUMBER", fax.number},
                          {"FAX_FROM", fax.sender},
                          {"FAX_FROM_NUMBER", fax.senderNumber}});
}

#else

QStringList at(const QString& server) {
    return server.isEmpty() ? QStringList() : QStringList{"-h", server};
}

/// The queue knows its own sender.
std::optional<QString> queue(const QString& server, const Fax& fax) {
    // A blank in the number would begin a further option.
    static const QRegularExpression notDialled("[^0-9+*#pw]");
    // "(02) 2345-6789" becomes "0223456789". A number with nothing left to dial is refused before
    // lp runs.
    const QString number = QString(fax.number).remove(notDialled);
    if (number.isEmpty())
        return std::nullopt;
    // The two dashes end the options, so a file name that starts with a dash is still taken as a
    // file.
    return runProgram("lp", at(server) + QStringList{"-d", "fax", "-t", fax.recipient, "-o", "phone=" + number, "-o",
                                                     "job-sheets=none", "--", fax.file});
}

#endif

} // namespace

bool hasFaxService(const QString& server) {
#ifdef Q_OS_WIN
    return runPowerShell(connect + "$s.Disconnect()", {{"FAX_SERVER", server}}).has_value();
#else
    return runProgram("lpstat", at(server) + QStringList{"-p", "fax"}).has_value();
#endif
}

std::optional<int> sendFax(const QString& server, const Fax& fax) {
    static const QRegularExpression job(R"(fax-(\d+))", QRegularExpression::CaseInsensitiveOption);
    const auto answer = queue(server, fax);
    // Nothing is returned only when queue() gave no answer; an answer that names no job gives 0,
    // as the empty capture converts to 0.
    return answer ? std::optional(job.match(*answer).captured(1).toInt()) : std::nullopt;
}

} // namespace qnvex
