// Connection attempts on a TCP port of 127.0.0.1, from a process of its own so that its descriptors are not the
// tested process's (it takes all it may): `attempts` connections from `sources` addresses of 127.1/16, at most `held`
// open at once (the oldest closes for the next), none sending a byte. Usage: tolvar_connection_flood <port> <attempts>
// <sources> [held, 15 000 by default] Writes "flooding" before the first attempt and "attempted <n> failed <f> open
// <o>" after the last, then keeps its connections until its standard input ends, closes them and exits.
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s <port> <attempts> <sources> [held]\n", argv[0]);
        return 2;
    }
    const auto port = std::uint16_t(std::atoi(argv[1]));
    const int attempts = std::atoi(argv[2]);
    const int sources = std::max(1, std::atoi(argv[3]));
    std::size_t held = argc == 5 ? std::size_t(std::atoi(argv[4])) : 15000;
    // As many descriptors as this process may take, with room for its standard streams.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur != RLIM_INFINITY)
        held = std::min<std::size_t>(held, limit.rlim_cur > 64 ? limit.rlim_cur - 64 : 1);

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("flooding\n");
    std::deque<int> open;
    int failed = 0;
    for (int n = 0; n < attempts; ++n) {
        if (open.size() >= held) {
            ::close(open.front());
            open.pop_front();
        }
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            ++failed;
            continue;
        }
        // The local port is chosen with the connection, per source address: the ports of one address do not run
        // out before the attempts do.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
        // Closed with a reset: thousands of closes leave no TIME_WAIT behind on the machine's loopback.
        const linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(0x7f010001u + std::uint32_t(n % sources));
        ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
            ++failed;
            ::close(fd);
            continue;
        }
        open.push_back(fd);
    }
    std::printf("attempted %d failed %d open %zu\n", attempts, failed, open.size());
    char buffer[256];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    for (const int fd : open)
        ::close(fd);
    return 0;
}
