#pragma once

// The tree of places: cities, their districts, and the roads of each district.

#include "platform/store/store.h"

namespace qnvex::masterdata {

/// A blank parent has the cities.
WorkTable placesUnder(Store& store, const QString& parent);

/// Changes the places that are stored already, wherever they hang, and adds the others under `parent`. All or nothing.
void storePlaces(Store& store, const QString& parent, const WorkTable& places);

/// Adds what the tree lacks of a list with one road to a line: postal code, city, district, road and remark, separated
/// by commas. Headings, which have words for a postal code, are passed over. Returns the places added.
int importPlaces(Store& store, const QString& list);

/// The whole tree in the columns of that list.
WorkTable listPlaces(Store& store);

} // namespace qnvex::masterdata
