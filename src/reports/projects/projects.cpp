/*
 * Enters each project report in the registry under its form name; the functions that build the
 * reports are passed along, not called.
 */
#include "reports/projects/projects.h"

#include "reports/projects/kinds.h"

namespace qnvex::reports {

void registerProjectReports(FormRegistry& forms) {
    forms.add("pcaseday", projects::budgetProgressReport);
    forms.add("pcasedayx", projects::amountsReport);
    forms.add("pcasegood", projects::goodsReport);
    forms.add("pcasesales", projects::salespeopleReport);
    forms.add("pcasetotc", projects::profitReport);
}

} // namespace qnvex::reports
