/*
 * Runs the HTTP client against a real server on the loopback interface, covering redirects, size
 * limits, time-outs, cancelling and late library loading. The server has one accepting thread and
 * one thread per connection, while the test thread drives the client: get() takes a request, and
 * poll() moves it on and runs its callback. The fixture sets the shared client's options before
 * each test and shuts it down before the server is destroyed. fetch() wraps this into one blocking
 * call.
 */
#include "engine/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "mapped_library.h"
using engine::HttpClient;
using engine::HttpResponse;
using Clock = std::chrono::steady_clock;

namespace {

// A tiny HTTP/1.1 server on 127.0.0.1 with a few fixed routes, one thread per connection.
class LoopbackServer {
 public:
  LoopbackServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so test processes can run side by side;
    // getsockname() below reads it back.
    addr.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, when the socket is set up and port_ is known. Members declared after acceptor_
    // exist by the time the constructor body runs, so the thread may use mutex_ and workers_.
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  // The order matters. Setting stop_ ends the accept loop and cuts /slow short; joining the
  // acceptor first means no worker can be added while the workers are joined; the listener is
  // closed last because the acceptor polls it.
  ~LoopbackServer() {
    stop_ = true;
    acceptor_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::thread& t : workers_) t.join();
    ::close(listener_);
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int hits() const { return hits_; }

 private:
  void acceptLoop() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      // Waits at most 20 ms so that stop_ is looked at often; a blocking accept would hold up the
      // destructor until another connection came.
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      workers_.emplace_back([this, fd] { serve(fd); });
    }
  }

  // head comes without its closing line break; the common headers and the blank line are added
  // here. With withLength false the client learns where the body ends from the close, so it has to
  // count bytes as they arrive.
  void send(int fd, const std::string& head, const std::string& body, bool withLength = true) {
    std::string out = head + "\r\nConnection: close\r\n";
    if (withLength) out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    out += "\r\n" + body;
    std::size_t sent = 0;
    while (sent < out.size()) {
      // send() may take part of the data, so the loop goes on from sent. MSG_NOSIGNAL turns a
      // client that hung up, as after a time-out, into an error return instead of a SIGPIPE that
      // would kill the test.
      const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  void serve(int fd) {
    ++hits_;
    std::string request;
    char buf[2048];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    const std::size_t sp1 = request.find(' ');
    const std::size_t sp2 = request.find(' ', sp1 + 1);
    // For "GET /ok HTTP/1.1" the spaces are at 3 and 7, so this takes 3 characters from position
    // 4: "/ok". With no space at all the path is empty and ends at the 400 answer.
    const std::string path = sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);

    if (path == "/ok") {
      send(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json", "{\"share\":\"トルピ\"}");
    } else if (path == "/missing") {
      send(fd, "HTTP/1.1 404 Not Found", "no such document");
    } else if (path == "/slow") {
      // Answers after 5 s unless the server stops first; the client gives up long before.
      const auto until = Clock::now() + std::chrono::seconds(5);
      while (!stop_ && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      send(fd, "HTTP/1.1 200 OK", "late");
    } else if (path == "/big") {
      send(fd, "HTTP/1.1 200 OK", std::string(100 * 1024, 'b'), false);  // no length announced
    } else if (path == "/big-declared") {
      send(fd, "HTTP/1.1 200 OK", std::string(100 * 1024, 'b'));
    } else if (path == "/exact") {
      send(fd, "HTTP/1.1 200 OK", std::string(HttpClient::kDefaultMaxBodyBytes, 'e'), false);
    } else if (path == "/loop") {
      send(fd, "HTTP/1.1 302 Found\r\nLocation: /loop", "");
    } else if (path.rfind("/hop", 0) == 0) {
      // /hopN redirects N times before landing on /ok.
      const int n = std::stoi(path.substr(4));
      // /hop3 points to /hop2, that to /hop1, and /hop1 to /ok: three redirects, then the
      // document.
      send(
          fd,
          "HTTP/1.1 302 Found\r\nLocation: " + (n <= 1 ? std::string("/ok") : "/hop" + std::to_string(n - 1)),
          "");
    } else if (path == "/to-https") {
      send(fd, "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x", "");
    } else {
      send(fd, "HTTP/1.1 400 Bad Request", "");
    }
    ::close(fd);
  }

  int listener_ = -1;
  int port_ = 0;
  // Atomic, as is hits_, because several threads use them without taking the mutex.
  std::atomic<bool> stop_{false};
  std::atomic<int> hits_{0};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> workers_;
};

// A port nobody listens on: bound once to learn a free number, then closed.
int closedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// Polls like the frame loop (one poll per 1/60 s) until `done` or the deadline.
template <class Done>
bool pollUntil(Done done, std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    // Callbacks run inside this call on the test's own thread, so the variables they set need no
    // lock.
    HttpClient::instance().poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  return true;
}

class Http : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpClient& c = HttpClient::instance();
    c.setAllowPlainHttp(true);
    // The second value is the total time-out, 1500 ms; the slow-server and cancel tests measure
    // against it.
    c.setTimeouts(1000, 1500);
    c.setMaxBodyBytes(HttpClient::kDefaultMaxBodyBytes);
  }
  // Runs before server_ is destroyed, so the client lets go of its transfers before the server
  // joins its workers.
  void TearDown() override { HttpClient::instance().shutdown(); }

  // The callback writes to a local by reference, so the answer has to come before pollUntil()
  // gives up; its 10 s limit is far above the client's 1.5 s time-out. With no answer the caller
  // gets status 0 and an error text.
  HttpResponse fetch(const std::string& url) {
    std::optional<HttpResponse> got;
    HttpClient::instance().get(url, [&](const HttpResponse& r) { got = r; });
    EXPECT_TRUE(pollUntil([&] { return got.has_value(); })) << url;
    return got.value_or(HttpResponse{0, {}, "no answer"});
  }

  LoopbackServer server_;
};

}  // namespace

