#pragma once

#include <functional>

class QFont;
class QObject;
class QWidget;

// Many lengths (text sizes, paddings, corner radii) shrink a little on narrow windows:
// K − 3840 / W, where W is the window's content width (Consts::screenWidth). At W = 1920
// the cut is 2 points, at the narrowest window (1002) about 3.83.
double sizeRule(double k);
double sizeRule(double k, double screenWidth);

// Runs apply every time the window's size has settled and Consts holds it (the window's
// "window_size_changed"), for as long as owner lives. A part that works lengths out from
// the window's size (by sizeRule, or from Consts::screenWidth and screenHeight) sets them
// all again there, to what they would be had it been made at the new size.
void followWindowSize(QObject *owner, std::function<void()> apply);
// Gives widget the font font() makes (one sized by sizeRule), now and each time the
// window's size has settled.
void keepRuledFont(QWidget *widget, std::function<QFont()> font);

namespace Metrics {
// The spacing and padding a view gets when its layout names none.
inline constexpr int defaultSpacing = 8;
inline constexpr int defaultPadding = 12;
} // namespace Metrics
