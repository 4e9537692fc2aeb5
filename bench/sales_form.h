#pragma once

namespace qnvex::bench {

/// The most that this process has held, in megabytes, by the time that the sales form is open in the large firm.
/// Ask before anything else has run.
double peakMemoryWithSalesForm();

} // namespace qnvex::bench
