// libFuzzer target: SVG path parsing, and the matcher fed with parsed shapes.
// Every returned polyline must have at least two points; nothing may crash or hang.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "strokecheck/StrokeGeometry.h"

using namespace sorimo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first half is the expected path, the second half is parsed into the drawn points.
    size_t half = size / 2;
    std::string_view expected = text.substr(0, half), drawnText = text.substr(half);

    for (std::string_view part : {text, expected, drawnText})
        for (const Polyline& line : parseSvgPath(part))
            if (line.size() < 2) std::abort();

    Polyline drawn;
    for (const Polyline& line : parseSvgPath(drawnText)) drawn.insert(drawn.end(), line.begin(), line.end());
    double width = size > 0 ? 1.0 + data[0] * 2.0 : 109.0;
    strokeMatchesPath(drawn, width, expected);

    if (!drawn.empty()) {
        double length = polylineLength(drawn);
        Polyline part = partialPolyline(drawn, size > 1 ? length * data[1] / 255.0 : length);
        if (part.empty()) std::abort();
        samplePoints(drawn, size > 2 ? 0.5 + data[2] : 6.8125);
        strokeMatches(samplePoints(drawn, 6.8125), scalePoints(drawn, 0.5));
    }
    return 0;
}
