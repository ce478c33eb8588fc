#include "support/CrashReport.hpp"

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace CrashReport {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

void onCrash(int signal) {
    // Only what is safe in a handler: the text is made before the fork, gdb runs in the child.
    char pid[16];
    std::snprintf(pid, sizeof pid, "%d", int(getpid()));
    constexpr char kHeader[] = "crash report: the test crashed; where its threads stood:\n";
    if (write(STDERR_FILENO, kHeader, sizeof kHeader - 1) < 0) {
    }
    const pid_t debugger = fork();
    if (debugger == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execlp("timeout", "timeout", "60", "gdb", "-nx", "-batch", "-p", pid, "-ex", "thread apply all bt",
               static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    while (debugger > 0 && waitpid(debugger, &status, 0) < 0) {
    }
    // The handler was reset as it ran (SA_RESETHAND): the signal now ends the process as it would have.
    raise(signal);
}

} // namespace

void install() {
    // The debugger is this process's child, which Yama lets attach only when asked.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    struct sigaction action {};
    action.sa_handler = onCrash;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace CrashReport
