#pragma once

#include <QString>

// The map service key of the contacts program: value "MapServiceKey" of
// "\Software\Ostrel\Qor\" in the user's registry store. Empty when it is not
// set or cannot be read; then no map page can be made.
QString ReadMapServiceKey();
