#pragma once

#include <array>
#include <string>

namespace tolvik {

using TTrackData = std::array<std::u16string, 4>;

// The split fields of one swipe: four texts for each of the three tracks.
struct TCardData {
    TTrackData TrackData1;
    TTrackData TrackData2;
    TTrackData TrackData3;

    friend bool operator==(const TCardData&, const TCardData&) = default;
};

} // namespace tolvik
