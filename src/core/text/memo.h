#pragma once

#include <QString>

namespace qnvex {

/// The lines of a memo joined without a separator, and without blanks at either end.
inline QString getmemotrim(QString text) {
    return text.remove(u'\r').remove(u'\n').trimmed();
}

} // namespace qnvex
