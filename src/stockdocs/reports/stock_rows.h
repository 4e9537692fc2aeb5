#pragma once

// The stock of each goods item in each warehouse: `stno`, `goodno` and `quantity`, what `goods` says of the item, and
// in `rem` a text that sorts by name. An item that `goods` lacks is listed with blanks, unless `ofGoods`, a test of the
// columns of `goods`, is given.

#include "platform/store/row_stream.h"
#include "trade/movements/movements.h"

namespace qnvex::stockdocs {

inline constexpr auto nameOrder = textColumn("rem", 50);

/// As the warehouses' counters have it now. The filter's dates do not apply.
WorkTable storedStock(Session& session, const trade::MovementFilter& filter, const Condition& ofGoods = {});
/// As the documents add up, for each pair that has a movement.
WorkTable recomputedStock(Session& session, const trade::MovementFilter& filter, const Condition& ofGoods = {});

/// Every movement of the filter's period after one opening row for each goods item and warehouse, by goods, date and
/// number. The rows have the columns of `trade::moved` and of a sales line, and `ctmname`.
WorkTable movementsWithOpenings(Session& session, const trade::MovementFilter& filter);

/// The same without the movements that move nothing and the openings at nothing, read a few goods items at a time as
/// the pages are laid out, each part finished by `finish`: for many goods, whose movements are many more than a page
/// needs. Nothing where every goods item's would be read at once, or where no movement and no opening is there.
std::shared_ptr<RowStream> movementsWithOpeningsStream(Session& session, const trade::MovementFilter& filter,
                                                       RowStream::Finish finish);

/// The rows of the goods that a filter takes, by goods first, read for a part of the goods at a time: the part's
/// filter, and its place among the parts.
using RowsOfGoods = std::function<WorkTable(const trade::MovementFilter& ofPart, size_t part)>;

/// Where each part of a stream of many goods items' rows begins: the filter's first goods code, then every so many
/// codes on file. None where the goods that the filter takes make fewer than three parts.
std::vector<QString> goodsParts(Session& session, const trade::MovementFilter& filter);

/// How many dated lines of the goods that the filter takes move something, as the movement report counts them, each
/// source's lines in the file's order, in stretches of their table at once: of the sources that `narrow`, where it is
/// given, keeps, narrowing their lines. Nothing where no source has a dated line at all.
std::optional<qint64> movingLineCount(Session& session, const trade::MovementFilter& filter,
                                      const std::function<bool(trade::MovementQuery& query)>& narrow);

/// `count` rows of the filter's goods read a part at a time as the pages are laid out: each part's by `rowsOf`, for
/// the goods from the part's first code, up to the next part's first, and finished by `finish`.
std::shared_ptr<RowStream> byGoodsParts(const trade::MovementFilter& filter, std::vector<QString> firsts, int count,
                                        RowsOfGoods rowsOf, RowStream::Finish finish = {});

} // namespace qnvex::stockdocs
