/*
 * Serves HTTP answers on background threads so that a test can talk to a real socket. The
 * constructor opens the listener and starts one accept thread, which hands each connection to a
 * new worker that reads the request head, looks up its path and sends one answer. The test and
 * these threads share routes, hit counts and the worker list under one mutex. The atomic stop flag
 * ends both the accept loop and the connections held open by hanging routes.
 */
#include "game/share/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

int listenOnLoopback(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    throw std::runtime_error("bind/listen on 127.0.0.1 failed");
  }
  // Binding to port 0 left the choice to the kernel, so the real number is read back here.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

LoopbackServer::LoopbackServer() {
  listener_ = listenOnLoopback(port_);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
  // The order matters: once the accept thread is joined, no worker can be added, so the list taken
  // below is complete.
  stop_ = true;
  acceptor_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapped out so the joins run without the lock, which a worker in serve() still needs for its
    // lookup.
    workers.swap(workers_);
  }
  for (std::thread& t : workers) t.join();
  ::close(listener_);
}

void LoopbackServer::setRoute(const std::string& path, int status, const std::string& body) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = Route{status, body, false};
}

void LoopbackServer::setHanging(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = Route{0, "", true};
}

std::string LoopbackServer::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

int LoopbackServer::hits(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = hits_.find(path);
  return it == hits_.end() ? 0 : it->second;
}

void LoopbackServer::acceptLoop() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    // The 20 ms timeout bounds how long a stop request goes unnoticed.
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    workers_.emplace_back([this, fd] { serve(fd); });
  }
}

void LoopbackServer::serve(int fd) {
  std::string request;
  char buf[2048];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, static_cast<std::size_t>(n));
  }
  const std::size_t sp1 = request.find(' ');
  const std::size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
  // "GET /a HTTP/1.1" gives "/a"; a request without two spaces gives an empty path.
  const std::string path =
      sp1 == std::string::npos || sp2 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
  Route route;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++hits_[path];
    auto it = routes_.find(path);
    // Copied, so the lock is not held while hanging or sending. An unknown path keeps the default
    // 404.
    if (it != routes_.end()) route = it->second;
  }
  if (route.hang) {
    while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::close(fd);
    return;
  }
  std::string out = "HTTP/1.1 " + std::to_string(route.status) + " " + reason(route.status) +
                    "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                    std::to_string(route.body.size()) + "\r\n\r\n" + route.body;
  std::size_t sent = 0;
  while (sent < out.size()) {
    // MSG_NOSIGNAL turns a client that hung up into an error return instead of a SIGPIPE that
    // would end the test process.
    const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

int closedLoopbackPort() {
  int port = 0;
  const int fd = listenOnLoopback(port);
  ::close(fd);
  return port;
}
