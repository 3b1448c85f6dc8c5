#include "platform/systemd/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QString>
#include <cerrno>

#include "platform/systemd/ServiceApplication.h"

namespace platform {
namespace {

// A signal handler may do nothing but write to the pipe.
int stopPipeWriteEnd = -1;

extern "C" void onStopSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(stopPipeWriteEnd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

StopSignals::StopSignals()
{
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw ServiceError(
            QStringLiteral("Não foi possível preparar os sinais de parada").toStdString());
    stopPipeWriteEnd = fds_[1];
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previousTerm_);
    ::sigaction(SIGINT, &action, &previousInt_);
}

StopSignals::~StopSignals()
{
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
    ::sigaction(SIGINT, &previousInt_, nullptr);
    stopPipeWriteEnd = -1;
    ::close(fds_[0]);
    ::close(fds_[1]);
}

void StopSignals::drain() const
{
    char buffer[64];
    while (::read(fds_[0], buffer, sizeof buffer) > 0) {
    }
}

}  // namespace platform
