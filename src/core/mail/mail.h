#pragma once

#include "core/session/session.h"
#include "platform/devices/mail.h"

namespace qnvex {

/// Opens the mail in the workstation's mail program, for the person to complete and send. Throws Error when there is
/// none.
void zrmail(Session& session, const Mail& mail = {});

/// Sends through the mail server of the settings, tells the person how it went, and returns whether it did.
/// Attachments that do not exist are left out. Without a `user` it takes the account of the settings, whose password
/// is asked for once and then remembered.
bool sendMailByGmail(Session& session, Mail mail, const QString& user = {}, const QString& password = {});

} // namespace qnvex
