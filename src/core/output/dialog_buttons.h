#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace qnvex {

/// The two buttons at the foot of a small window: Enter accepts it and Esc rejects it.
QWidget* dialogButtons(QDialog& dialog, const QString& accept, const QString& reject);

} // namespace qnvex
