#include "models/IdentityStamp.h"

#include <atomic>
#include <cstdint>

double nextIdentityStamp()
{
    static std::atomic<std::int64_t> counter{0};
    // Exact as a double up to 2^53 stamps, far beyond the life of any process.
    return double(counter.fetch_add(1, std::memory_order_relaxed) + 1);
}
