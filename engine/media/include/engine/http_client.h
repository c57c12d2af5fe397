#pragma once
// Asynchronous HTTP GET over libcurl's multi interface. Nothing blocks: transfers advance in
// poll(), which the frame loop calls once per frame, and answers arrive there, on the main loop.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// What a finished request learned.
struct HttpResponse {
  long status = 0;    ///< HTTP status of the final response; 0 when none arrived.
  std::string body;   ///< The body, never more than the cap.
  std::string error;  ///< Empty when the exchange completed (whatever its status), else why not.
  /// A completed exchange with a 2xx status.
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;
  using RequestId = uint64_t;
  static constexpr std::size_t kDefaultMaxBodyBytes = 64 * 1024;
  static constexpr long kDefaultConnectTimeoutMs = 5000;
  static constexpr long kDefaultTotalTimeoutMs = 15000;
  static constexpr long kMaxRedirects = 3;

  static HttpClient& instance();

  /// Starts a GET of `url`. `callback` runs exactly once, from a later poll(), unless the
  /// request is cancelled first; set-up failures are answered the same way. `owner` (any
  /// address) lets cancelAll() drop everything an object asked for. Returns a non-zero id.
  RequestId get(const std::string& url, Callback callback, const void* owner = nullptr);
  /// Drops a request; its callback will not run. Unknown or finished ids are ignored.
  void cancel(RequestId id);
  /// Drops every request of `owner` (an owner going away).
  void cancelAll(const void* owner);
  /// Advances transfers without waiting and answers those that finished. Cheap when idle.
  void poll();
  /// Requests started and not yet answered or cancelled.
  std::size_t pending() const;

  /// HTTPS (verified) is the only scheme unless this allows plain HTTP too (loopback tests).
  void setAllowPlainHttp(bool allow) { allowPlainHttp_ = allow; }
  /// Time-outs of requests started from now on, in milliseconds.
  void setTimeouts(long connectMs, long totalMs);
  /// Body cap of requests started from now on; a longer body fails the request.
  void setMaxBodyBytes(std::size_t bytes) { maxBody_ = bytes; }

  /// Cancels everything and releases libcurl's handles (process end, tests).
  void shutdown();

  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

 private:
  struct Request;
  struct Finished {
    RequestId id;
    const void* owner;
    Callback callback;
    HttpResponse response;
  };
  HttpClient();
  ~HttpClient();
  void finish(Request& request, int curlCode);
  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user);

  void* multi_ = nullptr;  // CURLM*
  std::map<RequestId, std::unique_ptr<Request>> requests_;
  std::vector<Finished> finished_;  // answers waiting for delivery in poll()
  std::vector<Finished> delivering_;
  RequestId nextId_ = 1;
  bool allowPlainHttp_ = false;
  long connectTimeoutMs_ = kDefaultConnectTimeoutMs;
  long totalTimeoutMs_ = kDefaultTotalTimeoutMs;
  std::size_t maxBody_ = kDefaultMaxBodyBytes;
};

}  // namespace engine
