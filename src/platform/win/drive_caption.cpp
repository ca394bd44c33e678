#include "platform/win/drive_caption.h"

#include <windows.h>
#include <winnetwk.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "platform/win/system_function.h"
#include "platform/win/wide.h"

namespace morvane {
namespace {

// The share that a network drive stands for, or the empty text.
std::wstring networkShare(wchar_t letter) {
    const wchar_t drive[] = {letter, L':', L'\0'};
    std::wstring share(MAX_PATH, L'\0');
    DWORD length = static_cast<DWORD>(share.size());
    DWORD result = ::WNetGetConnectionW(drive, share.data(), &length);
    if (result == ERROR_MORE_DATA) {
        share.assign(length, L'\0');
        result = ::WNetGetConnectionW(drive, share.data(), &length);
    }
    if (result != NO_ERROR) return {};
    share.resize(share.find(L'\0') == std::wstring::npos ? share.size() : share.find(L'\0'));
    return share;
}

// The thread's error mode while it lives: a drive without media answers with
// an error instead of a box. Windows 7 sets it for the calling thread alone;
// older Windows only for the whole process.
class CriticalErrorsAsErrors {
  public:
    CriticalErrorsAsErrors() {
        if (setThreadMode_ != nullptr && setThreadMode_(SEM_FAILCRITICALERRORS, &previous_)) return;
        setThreadMode_ = nullptr;
        previous_ = ::SetErrorMode(SEM_FAILCRITICALERRORS);
    }
    ~CriticalErrorsAsErrors() {
        if (setThreadMode_ != nullptr) {
            setThreadMode_(previous_, nullptr);
        } else {
            ::SetErrorMode(previous_);
        }
    }
    CriticalErrorsAsErrors(const CriticalErrorsAsErrors&) = delete;
    CriticalErrorsAsErrors& operator=(const CriticalErrorsAsErrors&) = delete;

  private:
    using SetThreadErrorModeFunction = BOOL(WINAPI*)(DWORD, LPDWORD);
    // Looked up once: kernel32 has it from Windows 7 on.
    static SetThreadErrorModeFunction lookUp() {
        static const auto set =
            systemFunction<SetThreadErrorModeFunction>(L"kernel32.dll", "SetThreadErrorMode");
        return set;
    }
    SetThreadErrorModeFunction setThreadMode_ = lookUp();
    DWORD previous_ = 0;
};

std::wstring volumeLabel(wchar_t letter) {
    const wchar_t root[] = {letter, L':', L'\\', L'\0'};
    wchar_t label[MAX_PATH + 1] = {};
    const CriticalErrorsAsErrors quiet;
    const BOOL ok =
        ::GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
    return ok ? std::wstring(label) : std::wstring();
}

}  // namespace

std::string driveCaption(char letter) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    const auto wideLetter = static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(letter)));
    std::string caption{lower, ':'};
    std::wstring detail = networkShare(wideLetter);
    if (detail.empty()) detail = volumeLabel(wideLetter);
    if (!detail.empty()) caption += " [" + toUtf8(detail) + "]";
    return caption;
}

// Shared with the threads that ask, which may outlive the list that started
// them.
struct DriveCaptions::Answers {
    std::mutex lock;
    std::condition_variable answered;
    std::map<char, std::string> known;  // the last answer of each drive
    std::set<char> asking;
};

DriveCaptions::DriveCaptions() : answers_(std::make_shared<Answers>()) {}

std::vector<std::string> DriveCaptions::of(const std::vector<char>& letters,
                                           std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::unique_lock<std::mutex> held(answers_->lock);
    for (const char letter : letters) {
        if (!answers_->asking.insert(letter).second) continue;  // still asked
        try {
            std::thread([answers = answers_, letter] {
                std::string caption = driveCaption(letter);
                const std::lock_guard<std::mutex> done(answers->lock);
                answers->known[letter] = std::move(caption);
                answers->asking.erase(letter);
                answers->answered.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            // No thread to ask with: the drive goes by its letter this time.
            answers_->asking.erase(letter);
        }
    }
    answers_->answered.wait_until(held, deadline, [&] {
        return std::none_of(letters.begin(), letters.end(),
                            [&](char l) { return answers_->asking.count(l) != 0; });
    });
    std::vector<std::string> captions;
    for (const char letter : letters) {
        const auto known = answers_->known.find(letter);
        captions.push_back(
            known != answers_->known.end()
                ? known->second
                : std::string{static_cast<char>(std::tolower(static_cast<unsigned char>(letter))),
                              ':'});
    }
    return captions;
}

}  // namespace morvane
