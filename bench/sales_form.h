#pragma once

namespace qnvex::bench {

/// The most that this process has held, in megabytes, since it last forgot.
double peakMemory();
void forgetPeakMemory();

/// With the sales form open in the large firm.
double peakMemoryWithSalesForm();
/// While the goods stock report of the large firm is in the previewer.
double peakMemoryPreviewingGoodsStock();
/// While a year of the large firm's period sales details is gathered and shown in the previewer.
double peakMemoryPreviewingAYearOfSales();
/// What laying out every page of that year, and the last and a middle one again, holds beyond the form.
double memoryLayingOutAYearOfSales();

/// While the profit per goods, or per customer, of the last twelve months is gathered and shown in the previewer.
double peakMemoryPreviewingAYearOfProfitPerGoods();
double peakMemoryPreviewingAYearOfProfitPerCustomer();
/// While a year of the large firm's period sales details is exported to a file of the format.
double peakMemoryExportingAYearOfSalesToXlsx();
double peakMemoryExportingAYearOfSalesToText();
double peakMemoryExportingAYearOfSalesToHtml();
double peakMemoryExportingAYearOfSalesToPdf();

} // namespace qnvex::bench
