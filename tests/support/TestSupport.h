#pragma once

#include "DevServer.h"

#include <QString>
#include <memory>

class MemoryTokenStore;

namespace TestSupport {

// The reply key tests share with the fake service (test data, not a real key).
inline const QString kReplyKey = QStringLiteral("0123456789abcdef0123456789abcdef");

// A clean slate for one test: test-mode standard paths, an empty settings store and reply
// cache, fresh statics and an in-memory token store. Call from initTestCase() and init().
MemoryTokenStore &resetAppState();

// Starts the fake service on a free loopback port and points the client at it.
std::unique_ptr<DevServer> startFakeService();

// Where a test may write files for a person to look at (screenshots).
QString outputDir();

} // namespace TestSupport
