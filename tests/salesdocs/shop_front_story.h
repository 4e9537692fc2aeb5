#pragma once

// A clerk at the shop front's screens, in a firm of the test's own: the forms of the areas that those screens open.

#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/goods.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/test_firm.h"
#include "trade/forms.h"

#include <gtest/gtest.h>

namespace qnvex::salesdocs {

struct ShopFrontStory : testing::Test {
    /// The screens' sales go out of the front desk's warehouse.
    ShopFrontStory() {
        firm.settings.set(setting::cashierWarehouse, "A");
        firm.add(stock::table, {{stock::stno, "A"}});
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    Decimal stockOf(const char* code) { return firm.store.value(goods::quantity, rowsWith({{goods::goodno, code}})); }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

} // namespace qnvex::salesdocs
