// Start-up time and memory of tessaro.exe against a bare window program, both started
// the same way under the same system, alternating, in one run. A start is over when the
// program shows its first window (the main window, or a message box when start-up stops
// at one) and is idle. The update check asks a local server that announces the program's
// own version, so the measured start is a whole one, not one that stops at a box.
// Prints the medians, their ratio and the working sets.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "http_test_server.h"

namespace {

std::wstring Folder() {
    wchar_t path[MAX_PATH];
    std::wstring module(path, ::GetModuleFileNameW(nullptr, path, MAX_PATH));
    return module.substr(0, module.find_last_of(L'\\'));
}

struct Sample {
    double milliseconds = 0;
    double working_set_mib = 0;
};

BOOL CALLBACK FindVisible(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<std::pair<DWORD, bool>*>(context);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == search->first && ::IsWindowVisible(window)) search->second = true;
    return !search->second;
}

bool Measure(const std::wstring& program, const std::wstring& directory, Sample& sample) {
    std::wstring command = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const auto started = std::chrono::steady_clock::now();
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(), &startup,
                          &info))
        return false;
    std::pair<DWORD, bool> search{info.dwProcessId, false};
    const auto deadline = started + std::chrono::seconds(30);
    while (!search.second && std::chrono::steady_clock::now() < deadline) {
        ::EnumWindows(&FindVisible, reinterpret_cast<LPARAM>(&search));
        if (!search.second) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::WaitForInputIdle(info.hProcess, 10000);
    sample.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    PROCESS_MEMORY_COUNTERS memory{};
    ::GetProcessMemoryInfo(info.hProcess, &memory, sizeof memory);
    sample.working_set_mib = static_cast<double>(memory.WorkingSetSize) / (1024.0 * 1024.0);
    ::TerminateProcess(info.hProcess, 0);
    ::WaitForSingleObject(info.hProcess, 10000);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return search.second;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = argc > 1 ? _wtoi(argv[1]) : 15;
    const std::wstring bin = Folder();
    const std::wstring run_directory = bin + L"\\bench-run";
    ::CreateDirectoryW(run_directory.c_str(), nullptr);
    ::CopyFileW((bin + L"\\tessaro.exe").c_str(), (run_directory + L"\\tessaro.exe").c_str(), FALSE);

    testhttp::HttpTestServer update_server;
    update_server.serve(testhttp::kUpdateManifestPath, testhttp::UpdateManifest("2.3"));
    const std::string update_host = update_server.hostAndPort();
    ::SetEnvironmentVariableW(L"TESSARO_UPDATE_SERVER", std::wstring(update_host.begin(), update_host.end()).c_str());
    // The advertisement box loads a page of the same local server, off the network.
    update_server.serve("/REDARID/flash.htm", "<html></html>");
    const std::string ad_page = update_server.address("/REDARID/flash.htm");
    ::SetEnvironmentVariableW(L"TESSARO_AD_PAGE", std::wstring(ad_page.begin(), ad_page.end()).c_str());

    std::vector<double> tessaro_ms, bare_ms, tessaro_mib, bare_mib;
    Sample sample;
    Measure(run_directory + L"\\tessaro.exe", run_directory, sample);  // writes the embedded files once
    for (int i = 0; i < runs; ++i) {
        if (Measure(bin + L"\\bare_window.exe", bin, sample)) {
            bare_ms.push_back(sample.milliseconds);
            bare_mib.push_back(sample.working_set_mib);
        }
        if (Measure(run_directory + L"\\tessaro.exe", run_directory, sample)) {
            tessaro_ms.push_back(sample.milliseconds);
            tessaro_mib.push_back(sample.working_set_mib);
        }
    }
    const double ratio = Median(bare_ms) > 0 ? Median(tessaro_ms) / Median(bare_ms) : 0;
    std::printf("start-up (median of %d)   tessaro.exe %8.1f ms   bare window %8.1f ms   ratio %.2f (target <= 1.3)\n",
                runs, Median(tessaro_ms), Median(bare_ms), ratio);
    std::printf("working set at idle        tessaro.exe %8.1f MiB  bare window %8.1f MiB\n", Median(tessaro_mib),
                Median(bare_mib));
    return 0;
}
