#pragma once

// The shop front's screens work on the SQL server's tables where the firm keeps its shop front there (6:395): their
// tiles, the dining tables and the orders standing at them, and the slips they save. The windows that they open
// follow them there.

#include "core/settings/touch_ordering.h"
#include "framework/forms.h"

namespace qnvex::salesdocs::touch {

inline void putOnShopFrontServer(FormRegistry& forms, const QString& name, FormRegistry::ServerTest also = {}) {
    forms.putOnServer(name, [also](const Session& session, const Arguments& given) {
        return session.settings[setting::shopFrontOnServer] && (!also || also(session, given));
    });
}

} // namespace qnvex::salesdocs::touch
