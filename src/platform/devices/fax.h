#pragma once

// The system's fax service: Windows' own, and elsewhere a print queue named "fax".

#include <QString>

#include <optional>

namespace qnvex {

struct Fax {
    QString file;
    QString recipient;
    QString number;
    QString sender;
    QString senderNumber;
};

/// An empty `server` is this workstation.
bool hasFaxService(const QString& server);
/// Hands the fax over without a cover page, and gives its job number; nothing when the service does not take it.
std::optional<int> sendFax(const QString& server, const Fax& fax);

} // namespace qnvex
