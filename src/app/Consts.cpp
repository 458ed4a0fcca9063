/*
 * Tracks which image-keeping pages are on screen, behind the pageShowing flag, and puts every
 * process-wide value back to its starting state.
 */
#include "app/Consts.h"

#include "app/Application.h"
#include "app/ImageMemoryPurge.h"
#include "app/StorageUtil.h"

#include <QSet>

namespace {
QSet<const QObject *> &pagesShowing()
{
    static QSet<const QObject *> pages;
    return pages;
}
} // namespace

void Consts::setPageShowing(const QObject *page, bool showing)
{
    if (showing)
        pagesShowing().insert(page);
    else
        pagesShowing().remove(page);
    // Recomputed from the whole set, so page A leaving after page B arrived still leaves it true;
    // a repeated call for the same page changes nothing.
    pageShowing = !pagesShowing().isEmpty();
}

void Consts::reset()
{
    token.clear();
    currentUser.reset();
    config = {};
    LABELS = {};
    V = false;
    screenWidth = 1280;
    screenHeight = 800;
    appVersion = QStringLiteral("0");
    pagesShowing().clear();
    pageShowing = false;
    ImageMemoryPurge::reset();
    Application::resetUserState();
    StorageUtil::setClock(nullptr);
}
