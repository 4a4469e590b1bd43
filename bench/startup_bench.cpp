// Start-up time and memory of tessaro.exe against a bare window program, both started
// the same way under the same system, alternating, in one run. A start is over when the
// program shows its first window (the main window, or a message box when start-up stops
// at one) and is idle. tessaro.exe is started two ways: as the default build is, with no
// update server, and with a local update server that announces the program's own version,
// so that the measured start is a whole one, not one that stops at a box. The
// advertisement page comes from the same local server in both.
//
// The working set is read once the start is over and the advertisement page has come in
// (the program's last start-up step), so the figure holds for the program at rest. The
// program's own record of its steps (TESSARO_STARTUP_TIMES) gives the breakdown: the
// median time since process creation and working set as each step ends.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "http_test_server.h"

namespace {

constexpr double kTimeTarget = 1.3;
constexpr double kMemoryTarget = 1.2;
constexpr char kLastStep[] = "ad-page";

std::wstring Folder() {
    wchar_t path[MAX_PATH];
    std::wstring module(path, ::GetModuleFileNameW(nullptr, path, MAX_PATH));
    return module.substr(0, module.find_last_of(L'\\'));
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

struct Step {
    std::string name;
    double milliseconds = 0;
    double working_set_mib = 0;
};

struct Sample {
    double milliseconds = 0;
    double working_set_mib = 0;
    std::vector<Step> steps;
};

BOOL CALLBACK FindVisible(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<std::pair<DWORD, bool>*>(context);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == search->first && ::IsWindowVisible(window)) search->second = true;
    return !search->second;
}

std::vector<Step> ReadSteps(const std::wstring& file) {
    std::vector<Step> steps;
    std::ifstream in{std::filesystem::path(file)};
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        Step step;
        if (fields >> step.name >> step.milliseconds >> step.working_set_mib) steps.push_back(step);
    }
    return steps;
}

bool HasStep(const std::vector<Step>& steps, const std::string& name) {
    return std::any_of(steps.begin(), steps.end(), [&](const Step& step) { return step.name == name; });
}

// `times_file`: where the program records its steps; empty for a program that keeps none.
bool Measure(const std::wstring& program, const std::wstring& directory, const std::wstring& times_file,
             Sample& sample) {
    if (!times_file.empty()) ::DeleteFileW(times_file.c_str());
    ::SetEnvironmentVariableW(L"TESSARO_STARTUP_TIMES", times_file.empty() ? nullptr : times_file.c_str());
    std::wstring command = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const auto started = std::chrono::steady_clock::now();
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(), &startup,
                          &info))
        return false;
    std::pair<DWORD, bool> search{info.dwProcessId, false};
    auto deadline = started + std::chrono::seconds(30);
    while (!search.second && std::chrono::steady_clock::now() < deadline) {
        ::EnumWindows(&FindVisible, reinterpret_cast<LPARAM>(&search));
        if (!search.second) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::WaitForInputIdle(info.hProcess, 10000);
    sample.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!times_file.empty()) {
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!HasStep(sample.steps = ReadSteps(times_file), kLastStep) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::WaitForInputIdle(info.hProcess, 10000);
    }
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

struct Series {
    std::vector<double> milliseconds, working_set_mib;
    std::vector<std::string> step_order;  // as the program reached them
    std::map<std::string, std::vector<double>> step_ms, step_mib;

    void add(const Sample& sample) {
        milliseconds.push_back(sample.milliseconds);
        working_set_mib.push_back(sample.working_set_mib);
        for (const Step& step : sample.steps) {
            if (std::find(step_order.begin(), step_order.end(), step.name) == step_order.end())
                step_order.push_back(step.name);
            step_ms[step.name].push_back(step.milliseconds);
            step_mib[step.name].push_back(step.working_set_mib);
        }
    }
};

const char* Verdict(double ratio, double target) { return ratio > 0 && ratio <= target ? "met" : "NOT met"; }

void PrintStart(const char* which, const Series& tessaro, const Series& bare, int runs) {
    const double ms = Median(tessaro.milliseconds), bare_ms = Median(bare.milliseconds);
    const double ratio = bare_ms > 0 ? ms / bare_ms : 0;
    std::printf("start-up, %s (median of %d): tessaro.exe %.1f ms, bare window %.1f ms, ratio %.2f\n", which, runs, ms,
                bare_ms, ratio);
    std::printf("  %-14s %10s %10s\n", "step", "ms", "MiB");
    for (const std::string& name : tessaro.step_order)
        std::printf("  %-14s %10.1f %10.1f\n", name.c_str(), Median(tessaro.step_ms.at(name)),
                    Median(tessaro.step_mib.at(name)));
    std::printf("  %-14s %10s %10.1f\n", "at rest", "", Median(tessaro.working_set_mib));
    std::printf("[figure] start-up against a bare window (%s): %.2fx (%.0f ms vs %.0f ms) / <= %.1fx %s\n", which,
                ratio, ms, bare_ms, kTimeTarget, Verdict(ratio, kTimeTarget));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = argc > 1 ? _wtoi(argv[1]) : 15;
    const std::wstring bin = Folder();
    const std::wstring run_directory = bin + L"\\bench-run";
    const std::wstring times_file = run_directory + L"\\startup-times.txt";
    ::CreateDirectoryW(run_directory.c_str(), nullptr);
    ::CopyFileW((bin + L"\\tessaro.exe").c_str(), (run_directory + L"\\tessaro.exe").c_str(), FALSE);

    testhttp::HttpTestServer server;
    server.serve(testhttp::kUpdateManifestPath, testhttp::UpdateManifest("2.3"));
    const std::wstring update_host = Wide(server.hostAndPort());
    // The advertisement box loads a page of the same local server, off the network.
    server.serve("/REDARID/flash.htm", "<html></html>");
    ::SetEnvironmentVariableW(L"TESSARO_AD_PAGE", Wide(server.address("/REDARID/flash.htm")).c_str());

    const std::wstring tessaro = run_directory + L"\\tessaro.exe";
    Series bare, without_server, with_server;
    Sample sample;
    ::SetEnvironmentVariableW(L"TESSARO_UPDATE_SERVER", nullptr);
    Measure(tessaro, run_directory, times_file, sample);  // writes the embedded files once
    for (int i = 0; i < runs; ++i) {
        if (Measure(bin + L"\\bare_window.exe", bin, {}, sample)) bare.add(sample);
        ::SetEnvironmentVariableW(L"TESSARO_UPDATE_SERVER", nullptr);
        if (Measure(tessaro, run_directory, times_file, sample)) without_server.add(sample);
        ::SetEnvironmentVariableW(L"TESSARO_UPDATE_SERVER", update_host.c_str());
        if (Measure(tessaro, run_directory, times_file, sample)) with_server.add(sample);
    }

    PrintStart("no update server", without_server, bare, runs);
    PrintStart("local update server", with_server, bare, runs);

    // The larger of the two starts' working sets is the one the figure holds for.
    const double bare_mib = Median(bare.working_set_mib);
    const double mib = std::max(Median(without_server.working_set_mib), Median(with_server.working_set_mib));
    const double memory_ratio = bare_mib > 0 ? mib / bare_mib : 0;
    std::printf("working set at rest: tessaro.exe %.1f MiB, bare window %.1f MiB\n", mib, bare_mib);
    std::printf("[figure] working set at idle against a bare window: %.2fx (%.1f MiB vs %.1f MiB) / <= %.1fx %s\n",
                memory_ratio, mib, bare_mib, kMemoryTarget, Verdict(memory_ratio, kMemoryTarget));
    return 0;
}
