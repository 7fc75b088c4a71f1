#pragma once
// The processes this one has started, and theirs (the browser engine's helpers and the page
// processes they start), with what memory each holds; read from /proc, so empty where there is none.
#include <QString>

#include <vector>

struct ProcessMemory
{
    // Resident, and of that the process's own (heap, stacks) and the mapped files' (libraries).
    long long residentKb = 0;
    long long anonymousKb = 0;
    long long fileKb = 0;
    // Shared pages divided among the processes that map them.
    long long proportionalKb = 0;
};

struct ChildProcess
{
    QString pid;
    // 1 for a child, 2 for a grandchild, ...
    int depth = 0;
};

// Every living process below this one (ended ones not yet reaped left out).
std::vector<ChildProcess> ChildProcesses();
// The engine forks its page processes from its zygote, so they are grandchildren (and carry the
// zygote's command line): those below the first level.
int CountEnginePageProcesses();
// "self" or a process number.
ProcessMemory ReadProcessMemory(const QString& pid);
