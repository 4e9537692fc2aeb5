#pragma once

// Setting unit costs by rule or by hand. Proposals are rows with the `goodno`, `goodname`, `kindno`, `quantity` and
// `cost` of `goods`, and a tick; only ticked ones are applied.

#include "core/session/session.h"

namespace qnvex::stockdocs {

inline constexpr auto ticked = integerColumn("listprice");

WorkTable noProposals();
/// Every goods item at its present cost.
WorkTable presentCosts(Store& store);
/// The same, but an item that has some of these rows of `ipitem` is at their average price.
WorkTable averageCosts(Session& session, const Condition& receivingLines);
/// The items of a closed month, with their closing quantities.
WorkTable closingCosts(Store& store, const QString& month);
/// Puts each assembled item at the sum of its components' stored costs, one level deep.
void costAssemblies(Session& session, WorkTable& proposals);

/// To the goods and, unless `month` is blank, to that closed month and its stock value. All or nothing.
void applyCosts(Session& session, const WorkTable& proposals, const QString& month);
/// To the sales lines of a period, each in its own currency, passing over the slips of one document kind, which is
/// given by its code. All or nothing.
void postCostsToSales(Session& session, const WorkTable& proposals, Date first, Date last, const QString& excludedKind);

} // namespace qnvex::stockdocs
