#include "app/Consts.h"

#include "app/Application.h"
#include "app/ImageMemoryPurge.h"
#include "app/StorageUtil.h"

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
    pageShowing = false;
    ImageMemoryPurge::reset();
    Application::resetUserState();
    StorageUtil::setClock(nullptr);
}
