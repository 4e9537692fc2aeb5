#pragma once

// What the tests of the table maps share: two tables to open, and an ordering screen that only notes its openings.

#include "framework/kinds/dialog.h"
#include "schema/tables/qkarea.h"
#include "schema/tables/qktable.h"
#include "support/test_firm.h"

namespace qnvex::salesdocs::touch_tables {

/// Stands in for the ordering screen: it keeps what it was opened with, and Esc closes it.
class OrderingStandIn : public Dialog {
public:
    OrderingStandIn(FormContext context, std::vector<Arguments>* openings) : Dialog(std::move(context), "點餐") {
        openings->push_back(arguments);
        arrange(label("點餐中"));
    }
};

/// Tables 1 and 2 of area A, side by side.
inline void addTwoTables(TestFirm& firm) {
    for (int key : {1, 2})
        firm.add(qktable::table, {{qktable::areano, "A"},
                                  {qktable::pkno, key},
                                  {qktable::tableno, QString::number(key)},
                                  {qktable::line_no, key},
                                  {qktable::tbleft, 10 + 110 * (key - 1)},
                                  {qktable::tbtop, 10},
                                  {qktable::tbwidth, 100},
                                  {qktable::tbheight, 80}});
    firm.add(qkarea::table, {{qkarea::areano, "A"}, {qkarea::imaxno, 2}});
}

} // namespace qnvex::salesdocs::touch_tables
