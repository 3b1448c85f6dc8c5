// The floor of one hop between two processes on this machine: a 285-byte message echoed over
// loopback TCP (TCP_NODELAY, poll then read, as a broker or the router does), the two processes
// on the same CPU and on two different CPUs, with a pause between messages as at a moderate
// rate. Half the round trip is what any process in a message's path costs it at the least,
// whatever that process does with the message; the network benchmark's paths differ in how many
// such hops they have.
//
//   bench_hop_floor [messages]     (run it on the CPUs the network benchmark uses)
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int kMessageBytes = 285;

void pinTo(int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

bool readFully(int fd, char* buffer, int size)
{
    for (int got = 0; got < size;) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, -1);
        const ssize_t n = read(fd, buffer + got, size_t(size - got));
        if (n <= 0)
            return false;
        got += int(n);
    }
    return true;
}

// Median and 99th percentile of half the round trip, in microseconds.
std::pair<double, double> measure(int echoCpu, int senderCpu, int messages,
                                  std::chrono::microseconds pause)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int on = 1;

    const pid_t echo = fork();
    if (echo == 0) {
        pinTo(echoCpu);
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        char buffer[kMessageBytes];
        while (readFully(fd, buffer, kMessageBytes))
            write(fd, buffer, kMessageBytes);
        _exit(0);
    }
    pinTo(senderCpu);
    const int fd = accept(listener, nullptr, nullptr);
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    char buffer[kMessageBytes] = {};
    std::vector<double> halfTrips;
    for (int i = 0; i < messages; ++i) {
        const auto start = std::chrono::steady_clock::now();
        write(fd, buffer, kMessageBytes);
        if (!readFully(fd, buffer, kMessageBytes))
            break;
        halfTrips.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count() /
            2);
        std::this_thread::sleep_for(pause);
    }
    close(fd);
    close(listener);
    waitpid(echo, nullptr, 0);
    std::sort(halfTrips.begin(), halfTrips.end());
    if (halfTrips.empty())
        return {0, 0};
    return {halfTrips[halfTrips.size() / 2], halfTrips[halfTrips.size() * 99 / 100]};
}

}  // namespace

int main(int argc, char** argv)
{
    const int messages = argc > 1 ? std::max(100, std::atoi(argv[1])) : 3000;
    cpu_set_t allowed;
    sched_getaffinity(0, sizeof allowed, &allowed);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            cpus.push_back(cpu);
    if (cpus.size() < 2) {
        std::fprintf(stderr, "bench_hop_floor: needs at least two CPUs\n");
        return 1;
    }
    std::printf(
        "One hop between two processes over loopback TCP (half the round trip, us), "
        "%d messages each\n",
        messages);
    for (const auto pause : {std::chrono::microseconds(1000), std::chrono::microseconds(100)}) {
        for (const bool sameCpu : {true, false}) {
            const auto [p50, p99] = measure(cpus[0], sameCpu ? cpus[0] : cpus[1], messages, pause);
            std::printf("  %4lld us between messages, %-15s p50 %6.1f  p99 %6.1f\n",
                        static_cast<long long>(pause.count()),
                        sameCpu ? "same CPU" : "different CPUs", p50, p99);
        }
    }
    return 0;
}
