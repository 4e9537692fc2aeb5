#pragma once

#include "masterdata/forms.h"

namespace qnvex::masterdata {

void registerVisitCards(FormRegistry& forms);
void registerFollowUps(FormRegistry& forms);
void registerBoard(FormRegistry& forms);

/// The number that a new bulletin takes: one past the highest, since nothing counts them.
int nextBulletinNumber(Store& store);

} // namespace qnvex::masterdata
