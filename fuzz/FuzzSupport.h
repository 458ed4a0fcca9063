// What the fuzz targets share: the application object made once, a clean client state
// pointed at the test keys, quiet logging, and a check that turns a broken property into
// a crash that libFuzzer keeps as an input.
#pragma once

#include "support/TestSupport.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

[[noreturn]] inline void fail(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "fuzz property broken: %s (%s:%d)\n", what, file, line);
    std::fflush(stderr);
    std::abort();
}

// Offscreen unless the caller chose a platform; logging to standard output would cost
// more than the code under test, so it goes nowhere unless TOVRIN_FUZZ_LOG is set.
inline void prepareProcess()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TOVRIN_FUZZ_LOG") && !std::freopen("/dev/null", "w", stdout))
        std::fprintf(stderr, "standard output stays open: the log goes there\n");
}

// The argument list a Qt application object keeps a reference to for its whole life.
inline int &appArgc()
{
    static int argc = 1;
    return argc;
}
inline char **appArgv()
{
    static char name[] = "tovrin-fuzz";
    static char *argv[] = {name, nullptr};
    return argv;
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace FuzzSupport

#define FUZZ_CHECK(condition)                                                                                  \
    do {                                                                                                       \
        if (!(condition))                                                                                      \
            FuzzSupport::fail(#condition, __FILE__, __LINE__);                                                 \
    } while (false)
