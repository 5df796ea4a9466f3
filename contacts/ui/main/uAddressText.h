#pragma once

#include <QString>

// The one-line text of a postal address and whether it is complete enough
// to be found on a map.

// The region part: for the United States the city and the state ("Austin,
// Texas"), elsewhere the city, or the state when there is no city.
QString BuildRegionText(const QString& aCountry, const QString& aCity, const QString& aState);
// Street and number, region and country joined by ", ", empty parts left
// out. aComplete: street, region and country are all set.
QString BuildAddressText(const QString& aCountry, const QString& aCity, const QString& aState,
                         const QString& aStreet, const QString& aNumber, bool& aComplete);
