#pragma once

#if defined(_MSC_VER) && !defined(__clang__) && (defined(_M_X64) || defined(_M_IX86))
#include <xmmintrin.h>
#endif

// Walks over every object of a plan read each object's attribute block, and
// the blocks lie all over the heap: asking for the block of an object a few
// places ahead lets the memory work on several at once instead of one after
// another.
inline constexpr int PrefetchDistance = 8;

// A hint to start loading the memory at `p` into the cache; no effect on
// what the program computes.
inline void prefetchMemory(const void *p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    _mm_prefetch(static_cast<const char *>(p), _MM_HINT_T0);
#else
    (void)p;
#endif
}
