#include "uSearchResultsHeight.h"

int ClientHeightForRows(const TSearchResultsMeasures& aMeasures, int aNoOfRows)
{
    const auto& m = aMeasures;
    if (m.RowH <= 0)
        return m.Fixed;
    const int maxRows = (m.Avail - (m.Cap + m.Fixed)) / m.RowH;
    const int rows = maxRows <= aNoOfRows ? maxRows : aNoOfRows;
    const int rowsHeight = m.LineRowH * (rows - 1) + m.RowH;
    // The grid's rows overlap by a line every second row; rows without lines
    // between them overlap nowhere, and taking the pixels off cut the last.
    const int adjust = m.LineRowH == m.RowH ? 0 : rows > 3 ? rows / 2 - 1 : -1;
    int result = m.Fixed + rowsHeight - adjust;
    if (m.Avail - m.Cap < result + m.Cap)
        result = m.Avail - m.Cap;
    return result;
}
