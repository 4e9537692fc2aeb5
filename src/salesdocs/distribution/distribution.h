#pragma once

// 配貨: goods shared out among customers, and the customer orders that the allotments become. The rules take a draft
// or the number of a stored distribution, ask through the session's prompter and refuse by throwing Refusal.

#include "framework/forms.h"
#include "trade/document/kind.h"

namespace qnvex::salesdocs {

/// What each customer of the draft is allotted of a goods line, the converted allotments included.
Decimal allottedOf(const trade::Document& draft, const QString& goods);

/// 平均分配: what is left of each goods to distribute, once the allotments made into orders are counted, goes to the
/// draft's customers in equal shares, whole where it is whole and otherwise in steps of the quantity's decimals, the
/// first customers taking what does not divide. An allotment made into an order keeps its quantity.
void shareEvenly(const Session& session, trade::Document& draft);
/// 依比例: the same, in the proportion of what each customer is allotted so far of all goods, not yet made into
/// orders, as the clerk types a ratio on one goods line. Refuses where nothing is allotted to go by.
void shareInProportion(const Session& session, trade::Document& draft);

/// 轉訂單: the stored distribution's allotments not yet made into orders become one customer order for each customer,
/// each saved as the order form saves it, naming the distribution and carrying the customer's own order number of
/// the distribution's customers as its `ctmpo`, and each allotment then names its order; all
/// in one transaction, read again inside it, so that allotments another workstation converted meanwhile are left
/// alone. Returns the orders.
QStringList convert(Session& session, const QString& distribution);

void registerDistributionForm(FormRegistry& forms);
void registerDistributionQueries(FormRegistry& forms);
void registerDistributionReports(FormRegistry& forms);

} // namespace qnvex::salesdocs
