#include "platform/win/tick_count.h"

#include <windows.h>

#include <atomic>

#include "platform/win/system_function.h"

namespace morvane {

namespace {

using GetTickCount64Function = ULONGLONG(WINAPI*)();

// Looked up once: kernel32 has it from Windows Vista on.
GetTickCount64Function systemTickCount64() {
    static const auto get =
        systemFunction<GetTickCount64Function>(L"kernel32.dll", "GetTickCount64");
    return get;
}

}  // namespace

std::uint64_t continueTickCount(std::uint64_t last, std::uint32_t now) {
    const std::uint32_t elapsed = now - static_cast<std::uint32_t>(last);
    if (elapsed >= 0x80000000u) return last;
    return last + elapsed;
}

std::uint64_t tickCount64() {
    if (GetTickCount64Function get = systemTickCount64()) return get();
    // The latest count any thread saw; each call moves it on, never back, so
    // a wrap is counted once however many threads ask.
    static std::atomic<std::uint64_t> latest{::GetTickCount()};
    std::uint64_t last = latest.load();
    std::uint64_t next = 0;
    do {
        next = continueTickCount(last, ::GetTickCount());
        if (next == last) return last;
    } while (!latest.compare_exchange_weak(last, next));
    return next;
}

}  // namespace morvane
