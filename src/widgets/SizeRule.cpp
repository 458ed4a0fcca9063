#include "widgets/SizeRule.h"

#include "app/Consts.h"

double sizeRule(double k)
{
    return sizeRule(k, Consts::screenWidth);
}

double sizeRule(double k, double screenWidth)
{
    // The width is set from the window, which is never narrower than 1002; a zero or
    // unset width must not turn every length into minus infinity.
    if (!(screenWidth > 0))
        return k;
    return k - 3840.0 / screenWidth;
}
