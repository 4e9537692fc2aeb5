/*
 * Archives the log, then asks for the login, and opens the tile screen with empty rights only once
 * the user is admitted.
 */
#include "mobile/start.h"

#include "core/session/run_log.h"
#include "core/settings/modules.h"
#include "framework/login/login_form.h"
#include "mobile/window/companion_window.h"

namespace qnvex::mobile {

bool startCompanion(Session& session, FormRegistry& forms) {
    archiveLog(session);
    if (!admitUser(session, forms, "mgetpass"))
        return false;
    forms.open(isSmallScreen(session.settings) ? "qnmmain2" : "qnmmain", Rights());
    return true;
}

} // namespace qnvex::mobile
