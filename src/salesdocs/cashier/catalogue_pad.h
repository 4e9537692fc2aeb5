#pragma once

// The till's catalogue pad: the catalogue's pages as buttons, and the goods of the page chosen as buttons, which enter
// the goods as if its code were typed.

#include "framework/forms.h"

namespace qnvex::salesdocs::cashier {

/// One page of the catalogue, and its goods in their places, those not on file left out.
struct CataloguePage {
    QString code, name;
    QStringList goods;
};

/// Every page, in the order that its sort key and then its code give.
std::vector<CataloguePage> cataloguePages(Store& store);

/// The pad, `posgpad`: its choice's key is the goods touched.
void registerCataloguePad(FormRegistry& forms);

} // namespace qnvex::salesdocs::cashier
