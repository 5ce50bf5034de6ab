#pragma once

// A hostile HTTP service on 127.0.0.1: it answers every request with a valid status line and
// headers and then sends its body one byte at a time, a pause between bytes, for as long as
// the client listens (at most maxBytes bytes). A stall limit never fires against it; only an
// overall deadline ends the request.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

class DripServer {
public:
    explicit DripServer(std::chrono::milliseconds pause = std::chrono::milliseconds(1000),
                        int maxBytes = 120)
        : m_pause(pause), m_maxBytes(maxBytes) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 8) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~DripServer() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        if (m_listener >= 0) {
            ::close(m_listener);
        }
    }
    DripServer(const DripServer&) = delete;
    DripServer& operator=(const DripServer&) = delete;

    bool isListening() const { return m_port != 0; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/api/").arg(m_port); }
    // Connections accepted and body bytes sent so far.
    int connections() const { return m_connections; }
    int bytesSent() const { return m_bytesSent; }

private:
    // Waits for a connection while the server runs; -1 when stopped.
    int accept() {
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                return ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            }
        }
        return -1;
    }

    // Reads what the client sends until the end of its headers (the small form body of the
    // terminal's requests arrives with them or is left unread).
    static void readRequest(int fd) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return;
            }
            request.append(buffer, size_t(n));
        }
    }

    bool sendAll(int fd, const std::string& bytes) {
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }

    // True while the pause passed without the server being stopped.
    bool pause() {
        const auto until = std::chrono::steady_clock::now() + m_pause;
        while (!m_stop && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return !m_stop;
    }

    void drip(int fd) {
        readRequest(fd);
        if (!sendAll(fd, "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n")) {
            return;
        }
        const std::string body =
            "{\"status\":\"ok\",\"message\":\"" + std::string(size_t(m_maxBytes), 'x') + "\"}";
        for (int i = 0; i < m_maxBytes && pause(); ++i) {
            if (!sendAll(fd, body.substr(size_t(i), 1))) {
                return;  // the client gave up
            }
            ++m_bytesSent;
        }
    }

    void serve() {
        for (int fd = accept(); fd >= 0; fd = accept()) {
            ++m_connections;
            drip(fd);
            ::close(fd);
        }
    }

    std::chrono::milliseconds m_pause;
    int m_maxBytes;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_bytesSent{0};
    std::thread m_thread;
};

}  // namespace testsupport
