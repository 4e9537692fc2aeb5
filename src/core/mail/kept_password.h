#pragma once

#include "core/session/prompter.h"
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

/// Runs `use` with the password of `account`: the kept one, or else the one that the person gives when asked
/// `question`. False when the person gives none. A password given is kept once `use` has not been refused the login,
/// and a kept one that is refused is forgotten; `Failure` is what `use` throws, and tells whether the login was
/// refused.
template <typename Failure, typename Use>
bool withKeptPassword(Settings& settings, Prompter& prompter, const QString& account, const QString& question,
                      Use&& use) {
    KeptPassword kept(settings, account);
    const auto remembered = kept.read();
    const auto password = remembered ? remembered : prompter.askPassword(question);
    if (!password)
        return false;
    try {
        use(*password);
    } catch (const Failure& failure) {
        if (failure.isRefusedLogin())
            kept.forget();
        throw;
    }
    if (!remembered)
        kept.write(*password);
    return true;
}

} // namespace qnvex
