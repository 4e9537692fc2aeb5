#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// The consumers who buy at the counters, with their birthdays spread over the year, some of them this month.
void addConsumers(Session& session);

} // namespace qnvex::sample
