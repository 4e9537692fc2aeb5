#pragma once

#include "core/settings/settings.h"

#include <optional>

namespace qnvex {

/// The password of a mail account. It lies encrypted in the person's own profile and its key in the firm's settings,
/// so that neither the shared folder nor the workstation alone gives it away.
class KeptPassword {
public:
    KeptPassword(Settings& settings, const QString& account);

    std::optional<QString> read() const;
    /// Where it cannot be kept, it is simply asked for again.
    void write(const QString& password);
    void forget();

private:
    QByteArray key() const;

    Settings& settings_;
    QString path_;
};

} // namespace qnvex
