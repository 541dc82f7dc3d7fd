#pragma once

#include <juce_core/juce_core.h>
#include <sys/types.h>

namespace test
{
/** A helper program a test starts (openssl, curl, node, xclip, zbarimg), its output read back.

    Started with posix_spawn rather than juce::ChildProcess: JUCE 7 forks and then allocates in
    the child before exec. In a process with other threads that can deadlock the child on a lock
    another thread held at the fork; under ThreadSanitizer, whose allocator locks are not released
    in the child, it did, and the test waited for the child's output until ctest killed it.
    A process still running when the object goes is killed and reaped. */
class SpawnedProcess
{
public:
    enum Streams { wantStdOut = 1, wantStdErr = 2 };

    SpawnedProcess() = default;
    ~SpawnedProcess();

    /** Starts the program (looked up on PATH) with the given streams into one pipe; the others
        go to /dev/null, as does standard input. */
    bool start (const juce::StringArray& arguments, int streams = wantStdOut | wantStdErr);

    /** Blocks until some output is there; 0 at its end. */
    int readProcessOutput (void* dest, int numBytes);
    /** Everything until the program closes its output. */
    juce::String readAllProcessOutput();

    bool isRunning();
    bool waitForProcessToFinish (int timeoutMs);
    /** The exit status, 128 + the signal for a program that was killed, 0 while it runs. */
    juce::uint32 getExitCode();
    bool kill();

private:
    bool reap (bool block);

    pid_t pid = 0;
    int output = -1;
    int exitCode = -1;

    JUCE_DECLARE_NON_COPYABLE (SpawnedProcess)
};
}
