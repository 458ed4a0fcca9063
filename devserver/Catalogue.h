#pragma once

class DevServer;

// The demo catalogue: what the fake service answers on the paths it knows.
namespace Catalogue {
void install(DevServer &server);
}
