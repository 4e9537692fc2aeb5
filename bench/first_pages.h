#pragma once

namespace qnvex::bench {

/// Opens every registered report form in the large firm and runs it to its first page at the criteria that it opens
/// with and over a year; prints a line for each first page over the limit and for each run that shows none. Returns
/// whether all that showed a page did so within the limit.
bool everyReportToItsFirstPage();
/// The same with the large firm's books moved to the server, where every form works; true where there is no server.
bool everyReportToItsFirstPageOnTheServer();

} // namespace qnvex::bench
