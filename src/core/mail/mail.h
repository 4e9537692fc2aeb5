#pragma once

#include "core/session/session.h"
#include "platform/devices/mail.h"

#include <optional>
#include <vector>

namespace qnvex {

/// Opens the mail in the workstation's mail program, for the person to complete and send. Throws Error when there is
/// none.
void zrmail(Session& session, const Mail& mail = {});

/// Sends through the mail server of the settings, tells the person how it went, and returns whether it did.
/// Attachments that do not exist are left out. Without a `user` it takes the account of the settings, whose password
/// is asked for once and then remembered.
bool sendMailByGmail(Session& session, Mail mail, const QString& user = {}, const QString& password = {});

/// Sends the mails one by one on the account of the settings, asking for its password once, and says nothing. Returns
/// for each mail why it was not sent, or an empty text where it was: an address that is none or that the server
/// refuses stops only its own mail, while a refused login or an unreachable server is the reason of every mail not yet
/// sent. Nothing when the person gives no password.
std::optional<QStringList> sendEachMail(Session& session, const std::vector<Mail>& mails);

} // namespace qnvex
