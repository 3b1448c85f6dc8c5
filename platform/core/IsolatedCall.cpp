#include "platform/core/IsolatedCall.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <exception>

// Set by a sanitizer's runtime when there is one (weak: null otherwise).
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace platform {
namespace {

constexpr char kDone = 'D';
constexpr char kFailed = 'F';

void writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= written;
    }
}

// The address space the process holds now: the first figure of /proc/self/statm, in pages.
qint64 addressSpace()
{
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[64] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    qint64 pages = 0;
    for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i)
        pages = pages * 10 + (text[i] - '0');
    return got > 0 ? pages * sysconf(_SC_PAGESIZE) : -1;
}

[[noreturn]] void runChild(int fd, const std::function<QByteArray()>& work, qint64 memoryLimit)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // The parent's fault handlers (a crash reporter's, a sanitizer's, a fuzzer's that would
    // save the parent's input as a crash) are not the child's: a fault ends the child alone.
    for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        std::signal(fault, SIG_DFL);
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(nullptr);
    // The limit counts from what the child inherits, which in a sanitizer's build includes
    // terabytes reserved for its shadow memory.
    if (const qint64 inherited = addressSpace(); memoryLimit > 0 && inherited >= 0) {
        const rlimit space{rlim_t(inherited + memoryLimit), rlim_t(inherited + memoryLimit)};
        setrlimit(RLIMIT_AS, &space);
    }
    QByteArray message;
    try {
        message = kDone + work();
    } catch (const std::exception& e) {
        message = kFailed + QByteArray(e.what());
    } catch (...) {
        message = QByteArray(1, kFailed);
    }
    writeAll(fd, message.constData(), message.size());
    // Nothing of the parent's (static destructors, buffered files) runs in the child.
    _exit(0);
}

}  // namespace

IsolatedResult runIsolated(const std::function<QByteArray()>& work,
                           std::chrono::milliseconds timeout, qint64 memoryLimit)
{
    IsolatedResult result;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return result;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return result;
    }
    if (pid == 0) {
        close(fds[0]);
        runChild(fds[1], work, memoryLimit);
    }
    close(fds[1]);

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    QByteArray received;
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd ready{fds[0], POLLIN, 0};
        const int polled = poll(&ready, 1, int(std::min<qint64>(left.count(), 1000)));
        if (polled < 0 && errno != EINTR)
            break;
        if (polled <= 0)
            continue;
        char buffer[65536];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;  // the child closed its end: it is done or dead
        received.append(buffer, got);
    }
    close(fds[0]);
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    if (timedOut) {
        result.outcome = IsolatedResult::Outcome::TimedOut;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !received.isEmpty()) {
        result.outcome = received.front() == kDone ? IsolatedResult::Outcome::Done
                                                   : IsolatedResult::Outcome::Failed;
        result.output = received.mid(1);
    }
    return result;
}

}  // namespace platform
