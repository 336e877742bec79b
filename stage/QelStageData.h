#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// One stage: the grid's size, how its characters and the whole grid spin, and the two
// look-alike characters. A spin's value is its base period in seconds (0: no spin).
struct TQelStageData {
    std::int32_t rcount = 0;  // rows
    std::int32_t ccount = 0;  // columns
    float roundz = 0;         // each character about its own Z axis
    float roundy = 0;         // ... about Y
    float roundx = 0;         // ... about X
    float roundzt = 0;        // reserved, always 0
    float roundyt = 0;        // reserved, always 0
    float roundxt = 0;        // reserved, always 0
    float roundall = 0;       // the whole grid about Z
    QString moji1;            // the common character
    QString moji2;            // the odd one out
};

using TQelStageDataArray = std::vector<TQelStageData>;
