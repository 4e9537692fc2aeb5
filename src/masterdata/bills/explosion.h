#pragma once

#include "core/session/session.h"

namespace qnvex::masterdata {

/// A product's stored `bitem` lines in line order, each with its component's `goodname` and `unit`.
WorkTable billLines(Store& store, const QString& product);

/// The same lines at every level down to `levels`, by level and then by assembly. `prodno` is the assembly that a row
/// belongs to, `bomqty` the quantity for one product, and `bomlevel` counts from 1. A bill's standard quantity and its
/// scrap rates do not enter. Refuses a bill that contains itself within those levels.
WorkTable explodeBill(Store& store, const QString& product, int levels);
/// The same for `quantity` products, as a document's lines hold it: each level's `bomqty` is formed in the bill's
/// decimals and held in `heldDecimals` before the level below multiplies it on.
WorkTable explodeBill(Store& store, const QString& product, int levels, const Decimal& quantity, int heldDecimals);
/// As deep as the settings allow.
WorkTable explodeBill(Session& session, const QString& product);

/// Whether an exploded row was taken apart no further.
bool isLeaf(const Row& exploded);

} // namespace qnvex::masterdata
