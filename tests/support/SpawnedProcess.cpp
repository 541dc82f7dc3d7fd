/*
 * Runs a helper program with posix_spawnp and joins its chosen output streams into one pipe that
 * this object reads. start must come first and works only once per object. Reads return 0 once the
 * program closes its end. Exit status is collected by reap, which isRunning, getExitCode and the
 * destructor call, and a status once stored is kept. The destructor kills and reaps a program
 * still running and then closes the read end.
 */
#include "support/SpawnedProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace test
{
SpawnedProcess::~SpawnedProcess()
{
    if (isRunning())
    {
        ::kill (pid, SIGKILL);
        reap (true);
    }
    if (output >= 0)
        ::close (output);
}

bool SpawnedProcess::start (const juce::StringArray& arguments, int streams)
{
    if (pid != 0 || arguments.isEmpty())
        return false;
    int ends[2];
    // O_CLOEXEC keeps both ends out of the child; it gets the write end only through dup2, which
    // clears the flag on the copy.
    if (pipe2 (ends, O_CLOEXEC) != 0)
        return false;

    std::vector<std::string> strings;
    for (const auto& a : arguments)
        strings.push_back (a.toStdString());
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    bool ready = posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0) == 0;
    for (const auto& [fd, flag] : { std::pair { 1, (int) wantStdOut }, std::pair { 2, (int) wantStdErr } })
        ready = ready && ((streams & flag) != 0 ? posix_spawn_file_actions_adddup2 (&actions, ends[1], fd)
                                                : posix_spawn_file_actions_addopen (&actions, fd, "/dev/null", O_WRONLY, 0)) == 0;
    ready = ready && posix_spawn_file_actions_addclosefrom_np (&actions, 3) == 0;
    const bool started = ready && posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy (&actions);

    ::close (ends[1]);
    // The parent's write end is closed here, so reads reach end of output once the child's copies
    // are gone.
    if (! started)
    {
        pid = 0;
        ::close (ends[0]);
        return false;
    }
    output = ends[0];
    return true;
}

int SpawnedProcess::readProcessOutput (void* dest, int numBytes)
{
    if (output < 0)
        return 0;
    for (;;)
    {
        const auto n = ::read (output, dest, (size_t) numBytes);
        if (n >= 0)
            return (int) n;
        if (errno != EINTR)
            return 0;
    }
}

juce::String SpawnedProcess::readAllProcessOutput()
{
    juce::MemoryOutputStream result;
    char buffer[4096];
    for (int n; (n = readProcessOutput (buffer, (int) sizeof (buffer))) > 0;)
        result.write (buffer, (size_t) n);
    return result.toString();
}

bool SpawnedProcess::reap (bool block)
{
    if (pid == 0 || exitCode >= 0)
        return true;
    int status = 0;
    pid_t done;
    do
        done = waitpid (pid, &status, block ? 0 : WNOHANG);
    while (done < 0 && errno == EINTR);
    if (done == 0)
        return false;
    // For example, a program killed by SIGKILL (9) gives 137, and a failing waitpid gives 255.
    exitCode = done < 0 ? 255 : WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    return true;
}

bool SpawnedProcess::isRunning() { return pid != 0 && ! reap (false); }

bool SpawnedProcess::waitForProcessToFinish (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (isRunning())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::Thread::sleep (2);
    }
    return true;
}

juce::uint32 SpawnedProcess::getExitCode()
{
    reap (false);
    return exitCode >= 0 ? (juce::uint32) exitCode : 0;
}

// A program that has already finished counts as killed.
bool SpawnedProcess::kill() { return ! isRunning() || ::kill (pid, SIGKILL) == 0; }
}
