#pragma once

#include "app/menu/menu.h"

namespace qnvex::app {

enum class BarState { ready, open, denied, missing };

/// Only a bar that is `ready` can be chosen.
BarState stateOf(const Session& session, const FormRegistry& forms, const Bar& bar);

/// Does what the bar stands for. True when the program is to end.
bool choose(Session& session, FormRegistry& forms, const Bar& bar);

} // namespace qnvex::app
