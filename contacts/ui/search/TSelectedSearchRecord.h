#pragma once

#include <QString>

// The person or number picked in the search results; the main window shows
// the person. An empty selection has both texts empty and every id -1.
struct TSelectedSearchRecord
{
    QString Name;   // composed display name of the person
    QString Number; // full number text
    int ContactID = -1;
    int CompanyID = -1;
    int NumberID = -1;
    int ItemTypeId = -1;
    int PhoneTypeId = -1;
};
