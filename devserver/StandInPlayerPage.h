#pragma once

#include <QByteArray>

class DevServer;

// "/static_/html/volcPlay.html": a web player page that speaks the service page's script
// protocol (play, playUrl, runAction; the media events posted to the "AppModel" handler)
// around a simulated clip: a clock that honours rate, pause and seek, and a canvas that
// visibly moves. It plays no real media. The clip's length comes in the address or the
// play-auth token that the play-address endpoint gave out.
namespace StandInPlayerPage {

// The page's HTML, as served.
QByteArray html();

void install(DevServer &server);

} // namespace StandInPlayerPage
