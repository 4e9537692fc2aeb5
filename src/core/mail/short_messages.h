#pragma once

#include "core/session/session.h"

#include <optional>
#include <vector>

namespace qnvex {

struct ShortMessage {
    QString mobile;
    QString text;
};

/// Posts the messages one by one to the gateway of the settings, its password asked for once and then remembered, and
/// says nothing. Returns for each message why it was not sent, or an empty text where it was: a number that is none or
/// that the gateway refuses stops only its own message, while a gateway that cannot be reached or that refuses the
/// login is the reason of every message not yet sent. Nothing when the person gives no password.
std::optional<QStringList> sendEachShortMessage(Session& session, const std::vector<ShortMessage>& messages);

/// A mobile number as the gateway is given it, without spaces and dashes; empty when it is none.
QString mobileNumber(const QString& typed);

} // namespace qnvex
