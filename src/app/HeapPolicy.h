#pragma once

// How this process's allocator hands memory back to the system. Scrolling makes and
// drops pictures of posters by the hundred; left to its defaults, glibc keeps their
// freed blocks in its heaps, where they stay resident and fragment what is left.
namespace HeapPolicy {

// The threads other than the main one share one arena instead of one each. Called first
// thing in main, before any thread starts.
void configure();

// Hands the free pages kept in the allocator's heaps back to the system. Costs a walk of
// the heaps: called when scrolling has settled, not on every free.
void releaseFree();

} // namespace HeapPolicy
