#pragma once

// Plugs the pages this build has into the home screen's router and the All tab.
void installPages();
