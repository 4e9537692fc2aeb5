#pragma once

#include "masterdata/forms.h"
#include "schema/tables/consumer.h"

namespace qnvex::masterdata {

/// A consumer's addresses, in the order of the labels' choice and of the shortcuts "#1", "#2" … as a customer's.
inline constexpr Column<QString> consumerAddresses[] = {consumer::addressc, consumer::addressr, consumer::addresss,
                                                        consumer::addresss2, consumer::addresss3};

void registerConsumers(FormRegistry& forms);
void registerConsumerReports(FormRegistry& forms);

} // namespace qnvex::masterdata
