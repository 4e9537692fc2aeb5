#pragma once

#include <QMenu>

#include <array>

namespace qnvex {

using EditCaptions = std::array<const char*, 4>;

/// Cut, copy, paste and select all, for `editor`. The menu deletes itself when it closes.
QMenu* editMenu(QWidget* parent, QWidget* editor, const EditCaptions& captions);

} // namespace qnvex
