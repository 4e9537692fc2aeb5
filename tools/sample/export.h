#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// The export papers of the first customer order: its terms, shipping mark and company heading, an invoice in US
/// dollars made from the order's lines, with a freight charge, the packing list of that invoice, and a customs
/// broker.
void addExportShipment(Session& session);

} // namespace qnvex::sample
