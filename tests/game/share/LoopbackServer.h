#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the remote-document tests: routes set by the test,
// one thread per connection, every answer closes its connection.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
 public:
  /// Listens on a free port of 127.0.0.1 at once.
  LoopbackServer();
  /// Stops accepting, lets held connections go, joins every thread.
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  /// Answers GET `path` with `status` and `body` from now on.
  void setRoute(const std::string& path, int status, const std::string& body);
  /// Accepts GET `path` and never answers (until the server stops).
  void setHanging(const std::string& path);
  /// "http://127.0.0.1:PORT".
  std::string base() const;
  int port() const { return port_; }
  /// Requests received for `path` so far.
  int hits(const std::string& path) const;

 private:
  struct Route {
    int status = 404;
    std::string body;
    bool hang = false;
  };
  void acceptLoop();
  void serve(int fd);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> hits_;
};

/// A port of 127.0.0.1 that refuses connections (bound, then closed).
int closedLoopbackPort();
