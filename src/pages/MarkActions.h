#pragma once

#include "net/Http.h"

#include <QString>
#include <functional>
#include <optional>

// What the pages with a favourite and a subscribe button (a title's, a studio's) share.
namespace MarkActions {

// Nobody signed in: runs close, asks the home screen for its sign-in page and gives false.
bool requireUser(const std::function<void()> &close);

// The mark a favourite or subscribe reply sets: the flag under key in the "data" object of
// a success reply, off when that is no flag. Nothing for a failed reply; when no reply
// came at all, failLine is logged.
std::optional<bool> markOf(const Http::Reply &reply, const QString &key, const QString &failLine);

} // namespace MarkActions
