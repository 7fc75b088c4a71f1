#pragma once
// A handle on another process that the reuse of its id cannot fool: once open, it stays bound to
// that very process. It opens only when the process runs the expected program file.
#include <QString>

#include <cstdint>
#include <optional>

namespace relvion {

class WatchedProcess
{
public:
    enum class WaitResult { Ended, TimedOut, Failed };

    WatchedProcess(std::uint32_t processId, const QString& expectedProgram);
    ~WatchedProcess();
    WatchedProcess(const WatchedProcess&) = delete;
    WatchedProcess& operator=(const WatchedProcess&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // Asks the process to close as its window's close box would (it saves and backs up first).
    // True when the request was delivered or the process has already ended.
    bool RequestClose();
    // Ends the process at once. True when it was ended or had already ended.
    bool Kill();
    WaitResult Wait(int milliseconds);
    // The process's own peak resident size; none when it cannot be read.
    std::optional<std::uint64_t> PeakResidentBytes() const;

private:
    bool Signal(int signal);

    std::uint32_t m_processId;
    int m_fd = -1;
};

// The program file a process runs (its canonical path); empty when it cannot be read.
QString ProcessProgramFile(std::uint32_t processId);

}  // namespace relvion
