/*
 * Builds the one-line address in two steps: BuildAddressText gets the region from BuildRegionText,
 * then uses that result both for the completeness flag and for the joined line.
 */
#include "uAddressText.h"

#include <QStringList>

QString BuildRegionText(const QString& aCountry, const QString& aCity, const QString& aState)
{
    // The match is exact, case included: "USA" takes the general rule below and loses its state
    // when a city is set.
    if (aCountry == QLatin1String("United States"))
    {
        if (aState.isEmpty())
            return aCity;
        if (aCity.isEmpty())
            return aState;
        return aCity + QStringLiteral(", ") + aState;
    }
    return aCity.isEmpty() ? aState : aCity;
}

QString BuildAddressText(const QString& aCountry, const QString& aCity, const QString& aState,
                         const QString& aStreet, const QString& aNumber, bool& aComplete)
{
    const QString region = BuildRegionText(aCountry, aCity, aState);
    // For "Austria" with only a city, the line is still built, but aComplete is false.
    aComplete = !aStreet.isEmpty() && !region.isEmpty() && !aCountry.isEmpty();
    // Without a street the number stands alone, not after a blank.
    const QString street =
        aNumber.isEmpty() ? aStreet : (aStreet + QLatin1Char(' ') + aNumber).trimmed();
    QStringList parts;
    for (const QString& part : {street, region, aCountry})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(", "));
}
