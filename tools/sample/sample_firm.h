#pragma once

// A wholesaler of food and household goods, for demonstrations, tests and benchmarks. Its books end today; all else
// follows from a fixed seed. Customers are C00001…, suppliers V00001…, goods G00001… and warehouses A, B and C.
// Each month is closed once it is over.

#include "core/session/session.h"

namespace qnvex::sample {

struct Size {
    int goods;
    int customers;
    int suppliers;
    int salespeople;
    int slips;
    int linesPerSlip; // on average
    int days;
};

inline constexpr Size smallFirm{120, 40, 8, 4, 100, 10, 150};
inline constexpr Size largeFirm{20'000, 5'000, 100, 30, 100'000, 10, 450};

/// Fills a firm that has tables and no rows, and changes its settings to suit.
void fillFirm(Session& session, const Size& size = smallFirm);

/// Makes a working folder that holds the firm. A folder that exists is left as it is.
void ensureFirm(const QDir& folder, const Size& size);

} // namespace qnvex::sample
