// Milliseconds since Windows started, as GetTickCount64 gives them, on every
// Windows: Windows XP has only the 32-bit GetTickCount, which wraps after
// 49.7 days. The threads library of the 32-bit build calls GetTickCount64 for
// its timed waits, so the 32-bit exe provides its own.
#pragma once

#include <cstdint>

namespace morvane {

// kernel32's GetTickCount64 where it exists, else GetTickCount carried past
// its wraps. Safe to call from any thread.
std::uint64_t tickCount64();

// The 64-bit count that follows `last` when the 32-bit count reads `now`: it
// moves on by the time elapsed on the 32-bit count, across a wrap too. A
// reading taken just before `last` (by a thread that was slower to store it)
// leaves it as it is, so the count never goes back. Callers read the count
// more often than every 24.8 days.
std::uint64_t continueTickCount(std::uint64_t last, std::uint32_t now);

}  // namespace morvane
