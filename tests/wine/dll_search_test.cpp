// Where a DLL loaded by name comes from once the program has restricted the
// search as morvane.exe does at start: a DLL of that name left in the
// current folder (the user's project folder) or in a folder on PATH is never
// loaded, and the system's own DLLs still are. Each case runs in a child
// process of its own, since the restriction holds for a whole process.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>

namespace morvane::testing {
namespace {

namespace fs = std::filesystem;

// A name that no system folder holds, as shcore.dll is missing from
// Windows 7's: only the planted copy can answer it.
constexpr wchar_t kPlantedName[] = L"morvane-planted.dll";

struct Planting {
    const char* name;
    bool inCurrentFolder;
    bool onPath;
};

class DllSearch : public ::testing::TestWithParam<Planting> {
  protected:
    void SetUp() override {
        std::random_device random;
        work_ = fs::temp_directory_path() / ("morvane-dll-" + std::to_string(random()));
        fs::create_directories(work_ / "projects");
        fs::create_directories(work_ / "tools");
        const fs::path planted = fs::path(PLANTED_DLL).make_preferred();
        for (const wchar_t* name : {kPlantedName, L"version.dll"}) {
            if (GetParam().inCurrentFolder) fs::copy_file(planted, work_ / "projects" / name);
            if (GetParam().onPath) fs::copy_file(planted, work_ / "tools" / name);
        }
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(work_, ec);
    }

    // The probe's exit code: 0 when it did not load the DLL, 3 when it
    // loaded it from the system folder, 4 from elsewhere.
    DWORD probe(bool restricted, const std::wstring& name) {
        const fs::path exe = fs::path(DLL_SEARCH_PROBE).make_preferred();
        std::wstring command = L"\"" + exe.wstring() + L"\" ";
        if (restricted) command += L"--restricted ";
        command += name;
        std::wstring path = (work_ / "tools").wstring() + L";" + savedPath();
        std::wstring environment = L"PATH=" + path + L'\0';
        wchar_t systemRoot[MAX_PATH] = {};
        ::GetEnvironmentVariableW(L"SystemRoot", systemRoot, MAX_PATH);
        environment += std::wstring(L"SystemRoot=") + systemRoot + L'\0' + L'\0';
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        const std::wstring folder = (work_ / "projects").wstring();
        if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE,
                              CREATE_UNICODE_ENVIRONMENT, environment.data(), folder.c_str(),
                              &startup, &info)) {
            ADD_FAILURE() << "the probe could not be started";
            return 1;
        }
        ::WaitForSingleObject(info.hProcess, 60000);
        DWORD code = 1;
        ::GetExitCodeProcess(info.hProcess, &code);
        ::CloseHandle(info.hProcess);
        ::CloseHandle(info.hThread);
        return code;
    }

    static std::wstring savedPath() {
        wchar_t path[32767] = {};
        ::GetEnvironmentVariableW(L"PATH", path, 32767);
        return path;
    }

    fs::path work_;
};

TEST_P(DllSearch, APlantedDllIsLoadedOnlyWithoutTheRestriction) {
    EXPECT_EQ(probe(false, kPlantedName), 4u) << "the planted DLL is not where the search looks";
    EXPECT_EQ(probe(true, kPlantedName), 0u) << "the planted DLL was loaded";
}

TEST_P(DllSearch, TheSystemsOwnDllIsLoadedAndNotOneOfTheSameName) {
    EXPECT_EQ(probe(true, L"version.dll"), 3u);
}

INSTANTIATE_TEST_SUITE_P(Places, DllSearch,
                         ::testing::Values(Planting{"current_folder", true, false},
                                           Planting{"path", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvane::testing
