#pragma once

namespace qnvex::bench {

/// The most that this process has held, in megabytes, since it last forgot.
double peakMemory();
void forgetPeakMemory();

/// With the sales form open in the large firm.
double peakMemoryWithSalesForm();
/// While the goods stock report of the large firm is in the previewer.
double peakMemoryPreviewingGoodsStock();

} // namespace qnvex::bench
