#pragma once

#include "sample/dice.h"

namespace qnvex::sample {

struct District {
    const char* postalCode;
    const char* name;
    const char* dialling; // the area code and the exchange
    int region;           // north, centre, south
};

const District& anyDistrict(Dice& dice);
QString addressIn(const District& district, Dice& dice);
QString telephoneIn(const District& district, Dice& dice);
QString mobileNumber(Dice& dice);
QString businessNumber(Dice& dice);
/// The commonest surnames, one character each.
QStringView surnames();
QString personName(Dice& dice);
/// Two auspicious characters, as firms and brands are named. The first 576 are all different.
QString tradeName(int index);

} // namespace qnvex::sample
