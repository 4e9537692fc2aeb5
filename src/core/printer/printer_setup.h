#pragma once

#include "core/session/session.h"
#include "platform/store/work_table.h"

class QWidget;

namespace qnvex {

/// The printer set-up that the settings choose, and the plain choice of a printer.
void setUpPrinter(Session& session, QWidget* parent);
void choosePrinter(Session& session, QWidget* parent);
/// The page set-up or the choice of a printer, as the settings say.
void getPrn(Session& session, QWidget* parent);
/// A page set-up that keeps the paper but not the printer, and describes both in rows of `src`, `name` and `value`.
std::optional<WorkTable> setprinter(Session& session, QWidget* parent);

} // namespace qnvex
