#pragma once

#include "platform/values/error.h"

#include <QByteArray>
#include <QString>

namespace qnvex {

struct HttpReply {
    int status = 0;
    QByteArray body;
};

/// Posts a form, its fields already encoded, to an http or https address, and returns the answer whatever its status.
/// Throws Error for another kind of address, or when the server cannot be reached.
HttpReply postForm(const QString& address, const QByteArray& form);

} // namespace qnvex
