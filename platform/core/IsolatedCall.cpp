#include "platform/core/IsolatedCall.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <exception>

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

[[noreturn]] void runChild(int fd, const std::function<QByteArray()>& work)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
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
                           std::chrono::milliseconds timeout)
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
        runChild(fds[1], work);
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
