#pragma once

#include "platform/report/pages.h"

#include <optional>

class QWidget;

namespace qnvex {

/// The window behind getppage: empty for all pages, or the range as typed ("5-9"). Nothing when cancelled or closed.
std::optional<QString> askPageScope(QWidget* parent);

/// The previewer's reading of a typed range: "3-" is page 3 alone, "-4" begins at page 1, and "9-5" is 5 to 9.
report::PageRange rangeOfScope(const QString& scope);

} // namespace qnvex
