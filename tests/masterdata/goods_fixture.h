/*
 * Gives the goods tests one shared firm, a clerk to work its forms, and helpers that read goods
 * back and save the form at hand. The tests rely on the exact values stored here.
 */
#pragma once

#include "masterdata/forms.h"
#include "schema/tables/goods.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"

#include <gmock/gmock.h>

namespace qnvex {

/// A firm with a bolt, a nut and a discontinued washer.
struct FirmWithGoods : testing::Test {
    FirmWithGoods() {
        using namespace goods;
        firm.add(sup::table, {{sup::supno, "S1"}, {sup::supname, "大同五金行"}, {sup::csmark, 1}});
        firm.add(table, {{goodno, "A1"},
                         {goodname, "六角螺絲"},
                         {spec, "M6*20"},
                         {unit, "支"},
                         {supno, "S1"},
                         {kindno, "螺絲"},
                         {listprice, 120},
                         {cost, 77},
                         {scost, 80},
                         {quantity, 50},
                         {gbarcode, "4710000000016"},
                         {sgoodno, "HX-620"},
                         {udcname1, "ABC"},
                         {punit1, "箱"},
                         {pquan1, 100},
                         {mprice3, 99}});
        // XAB holds the AB of A1's ABC, but not at its start, which tells a match from the start
        // from one anywhere.
        firm.add(table, {{goodno, "A10"},
                         {goodname, "六角螺帽"},
                         {spec, "M6"},
                         {unit, "個"},
                         {listprice, 30},
                         {scost, 12},
                         {udcname1, "XAB"},
                         {selfmark, 1}});
        firm.add(table, {{goodno, "B2"}, {goodname, "墊片"}, {listprice, 5}, {stopmark, 1}});
    }

    // An unknown code gives an unstored row instead of failing, so a test for existence has to
    // look at its id.
    Row stored(const QString& code) {
        return firm.store.first(from(goods::table).where(goods::goodno == code)).value_or(Row(goods::table));
    }

    // Keeps the order and the repeats of the rows, which tests of sorting and of label copies
    // depend on.
    static QStringList codes(const WorkTable& rows) {
        QStringList all;
        for (const Row& row : rows)
            all << row[goods::goodno];
        return all;
    }

    void save() { clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}"); }

    TestFirm firm;
    Clerk clerk{firm, masterdata::registerForms};
};

} // namespace qnvex
