#pragma once

// The memory of the benchmark's own process, as Linux reports it in /proc/self/status, for
// benchmarks that print what a case keeps or needs at its peak:
//
//     const long before = MemoryKiB("VmRSS");
//     ResetPeakMemory();
//     RunTheCase();
//     const double peakMiB = double(MemoryKiB("VmHWM") - before) / 1024.0;

#include <fstream>
#include <string>

// The resident memory of the process ("VmRSS") or its peak ("VmHWM"), in KiB; 0 when the
// system does not say.
inline long MemoryKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ':';
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return 0;
}

// The peak resident memory starts again from what is resident now.
inline void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
