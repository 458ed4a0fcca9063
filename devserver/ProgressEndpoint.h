#pragma once

class DevServer;
class PlayService;

// "/api/v1/playing/": the play-progress reports, form POSTs signed with the progress
// secret. A report whose signature holds is recorded and answered with the heartbeat
// "interval" the service holds; any other gets a failure code and is not recorded.
namespace ProgressEndpoint {

void install(DevServer &server, PlayService &service);

} // namespace ProgressEndpoint
