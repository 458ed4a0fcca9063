#include "home/Pages.h"

#include "home/PageOverlay.h"
#include "home/TabChildView.h"

void installPages()
{
    // Each page: one line here. Kinds without one show a stand-in page.
}
