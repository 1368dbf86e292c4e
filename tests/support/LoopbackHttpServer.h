#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 (or another loopback address, to stand
// for a second host) for the release check's tests: one connection at a time,
// answers chosen per request path by the test, and a "silent" answer that
// accepts the request and never replies.
#include "TestEnvironment.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support
{
// The few socket calls the server makes, on Winsock and on POSIX sockets.
namespace loopback_sockets
{
#if defined(_WIN32)
using Socket = SOCKET;
inline constexpr int noSignal = 0; // Winsock raises no SIGPIPE
inline constexpr int dontWait = 0; // only called after poll said a byte is there
inline int pollSockets(pollfd* fds, unsigned long count, int timeoutMs)
{
    return WSAPoll(fds, count, timeoutMs);
}
inline void closeSocket(Socket s)
{
    closesocket(s);
}
struct Startup
{
    Startup()
    {
        WSADATA data{};
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~Startup() { WSACleanup(); }
};
#else
using Socket = int;
inline constexpr int noSignal = MSG_NOSIGNAL;
inline constexpr int dontWait = MSG_DONTWAIT;
inline int pollSockets(pollfd* fds, nfds_t count, int timeoutMs)
{
    return poll(fds, count, timeoutMs);
}
inline void closeSocket(Socket s)
{
    close(s);
}
struct Startup
{
};
#endif
} // namespace loopback_sockets

class LoopbackHttpServer
{
public:
    struct Reply
    {
        int status = 200;
        std::string body;
        std::string location;   // sent as a Location header when not empty
        bool silent = false;    // keep the connection open and never answer
        bool shortBody = false; // announce more bytes than are sent, then close
        int delayMs = 0;        // wait before answering
    };
    using Handler = std::function<Reply(const std::string& path)>;

    explicit LoopbackHttpServer(Handler handlerToUse, std::string addressToBind = "127.0.0.1")
        : handler(std::move(handlerToUse)), host(std::move(addressToBind))
    {
        // curl would send a loopback request to a configured proxy otherwise.
        const auto direct = host == "127.0.0.1" ? host : "127.0.0.1," + host;
        testing_support::setTestVariable("no_proxy", direct.c_str());
        testing_support::setTestVariable("NO_PROXY", direct.c_str());

        listener = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, host.c_str(), &address.sin_addr);
        address.sin_port = 0;
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 8);
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        portNumber = ntohs(address.sin_port);
        thread = std::thread([this] { serve(); });
    }

    ~LoopbackHttpServer()
    {
        stopping = true;
        thread.join();
        for (const auto fd : heldOpen)
            loopback_sockets::closeSocket(fd);
        loopback_sockets::closeSocket(listener);
    }

    int port() const { return portNumber; }
    std::string url(const std::string& path) const
    {
        return "http://" + host + ":" + std::to_string(portNumber) + path;
    }
    int requestCount() const { return requests.load(); }
    // Silent connections the client has closed (by cancelling or giving up).
    int abandonedCount() const { return abandoned.load(); }

    // Waits until at least count requests have arrived; false after the time-out.
    bool waitForRequests(int count, int timeoutMs = 5000) const
    {
        return waitFor(requests, count, timeoutMs);
    }
    bool waitForAbandoned(int count, int timeoutMs) const { return waitFor(abandoned, count, timeoutMs); }

private:
    static bool waitFor(const std::atomic<int>& counter, int count, int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (counter.load() < count)
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    void serve()
    {
        while (!stopping)
        {
            watchHeldConnections();
            pollfd waiting{listener, POLLIN, 0};
            if (loopback_sockets::pollSockets(&waiting, 1, 5) <= 0)
                continue;
            const auto connection = accept(listener, nullptr, nullptr);
            if (connection == static_cast<loopback_sockets::Socket>(-1))
                continue;
            const auto path = readRequestPath(connection);
            const auto reply = handler(path);
            ++requests;
            if (reply.silent)
            {
                heldOpen.push_back(connection);
                continue;
            }
            if (reply.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
            answer(connection, reply);
            loopback_sockets::closeSocket(connection);
        }
    }

    void watchHeldConnections()
    {
        for (auto it = heldOpen.begin(); it != heldOpen.end();)
        {
            pollfd held{*it, POLLIN, 0};
            char byte;
            if (loopback_sockets::pollSockets(&held, 1, 0) > 0 &&
                recv(*it, &byte, 1, loopback_sockets::dontWait) <= 0)
            {
                loopback_sockets::closeSocket(*it);
                it = heldOpen.erase(it);
                ++abandoned;
            }
            else
                ++it;
        }
    }

    static std::string readRequestPath(loopback_sockets::Socket connection)
    {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384)
        {
            pollfd waiting{connection, POLLIN, 0};
            if (loopback_sockets::pollSockets(&waiting, 1, 2000) <= 0)
                break;
            const auto got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, (size_t)got);
        }
        const auto start = request.find(' ');
        const auto end = request.find(' ', start + 1);
        if (start == std::string::npos || end == std::string::npos)
            return {};
        return request.substr(start + 1, end - start - 1);
    }

    static void answer(loopback_sockets::Socket connection, const Reply& reply)
    {
        const auto announced = reply.body.size() + (reply.shortBody ? 1000 : 0);
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\n";
        head += "Content-Type: application/json\r\n";
        head += "Content-Length: " + std::to_string(announced) + "\r\n";
        if (!reply.location.empty())
            head += "Location: " + reply.location + "\r\n";
        head += "Connection: close\r\n\r\n";
        const auto all = head + reply.body;
        size_t sent = 0;
        while (sent < all.size())
        {
            const auto n = send(connection, all.data() + sent, static_cast<int>(all.size() - sent),
                                loopback_sockets::noSignal);
            if (n <= 0)
                break;
            sent += (size_t)n;
        }
    }

    loopback_sockets::Startup sockets; // first: the sockets below need it
    Handler handler;
    const std::string host;
    loopback_sockets::Socket listener{};
    int portNumber = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> requests{0};
    std::atomic<int> abandoned{0};
    std::vector<loopback_sockets::Socket> heldOpen; // only touched by the server thread until it is joined
    std::thread thread;
};
} // namespace testing_support
