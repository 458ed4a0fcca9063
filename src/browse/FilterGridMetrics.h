#pragma once

// The poster grid's columns and poster size for the width of the page's body.
struct FilterGridMetrics
{
    int paneWidth = 0;   // the content pane beside the category column
    int columns = 4;     // one per full 160 points of the pane, at least one
    int limit = 24;      // titles asked for per page: four lines of the grid
    double spacing = 36; // between columns
    int itemW = 0;       // a poster's width, whole points
    double itemH = 0;    // a poster's height

    // For a body x points wide beside a category column leftW wide, at window width
    // screenWidth (which scales the spacing). A pane narrower than one column still gets
    // one column, as wide as the pane (0 when there is no pane).
    static FilterGridMetrics compute(double x, double leftW, double screenWidth);

    static constexpr int kColumnStep = 160;
    static constexpr int kGap = 60; // between the category column and the pane
    static constexpr double kAspect = 1.51181;
};
