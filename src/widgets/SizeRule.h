#pragma once

// Many lengths (text sizes, paddings, corner radii) shrink a little on narrow windows:
// K − 3840 / W, where W is the window's content width (Consts::screenWidth). At W = 1920
// the cut is 2 points, at the narrowest window (1002) about 3.83.
double sizeRule(double k);
double sizeRule(double k, double screenWidth);

namespace Metrics {
// The spacing and padding a view gets when its layout names none.
inline constexpr int defaultSpacing = 8;
inline constexpr int defaultPadding = 12;
} // namespace Metrics
