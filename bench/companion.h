#pragma once

namespace qnvex::bench {

/// While the companion shows the first page of every warehouse's stock of the large firm.
double peakMemoryShowingWarehouseStock();
/// The same of the goods stock.
double peakMemoryShowingGoodsStock();

} // namespace qnvex::bench
