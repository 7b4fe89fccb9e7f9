#include "platform/shell/HostProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace device {
namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Everything the child needs is prepared before fork: after it only async-signal-safe calls run.
struct PreparedArguments {
    std::string program;
    std::vector<std::string> storage;
    std::vector<char*> pointers;

    explicit PreparedArguments(const std::vector<std::string>& argv) : storage(argv) {
        for (std::string& argument : storage) pointers.push_back(argument.data());
        pointers.push_back(nullptr);
    }
};

void WaitForChild(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// The end of a child's output is no sign of its end: it may close the output and go on running.
// False when it was still running at the deadline; it is killed and reaped then.
bool ReapBefore(pid_t child, std::chrono::steady_clock::time_point deadline, int& status) {
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        // An error other than EINTR means it was reaped already (SIGCHLD ignored): nothing is left to wait for.
        if (done == child || (done < 0 && errno != EINTR)) return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            WaitForChild(child);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

[[noreturn]] void ExecInChild(const PreparedArguments& prepared, int errorPipe, int outputFd) {
    const int nullFd = open("/dev/null", O_RDWR);
    if (nullFd >= 0) {
        dup2(nullFd, 0);
        if (outputFd < 0) {
            dup2(nullFd, 1);
        }
    }
    if (outputFd >= 0) dup2(outputFd, 1);
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    execv(prepared.program.c_str(), prepared.pointers.data());
    const int error = errno;
    [[maybe_unused]] ssize_t written = write(errorPipe, &error, sizeof(error));
    _exit(127);
}

// Reads the child's exec report: EOF (the pipe closed on exec) means the program started.
bool ExecSucceeded(int errorPipe) {
    int error = 0;
    ssize_t got;
    do {
        got = read(errorPipe, &error, sizeof(error));
    } while (got < 0 && errno == EINTR);
    return got == 0;
}

}  // namespace

std::string ResolveProgram(const std::string& name, const EnvironmentLookup& environment) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
    std::string searchPath = environment("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string::npos) end = searchPath.size();
        // An empty entry in the search path means the current folder.
        const std::string folder = end > start ? searchPath.substr(start, end - start) : std::string(1, '.');
        const std::string candidate = folder + "/" + name;
        if (IsExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return {};
}

bool StartDetached(const std::vector<std::string>& argv, const EnvironmentLookup& environment) {
    if (argv.empty()) return false;
    PreparedArguments prepared(argv);
    prepared.program = ResolveProgram(argv[0], environment);
    if (prepared.program.empty()) return false;
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) return false;
    const pid_t middle = fork();
    if (middle < 0) {
        close(errorPipe[0]);
        close(errorPipe[1]);
        return false;
    }
    if (middle == 0) {
        // The middle process exits at once, so the program is never our child and never a zombie.
        close(errorPipe[0]);
        setsid();
        const pid_t program = fork();
        if (program == 0) ExecInChild(prepared, errorPipe[1], -1);
        if (program < 0) {
            // Otherwise the pipe would close unwritten and read as a start.
            const int error = errno;
            [[maybe_unused]] ssize_t written = write(errorPipe[1], &error, sizeof(error));
            _exit(1);
        }
        _exit(0);
    }
    close(errorPipe[1]);
    const bool started = ExecSucceeded(errorPipe[0]);
    close(errorPipe[0]);
    WaitForChild(middle);
    return started;
}

std::optional<std::string> RunForOutput(const std::vector<std::string>& argv, const EnvironmentLookup& environment,
                                        int timeoutMs) {
    if (argv.empty()) return std::nullopt;
    PreparedArguments prepared(argv);
    prepared.program = ResolveProgram(argv[0], environment);
    if (prepared.program.empty()) return std::nullopt;
    int errorPipe[2];
    int outputPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) return std::nullopt;
    if (pipe2(outputPipe, O_CLOEXEC) != 0) {
        close(errorPipe[0]);
        close(errorPipe[1]);
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(errorPipe[0]);
        close(outputPipe[0]);
        ExecInChild(prepared, errorPipe[1], outputPipe[1]);
    }
    close(errorPipe[1]);
    close(outputPipe[1]);
    if (child < 0) {
        close(errorPipe[0]);
        close(outputPipe[0]);
        return std::nullopt;
    }
    const bool started = ExecSucceeded(errorPipe[0]);
    close(errorPipe[0]);
    std::string output;
    bool timedOut = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (started) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd readable{outputPipe[0], POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char chunk[512];
        const ssize_t got = read(outputPipe[0], chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        output.append(chunk, static_cast<std::size_t>(got));
    }
    close(outputPipe[0]);
    if (timedOut) kill(child, SIGKILL);
    int status = 0;
    const bool ended = ReapBefore(child, deadline, status);
    if (!started || timedOut || !ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
}

}  // namespace device
