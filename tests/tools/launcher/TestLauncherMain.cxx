// Runs one test as ctest starts it, and leaves nothing of it behind:
//   tolvar_test_launcher --run <tag> [--display <width>x<height>x<depth>] [--hang-report <seconds>] -- <program>
//                        <arguments>...
// The test runs in a process group of its own, marked with the run's tag (TOLVAR_TEST_RUN) and the launcher's
// process (TOLVAR_TEST_LAUNCHER); the private home TestHome makes in the temporary folder carries both in its file
// ".tolvar-test-run". The launcher adopts what the test's processes leave (a daemon, a server a crashed test did
// not stop): when the test ends, every process still below the launcher is ended and the test's home removed. With
// --display the test gets an X server of its own (Xvfb), so that drawn tests run side by side.
// With --hang-report <seconds>, a test still running after that long has the backtraces of its threads printed
// (gdb) and is killed: a hang says where it stood, before ctest's own time-out kills it without a word.
// With TOLVAR_TEST_FAKE_AT=<seconds since the epoch> and TOLVAR_TEST_FAKE_LIBRARY=<libfaketime>, the test's system
// clock starts at that moment when the test starts and runs on from there (scripts/test.sh --at); see moveClock().
//   tolvar_test_launcher --cleanup <tag>   ends every process of the run and removes its folders (ctest's cleanup
//                                          fixture, after a test that timed out: ctest kills the launcher too)
//   tolvar_test_launcher --check <tag>     names what of the run is left; fails when anything is
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char *kRunVariable = "TOLVAR_TEST_RUN";

volatile sig_atomic_t g_stopSignal = 0;

void onStopSignal(int signal) {
    g_stopSignal = signal;
}

volatile sig_atomic_t g_hung = 0;

void onAlarm(int) {
    g_hung = 1;
}