TEST_F(Http, Answers) {
  // A failed request can still carry a status: an oversized body keeps its 200 and a refused
  // redirect its 302, but with an empty body and an error. A refused connection has status 0.
  struct Case {
    std::string url;
    long status;
    std::string body;
    std::string errorPart;  // "" means no error
  } cases[] = {
      {server_.url("/ok"), 200, "{\"share\":\"トルピ\"}", ""},
      {server_.url("/missing"), 404, "no such document", ""},
      {server_.url("/hop3"), 200, "{\"share\":\"トルピ\"}", ""},  // three redirects are allowed
      {server_.url("/hop4"), 302, "", "redirect"},                // a fourth is not
      {server_.url("/loop"), 302, "", "redirect"},
      {server_.url("/exact"), 200, std::string(HttpClient::kDefaultMaxBodyBytes, 'e'), ""},
      {server_.url("/big"), 200, "", "body larger than 65536 bytes"},
      {server_.url("/big-declared"), 200, "", "body larger than 65536 bytes"},
      {server_.url("/to-https"), 302, "", "ftp"},  // redirects keep to the allowed schemes
      {"http://127.0.0.1:" + std::to_string(closedPort()) + "/ok", 0, "", "onnect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const HttpResponse r = fetch(c.url);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
    if (c.errorPart.empty()) {
      EXPECT_EQ(r.error, "");
      // A 404 is an answer without an error, yet ok() is false for it.
      EXPECT_EQ(r.ok(), c.status == 200);
    } else {
      // Matching a part keeps the test independent of the full wording; "onnect" fits both Connect
      // and connect.
      EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
      EXPECT_FALSE(r.ok());
    }
  }
  EXPECT_EQ(HttpClient::instance().pending(), 0u);
}

TEST_F(Http, PlainHttpIsRefusedUnlessAllowed) {
  HttpClient::instance().setAllowPlainHttp(false);
  const int before = server_.hits();
  const HttpResponse r = fetch(server_.url("/ok"));
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("http"), std::string::npos) << r.error;
  EXPECT_EQ(server_.hits(), before);  // never connected
}

