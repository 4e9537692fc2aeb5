#pragma once

#include "core/session/session.h"

namespace qnvex::trade {

/// The options of setting 1:328.
enum class CostBasis { standard, average, purchasePrice, lot };

CostBasis costBasis(const Settings& settings);
/// The goods' own cost at which their stock is valued: the standard cost under the standard cost rule, else the
/// average.
const Column<Decimal>& stockValueCost(const Settings& settings);
/// For the forms that know only the goods' own two costs, and take `otherwise` under the other options.
CostBasis costBasisOr(const Settings& settings, CostBasis otherwise);

/// What one unit of the line's goods costs in a currency of that rate, to the price decimals. A purchase price is that
/// of the latest purchase for the line's customer order. Nothing when there is none, and for lot costs.
std::optional<Decimal> unitCost(const Session& session, CostBasis basis, const Row& line, const Decimal& rate = 1);

/// What one unit of the line's goods costs by the goods' own two costs, for the forms and roads that know only
/// those: the standard cost under the standard cost rule, else the average. 0 for goods of no cost.
Decimal ownCost(const Session& session, const Row& line, const Decimal& rate = 1);

/// Costs a sales line by the settings, with the standard cost in place of a missing purchase price.
void fillCost(const Session& session, const Row& header, Row& line);

} // namespace qnvex::trade