// The backtraces of every thread of `test`, on the standard error; gdb gets a few seconds for them.
void reportHang(pid_t test, int seconds) {
    std::fprintf(stderr, "tolvar_test_launcher: the test still runs after %d s; where its threads stand:\n", seconds);
    std::fflush(stderr);
    const pid_t debugger = fork();
    if (debugger == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        const std::string pid = std::to_string(test);
        execlp("timeout", "timeout", "15", "gdb", "-nx", "-batch", "-p", pid.c_str(), "-ex", "thread apply all bt",
               static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    while (debugger > 0 && waitpid(debugger, &status, 0) < 0 && errno == EINTR) {
    }
}

std::string temporaryRoot() {
    const char *tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

constexpr const char *kLauncherVariable = "TOLVAR_TEST_LAUNCHER";
// A file that collects each test's processor time, when the run names one.
constexpr const char *kProcessorFileVariable = "TOLVAR_TEST_PROCESSOR_FILE";
// A test's home (tests/support/TestHome) in the temporary folder, and its file naming the run and the launcher.
constexpr const char *kHomePrefix = "tolvar-test-home-";
constexpr const char *kRunFile = ".tolvar-test-run";

// The file's bytes, or what could be read of them: a process's files under /proc fail to read once it is gone.
std::string readFile(const std::string &path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

// The process's command line with its arguments joined by spaces.
std::string commandLine(pid_t pid) {
    std::string command = readFile("/proc/" + std::to_string(pid) + "/cmdline");
    for (char &c : command)
        c = c ? c : ' ';
    return command;
}

struct ProcessInfo {
    pid_t pid;
    pid_t parent;
    std::string command;
};

// The user's processes; their command lines only when asked for (reading one costs as much as the rest of a process's
// entry, and a test's end looks at every process of the machine).
std::vector<ProcessInfo> processes(bool withCommands = true) {
    std::vector<ProcessInfo> list;
    DIR *proc = opendir("/proc");
    if (!proc)
        return list;
    const uid_t uid = getuid();
    while (dirent *entry = readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end)
            continue;
        struct stat info {};
        if (stat(("/proc/" + std::string(entry->d_name)).c_str(), &info) != 0 || info.st_uid != uid)
            continue;
        // The parent follows the command's name in parentheses, which may itself hold ") ".
        const std::string stat = readFile("/proc/" + std::string(entry->d_name) + "/stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2 || state == 'Z')
            continue;
        list.push_back({static_cast<pid_t>(pid), static_cast<pid_t>(parent),
                        withCommands ? commandLine(static_cast<pid_t>(pid)) : std::string()});
    }
    closedir(proc);
    return list;
}

// Every process below the given one, children before their parents' parents.
std::vector<ProcessInfo> descendants(pid_t root) {
    const std::vector<ProcessInfo> all = processes(false);
    std::vector<ProcessInfo> found;
    std::vector<pid_t> parents{root};
    for (std::size_t i = 0; i < parents.size(); ++i)
        for (const ProcessInfo &process : all)
            if (process.parent == parents[i]) {
                found.push_back(process);
                found.back().command = commandLine(process.pid);
                parents.push_back(process.pid);
            }
    return found;
}

// The homes of the run's tests, or of one launcher's test ("<tag> <launcher>").
// Where tests make their homes: this process's temporary folder, the system's, and the memory file system some
// tests are given as theirs.
std::vector<std::string> temporaryRoots() {
    std::vector<std::string> roots{temporaryRoot()};
    for (const char *root : {"/tmp", "/dev/shm"})
        if (std::find(roots.begin(), roots.end(), root) == roots.end())
            roots.emplace_back(root);
    return roots;
}

std::vector<std::string> runFolders(const std::string &tag, pid_t launcher = 0) {
    std::vector<std::string> found;
    const std::string mark = launcher ? tag + " " + std::to_string(launcher) + "\n" : tag + " ";
    for (const std::string &root : temporaryRoots()) {
        DIR *dir = opendir(root.c_str());
        if (!dir)
            continue;
        while (dirent *entry = readdir(dir)) {
            if (std::strncmp(entry->d_name, kHomePrefix, std::strlen(kHomePrefix)) != 0)
                continue;
            const std::string path = root + "/" + entry->d_name;
            if (readFile(path + "/" + kRunFile).compare(0, mark.size(), mark) == 0)
                found.push_back(path);
        }
        closedir(dir);
    }
    return found;
}

// Processes of the run: marked in their environment, or started on a file of its temporary folders.
std::vector<ProcessInfo> runProcesses(const std::string &tag) {
    const std::string mark = std::string(kRunVariable) + "=" + tag;
    const std::vector<std::string> folders = runFolders(tag);
    std::vector<ProcessInfo> found;
    for (const ProcessInfo &process : processes()) {
        if (process.pid == getpid())
            continue;
        const std::string environment = readFile("/proc/" + std::to_string(process.pid) + "/environ");
        bool marked = false;
        for (const std::string &folder : folders)
            marked = marked || process.command.find(folder + "/") != std::string::npos;
        for (std::size_t start = 0; !marked && start < environment.size();) {
            const std::size_t end = environment.find('\0', start);
            marked = environment.compare(start, end == std::string::npos ? std::string::npos : end - start, mark) == 0;
            start = end == std::string::npos ? environment.size() : end + 1;
        }
        if (marked)
            found.push_back(process);
    }
    return found;
}

bool alive(pid_t pid) {
    if (kill(pid, 0) != 0)
        return false;
    // A zombie is gone but for its parent's wait.
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

// Asks the processes to stop, and kills those still there after a grace time. Reaps the launcher's own children
// meanwhile.
void endProcesses(const std::vector<ProcessInfo> &list) {
    if (list.empty())
        return;
    for (const ProcessInfo &process : list)
        kill(process.pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Most processes end within a few milliseconds of the signal: the first looks come soon.
    auto step = std::chrono::milliseconds(1);
    for (;;) {
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        bool any = false;
        for (const ProcessInfo &process : list)
            any = any || alive(process.pid);
        if (!any)
            return;
        if (std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(step);
        step = std::min(step * 2, std::chrono::milliseconds(20));
    }
    for (const ProcessInfo &process : list)
        kill(process.pid, SIGKILL);
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

int removeEntry(const char *path, const struct stat *, int, struct FTW *) {
    return remove(path) == 0 || errno == ENOENT ? 0 : -1;
}

void removeFolder(const std::string &path) {
    // A test may leave folders it made unreadable.
    nftw(
        path.c_str(),
        [](const char *entry, const struct stat *info, int type, struct FTW *) {
            if (type == FTW_D || type == FTW_DNR)
                chmod(entry, info->st_mode | S_IRWXU);
            return 0;
        },
        64, FTW_PHYS);
    nftw(path.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS);
}

// Starts Xvfb on a display it chooses itself (no race with other servers starting beside it) and returns the
// display's number, or -1.
int startDisplay(const std::string &screen, pid_t &server) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    server = fork();
    if (server == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // Its messages (keyboard map notes) are no part of the test's output.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (server < 0) {
        close(fds[0]);
        return -1;
    }
    std::string text;
    pollfd wait{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (text.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[32];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (text.find('\n') == std::string::npos)
        return -1;
    return std::atoi(text.c_str());
}

// A launcher of the run that still runs its test: what is below it, and its test's home, are its own to end.
bool isRunningLauncher(pid_t pid, const std::string &tag) {
    const std::string command = commandLine(pid);
    return alive(pid) && command.find("tolvar_test_launcher --run " + tag + " ") != std::string::npos;
}

// Ends what the run left that no launcher of it ends: a second ctest in the same build (one test, while the whole
// run goes on) runs the cleanup too, and must not end the other run's tests.
void removeLeftSharedClocks();

int cleanup(const std::string &tag) {
    const std::vector<ProcessInfo> all = processes();
    std::vector<ProcessInfo> left;
    for (const ProcessInfo &process : runProcesses(tag)) {
        bool owned = false;
        for (pid_t up = process.parent; up > 1 && !owned;) {
            owned = isRunningLauncher(up, tag);
            const auto parent =
                std::find_if(all.begin(), all.end(), [up](const ProcessInfo &p) { return p.pid == up; });
            up = parent == all.end() ? 0 : parent->parent;
        }
        if (!owned)
            left.push_back(process);
    }
    for (const ProcessInfo &process : left)
        std::printf("Ending a process of the run: %d %s\n", process.pid, process.command.c_str());
    endProcesses(left);
    for (const std::string &folder : runFolders(tag)) {
        const std::string mark = readFile(folder + "/" + kRunFile);
        const pid_t launcher = static_cast<pid_t>(std::atol(mark.c_str() + std::min(mark.size(), tag.size() + 1)));
        if (launcher > 0 && isRunningLauncher(launcher, tag))
            continue;
        std::printf("Removing a temporary folder of the run: %s\n", folder.c_str());
        removeFolder(folder);
    }
    removeLeftSharedClocks();
    return 0;
}

int check(const std::string &tag) {
    int status = 0;
    for (const ProcessInfo &process : runProcesses(tag)) {
        std::printf("A process of the test run is still running: %d %s\n", process.pid, process.command.c_str());
        status = 1;
    }
    for (const std::string &folder : runFolders(tag)) {
        std::printf("A temporary folder of the test run is left: %s\n", folder.c_str());
        status = 1;
    }
    return status;
}

// The processor time of the test and of everything it started, the display included: a figure of the test's own
// work that the machine's load changes little. A run names a file in TOLVAR_TEST_PROCESSOR_FILE to collect it for
// every test (scripts/test-times.py adds it up); one short write with O_APPEND keeps parallel tests' lines whole.
void reportProcessorTime(char **command) {
    rusage usage{};
    if (getrusage(RUSAGE_CHILDREN, &usage) != 0)
        return;
    const auto seconds = [](const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    const double used = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    std::fprintf(stderr, "tolvar_test_launcher: processor time %.2f s\n", used);
    const char *file = std::getenv(kProcessorFileVariable);
    if (!file || !*file)
        return;
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.2f", used);
    std::string line = figure;
    for (char **argument = command; *argument; ++argument) {
        std::string text = *argument;
        std::replace(text.begin(), text.end(), '\n', ' ');
        line += (argument == command ? '\t' : ' ') + text;
    }
    line += '\n';
    const int out = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (out < 0)
        return;
    if (write(out, line.data(), line.size()) < 0)
        std::fprintf(stderr, "tolvar_test_launcher: cannot write %s: %s\n", file, std::strerror(errno));
    close(out);
}

// What the tests start that keeps the real clock, by program name: the servers are other systems with a clock of
// their own, and a debugger takes no part in what a test checks. SIPp, the peer, stays on the test's clock: tests
// compare the times it logs with their own.
constexpr const char *kUnfakedPrograms = "kamailio,slapd,dnsmasq,pulseaudio,dbus-daemon,gnome-keyring-daemon,Xvfb,gdb,"
                                         "timeout,ninja,cmake";

// In the test's process (after the fork): the system clock moved by libfaketime, by the same offset for the test and
// everything it starts, so that they agree on the time. Monotonic clocks stay real, and with them every wait and
// timer of Qt, QtTest and the test's servers.
bool clockMoves() {
    const char *at = std::getenv("TOLVAR_TEST_FAKE_AT");
    const char *library = std::getenv("TOLVAR_TEST_FAKE_LIBRARY");
    return at && *at && library && *library;
}

// libfaketime keeps a semaphore and a shared memory block for a process, made by the process itself unless
// FAKETIME_SHARED names them: the launcher makes the test's pair, as the faketime command does, and removes it when the
// test ended; the run's cleanup removes the pairs of launchers that are gone. The processes the test starts make
// pairs of their own (tools/launcher/MonotonicWaits.c).
constexpr const char *kSharedSemaphore = "/tolvar_faketime_sem_";
constexpr const char *kSharedMemory = "/tolvar_faketime_shm_";

std::string makeSharedClock() {
    const std::string id = std::to_string(getpid());
    const std::string semaphore = kSharedSemaphore + id;
    const std::string memory = kSharedMemory + id;
    sem_unlink(semaphore.c_str());
    shm_unlink(memory.c_str());
    sem_t *lock = sem_open(semaphore.c_str(), O_CREAT | O_EXCL, S_IRUSR | S_IWUSR, 1);
    if (lock == SEM_FAILED)
        return {};
    sem_close(lock);
    const int fd = shm_open(memory.c_str(), O_CREAT | O_EXCL | O_RDWR, S_IRUSR | S_IWUSR);
    // Its one counter, zero.
    if (fd < 0 || ftruncate(fd, sizeof(std::uint64_t)) != 0) {
        if (fd >= 0)
            close(fd);
        sem_unlink(semaphore.c_str());
        shm_unlink(memory.c_str());
        return {};
    }
    close(fd);
    return semaphore + " " + memory;
}

void removeSharedClock(pid_t launcher) {
    const std::string id = std::to_string(launcher);
    sem_unlink((kSharedSemaphore + id).c_str());
    shm_unlink((kSharedMemory + id).c_str());
}

// The pairs in /dev/shm of launchers of this user that no longer run.
void removeLeftSharedClocks() {
    DIR *dir = opendir("/dev/shm");
    if (!dir)
        return;
    std::vector<pid_t> gone;
    const std::string prefix = std::string(kSharedMemory).substr(1);
    while (dirent *entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0)
            continue;
        const pid_t launcher = static_cast<pid_t>(std::atol(entry->d_name + prefix.size()));
        struct stat info {};
        if (launcher > 0 && fstatat(dirfd(dir), entry->d_name, &info, 0) == 0 && info.st_uid == getuid() &&
            (kill(launcher, 0) != 0 || commandLine(launcher).find("tolvar_test_launcher --run ") == std::string::npos))
            gone.push_back(launcher);
    }
    closedir(dir);
    for (const pid_t launcher : gone) {
        std::printf("Removing the moved clock's shared memory of a launcher that is gone: %d\n", launcher);
        removeSharedClock(launcher);
    }
}

void moveClock(const std::string &sharedClock) {
    if (!clockMoves())
        return;
    const char *at = std::getenv("TOLVAR_TEST_FAKE_AT");
    const char *library = std::getenv("TOLVAR_TEST_FAKE_LIBRARY");
    const long long offset = std::atoll(at) - static_cast<long long>(std::time(nullptr));
    // Before libfaketime, so that waits until a monotonic time and processor clocks are the system's
    // (tools/launcher/MonotonicWaits.c).
    std::string preload = std::string(TOLVAR_TEST_MONOTONIC_WAITS) + ":" + library;
    if (const char *preloaded = std::getenv("LD_PRELOAD"); preloaded && *preloaded)
        preload += std::string(":") + preloaded;
    setenv("LD_PRELOAD", preload.c_str(), 1);
    setenv("FAKETIME", ((offset < 0 ? "" : "+") + std::to_string(offset)).c_str(), 1);
    setenv("FAKETIME_DONT_FAKE_MONOTONIC", "1", 1);
    setenv("FAKETIME_SKIP_CMDS", kUnfakedPrograms, 1);
    unsetenv("FAKETIME_TIMESTAMP_FILE");
    if (sharedClock.empty())
        unsetenv("FAKETIME_SHARED");
    else
        setenv("FAKETIME_SHARED", sharedClock.c_str(), 1);
}

int usage() {
    std::fprintf(stderr,
                 "usage: tolvar_test_launcher --run <tag> [--display <screen>] [--hang-report <seconds>] -- <program> "
                 "[arguments]\n"
                 "       tolvar_test_launcher --cleanup <tag> | --check <tag>\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    std::string tag;
    std::string screen;
    int hangSeconds = 0;
    int first = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--cleanup" || arg == "--check") && i + 1 < argc)
            return arg == "--cleanup" ? cleanup(argv[i + 1]) : check(argv[i + 1]);
        if (arg == "--run" && i + 1 < argc) {
            tag = argv[++i];
        } else if (arg == "--display" && i + 1 < argc) {
            screen = argv[++i];
        } else if (arg == "--hang-report" && i + 1 < argc) {
            hangSeconds = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--") {
            first = i + 1;
            break;
        } else {
            return usage();
        }
    }
    if (tag.empty() || first < 0 || first >= argc)
        return usage();

    // Processes the test's ones leave behind become the launcher's children, which it ends with the test.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    struct sigaction alarmAction {};
    alarmAction.sa_handler = onAlarm;
    sigemptyset(&alarmAction.sa_mask);
    sigaction(SIGALRM, &alarmAction, nullptr);

    setenv(kRunVariable, tag.c_str(), 1);
    setenv(kLauncherVariable, std::to_string(getpid()).c_str(), 1);

    pid_t display = -1;
    if (!screen.empty()) {
        const int number = startDisplay(screen, display);
        if (number < 0) {
            std::fprintf(stderr, "tolvar_test_launcher: Xvfb did not start\n");
            endProcesses(descendants(getpid()));
            return 1;
        }
        setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        // The software renderer starts a drawing thread per core by default; a test's windows are small, and
        // beside other tests those threads spend more processor time handing out and waiting for tiles than
        // drawing them. Two draw the same pixels for a fraction of that.
        setenv("LP_NUM_THREADS", "2", 0);
    }

    const std::string sharedClock = clockMoves() ? makeSharedClock() : std::string();
    const pid_t test = fork();
    if (test == 0) {
        setpgid(0, 0);
        for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGALRM})
            ::signal(signal, SIG_DFL);
        // The hang report's debugger may look at the test without being its parent.
        prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
        moveClock(sharedClock);
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "tolvar_test_launcher: cannot run %s: %s\n", argv[first], std::strerror(errno));
        _exit(127);
    }
    if (test > 0)
        setpgid(test, test);

    int status = 0;
    bool forwarded = false;
    if (test > 0 && hangSeconds > 0)
        alarm(unsigned(hangSeconds));
    while (test > 0) {
        if (g_stopSignal && !forwarded) {
            kill(-test, SIGTERM);
            forwarded = true;
        }
        if (g_hung == 1) {
            g_hung = 2;
            reportHang(test, hangSeconds);
            kill(-test, SIGKILL);
        }
        const pid_t ended = waitpid(-1, &status, 0);
        if (ended == test)
            break;
        if (ended < 0 && errno == ECHILD)
            break;
    }

    // What the test left running, servers and the display last.
    std::vector<ProcessInfo> left;
    for (const ProcessInfo &process : descendants(getpid()))
        if (process.pid != display)
            left.push_back(process);
    for (const ProcessInfo &process : left)
        std::fprintf(stderr, "tolvar_test_launcher: ending what the test left running: %d %s\n", process.pid,
                     process.command.c_str());
    endProcesses(left);
    if (display > 0)
        endProcesses({{display, getpid(), "Xvfb"}});
    for (const std::string &folder : runFolders(tag, getpid()))
        removeFolder(folder);
    if (!sharedClock.empty())
        removeSharedClock(getpid());
    reportProcessorTime(argv + first);

    if (test < 0)
        return 1;
    if (WIFSIGNALED(status)) {
        // Ended the same way, so that ctest names the signal.
        const int signal = WTERMSIG(status);
        ::signal(signal, SIG_DFL);
        prctl(PR_SET_DUMPABLE, 0);
        raise(signal);
        return 128 + signal;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
