#pragma once

#include <utility>

// Passes view through transform when condition holds, else gives it back untouched (the
// transform is not called). Lets a construction chain keep one shape for both cases.
template <typename View, typename Transform> View *applyIf(View *view, bool condition, Transform &&transform)
{
    if (condition)
        std::forward<Transform>(transform)(view);
    return view;
}
