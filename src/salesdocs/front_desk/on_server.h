#pragma once

// The shop front's screens work on the SQL server's tables where the firm keeps its shop front there (6:395), though
// its books are on this workstation's: their tiles, the dining tables and the orders standing at them, and the slips
// they save. The windows that they open follow them there. Where the books are on the server, so is every form.

#include "core/session/refusal.h"
#include "core/settings/touch_ordering.h"
#include "framework/forms.h"
#include "salesdocs/refusals.h"

namespace qnvex::salesdocs::touch {

inline void putOnShopFrontServer(FormRegistry& forms, const QString& name, FormRegistry::ServerTest also = {}) {
    forms.putOnServer(name, [also](const Session& session, const Arguments& given) {
        return session.settings[setting::shopFrontOnServer] && (!also || also(session, given));
    });
}

/// A read of a touch. On the server's tables one that fails refuses the touch with `refusal`; on this workstation's
/// a failure is what it is.
template <class Read>
auto readingServer(const Session& session, Read read, const char* refusal = refusals::noChannel) {
    try {
        return read();
    } catch (const StoreError&) {
        if (!session.isOnServer())
            throw;
        throw Refusal(refusal, BoxKind::information);
    }
}

} // namespace qnvex::salesdocs::touch
