#pragma once

// Measures of the results list that decide its client height, in pixels.
struct TSearchResultsMeasures
{
    int Avail = 0;    // room above the search bar: bar top - work area top
    int Cap = 0;      // caption bar and frame: window height - client height
    int Fixed = 0;    // the grid's fixed parts (header, scroll bar, border)
    int RowH = 0;     // a data row
    int LineRowH = 0; // a data row with its grid line
};

// Client height that shows aNoOfRows rows (group rows plus data rows), cut to
// the rows that fit above the bar. Integer arithmetic, as the grid measures
// are integers; may be zero or less when not one row fits.
int ClientHeightForRows(const TSearchResultsMeasures& aMeasures, int aNoOfRows);
