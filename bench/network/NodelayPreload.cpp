// Loaded into the bridging mosquitto of the "bridge-nodelay" path (LD_PRELOAD): every TCP
// connection the process opens, which is its bridge link, gets TCP_NODELAY before it connects.
// mosquitto sets the option only on the connections it accepts (set_tcp_nodelay), so its bridge
// otherwise holds a small publication back while an earlier one is unacknowledged (Nagle's
// algorithm), which decides its latency at moderate rates.
#include <dlfcn.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

using ConnectFunction = int (*)(int, const sockaddr*, socklen_t);

bool isTcp(int fd, const sockaddr* address)
{
    if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6))
        return false;
    int type = 0;
    socklen_t size = sizeof type;
    return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) == 0 && type == SOCK_STREAM;
}

}  // namespace

extern "C" int connect(int fd, const sockaddr* address, socklen_t length)
{
    static const auto next = reinterpret_cast<ConnectFunction>(dlsym(RTLD_NEXT, "connect"));
    if (isTcp(fd, address)) {
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return next(fd, address, length);
}
