/*
 * Registers the bundled resources once, however often it is called.
 */
#include "widgets/Assets.h"

#include <QtGlobal>

void ensureAssets()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(registered);
}