TEST_F(Http, SlowServerTimesOutWhileEveryPollReturnsAtOnce) {
  std::optional<HttpResponse> got;
  const auto start = Clock::now();
  // Polls by hand instead of through fetch(), so that each single poll() can be timed.
  HttpClient::instance().get(server_.url("/slow"), [&](const HttpResponse& r) { got = r; });
  auto longestPoll = Clock::duration::zero();
  int polls = 0;
  while (!got && Clock::now() - start < std::chrono::seconds(10)) {
    const auto before = Clock::now();
    HttpClient::instance().poll();
    longestPoll = std::max(longestPoll, Clock::now() - before);
    ++polls;
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  const auto waited = Clock::now() - start;
  ASSERT_TRUE(got.has_value());
  EXPECT_NE(got->error.find("timed out"), std::string::npos) << got->error;
  EXPECT_EQ(got->body, "");
  // Given up at the 1.5 s total time-out, not when the server answered (5 s).
  EXPECT_LT(waited, std::chrono::milliseconds(4000));
  // Slightly below 1500 ms to allow for timer rounding, while still catching a client that gives
  // up too soon.
  EXPECT_GE(waited, std::chrono::milliseconds(1400));
  // Generous bound (a loaded machine may preempt a poll): one that waited on the network
  // would take the whole 1.5 s.
  EXPECT_LT(longestPoll, std::chrono::milliseconds(1000)) << polls << " polls";
}

TEST_F(Http, CancelledRequestsAreNeverAnswered) {
  HttpClient& c = HttpClient::instance();
  // Just its address is used, as the tag that cancelAll() matches; the value does not matter.
  int owner = 0;
  int answers = 0;
  const auto slow = c.get(server_.url("/slow"), [&](const HttpResponse&) { ++answers; });
  c.get(
      server_.url("/slow"), [&](const HttpResponse&) { ++answers; }, &owner);
  c.get(
      server_.url("/ok"), [&](const HttpResponse&) { ++answers; }, &owner);
  std::optional<HttpResponse> kept;
  c.get(server_.url("/ok"), [&](const HttpResponse& r) { kept = r; });
  EXPECT_EQ(c.pending(), 4u);
  // One poll first, so that the cancels meet requests the client has already begun to work on.
  c.poll();
  c.cancel(slow);
  c.cancelAll(&owner);
  // Four requests, minus the one cancelled by id and the two tagged with owner.
  EXPECT_EQ(c.pending(), 1u);
  ASSERT_TRUE(pollUntil([&] { return kept.has_value(); }));
  EXPECT_TRUE(kept->ok());
  // Well past the time-out of the cancelled slow ones.
  const auto until = Clock::now() + std::chrono::milliseconds(1800);
  // 1800 ms outlasts the 1500 ms time-out, so a cancelled request that still ran into it would
  // show up in answers.
  while (Clock::now() < until) {
    c.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(c.pending(), 0u);
}

TEST_F(Http, CallbacksMayStartAndCancelRequests) {
  HttpClient& c = HttpClient::instance();
  std::vector<std::string> order;
  // Declared before the first get() because that callback reads it by reference. It is set by
  // then, since callbacks wait for poll().
  HttpClient::RequestId second = 0;
  // A refused scheme fails on the first poll, so both of these are answered by the same poll:
  // the first answer cancels the second (already finished, not yet delivered) and starts a third.
  c.get("ftp://127.0.0.1/a", [&](const HttpResponse& r) {
    order.push_back("first " + std::to_string(!r.error.empty()));
    c.cancel(second);
    c.get(server_.url("/missing"),
          [&](const HttpResponse& r) { order.push_back("third " + std::to_string(r.status)); });
  });
  second = c.get("ftp://127.0.0.1/b", [&](const HttpResponse&) { order.push_back("second"); });
  c.poll();
  // The cancel reached an answer that was ready in the same poll, so "second" is absent; the 1
  // says that the first had an error.
  EXPECT_EQ(order, (std::vector<std::string>{"first 1"}));
  ASSERT_TRUE(pollUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"first 1", "third 404"}));
  EXPECT_EQ(c.pending(), 0u);
}

TEST_F(Http, IdlePollIsFree) {
  // No request, no work: the frame loop calls this every frame.
  HttpClient& c = HttpClient::instance();
  EXPECT_EQ(c.pending(), 0u);
  for (int i = 0; i < 1000; ++i) c.poll();
  EXPECT_EQ(c.pending(), 0u);
  const HttpResponse r = fetch(server_.url("/ok"));
  EXPECT_TRUE(r.ok());
  // After an answer the client is idle again: later polls answer nothing twice.
  int answers = 0;
  c.get(server_.url("/ok"), [&](const HttpResponse&) { ++answers; });
  ASSERT_TRUE(pollUntil([&] { return answers > 0; }));
  for (int i = 0; i < 1000; ++i) c.poll();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(c.pending(), 0u);
}

TEST_F(Http, TheLibraryIsLoadedByTheFirstRequestNotByTheProgram) {
  // Each case runs in a process of its own: nothing before this test asked for a document.
  ASSERT_FALSE(mediatest::libraryMapped("libcurl")) << "the program must start without libcurl and what it pulls in";
  HttpClient::instance().poll();
  EXPECT_FALSE(mediatest::libraryMapped("libcurl")) << "polling an idle client loads nothing";
  // The checks before and after bracket this request, so the load can be pinned to it.
  EXPECT_TRUE(fetch(server_.url("/ok")).ok());
  EXPECT_TRUE(mediatest::libraryMapped("libcurl"));
}
