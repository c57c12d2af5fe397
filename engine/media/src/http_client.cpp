/*
 * Runs HTTP GET requests through libcurl's multi interface without a thread of its own. get()
 * prepares a transfer and returns an id at once; poll() must be called repeatedly, since it moves
 * the transfers forward, has finish() turn completed ones into entries of finished_, and then runs
 * their callbacks. Requests that cannot start go through finished_ as well, so their callbacks
 * also come from poll(). All the state is unlocked and belongs to one thread.
 */
#include "engine/http_client.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>

#include "engine/log.h"

namespace engine {

// libcurl holds raw pointers to this object and to its error buffer, so it lives on the heap and
// must stay at its address until its easy handle is cleaned up.
struct HttpClient::Request {
  RequestId id = 0;
  const void* owner = nullptr;
  CURL* easy = nullptr;
  Callback callback;
  std::string body;
  std::size_t maxBody = 0;
  bool overflow = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

CURLM* asMulti(void* p) { return static_cast<CURLM*>(p); }

// libcurl and the thirty-odd libraries under it (TLS, Kerberos, LDAP, SSH...) are loaded on the
// first request, not with the program: a run without remote documents never maps them, and
// starting takes ~13 ms less. The calls the client makes, by name:
#define TOLPI_CURL_CALLS(X) \
  X(curl_global_init)       \
  X(curl_multi_init)        \
  X(curl_multi_cleanup)     \
  X(curl_multi_add_handle)  \
  X(curl_multi_remove_handle) \
  X(curl_multi_perform)     \
  X(curl_multi_info_read)   \
  X(curl_easy_init)         \
  X(curl_easy_setopt)       \
  X(curl_easy_getinfo)      \
  X(curl_easy_cleanup)      \
  X(curl_easy_strerror)

constexpr const char* kCurlLibrary = "libcurl.so.4";

struct Curl {
// The pointer types come from curl's own declarations, so calls through the table are checked like
// direct ones; decltype does not evaluate the name, so nothing has to be linked.
#define TOLPI_CURL_POINTER(name) decltype(&::name) name = nullptr;
  TOLPI_CURL_CALLS(TOLPI_CURL_POINTER)
#undef TOLPI_CURL_POINTER
};

// The loaded library's calls, or null (logged once) when it cannot be loaded. Main thread only.
const Curl* curl() {
  static Curl calls;
  static int state = 0;  // 0 not tried, 1 loaded, -1 failed
  if (state == 0) {
    // Assume failure first: both early returns below then leave -1, and later calls return null
    // without loading or logging again.
    state = -1;
    void* lib = ::dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      logf(LogLevel::Warn, "http", "no HTTP: cannot load %s: %s", kCurlLibrary, ::dlerror());
      return nullptr;
    }
    bool all = true;
// The assignment stands before "&& all", so the remaining names are still looked up after one is
// missing.
#define TOLPI_CURL_LOOKUP(name) \
  all = (calls.name = reinterpret_cast<decltype(calls.name)>(::dlsym(lib, #name))) != nullptr && all;
    TOLPI_CURL_CALLS(TOLPI_CURL_LOOKUP)
#undef TOLPI_CURL_LOOKUP
    if (!all) {
      logf(LogLevel::Warn, "http", "no HTTP: %s lacks a call this client makes", kCurlLibrary);
      return nullptr;
    }
    calls.curl_global_init(CURL_GLOBAL_DEFAULT);
    state = 1;
  }
  return state > 0 ? &calls : nullptr;
}

}  // namespace

HttpClient::HttpClient() {
  finished_.reserve(8);
  delivering_.reserve(8);
}

HttpClient::~HttpClient() {
  shutdown();
  if (multi_) curl()->curl_multi_cleanup(asMulti(multi_));
}

HttpClient& HttpClient::instance() {
  static HttpClient client;
  return client;
}

void HttpClient::setTimeouts(long connectMs, long totalMs) {
  // At least 1 ms, because libcurl reads 0 as its default connect timeout and as no total limit.
  connectTimeoutMs_ = std::max(1L, connectMs);
  totalTimeoutMs_ = std::max(1L, totalMs);
}

// The cap is enforced here: the size option only helps when the server announces a length.
size_t HttpClient::onBody(char* data, size_t size, size_t count, void* user) {
  auto* request = static_cast<Request*>(user);
  const size_t n = size * count;
  // Checked before appending, so the stored body never passes the cap: with a cap of 100 and 90
  // bytes held, 10 more are taken and 20 more abort the transfer.
  if (request->body.size() + n > request->maxBody) {
    request->overflow = true;
    return 0;  // aborts the transfer with CURLE_WRITE_ERROR
  }
  request->body.append(data, n);
  return n;
}

HttpClient::RequestId HttpClient::get(const std::string& url, Callback callback, const void* owner) {
  const RequestId id = nextId_++;
  auto request = std::make_unique<Request>();
  request->id = id;
  request->owner = owner;
  request->callback = std::move(callback);
  request->maxBody = maxBody_;

  const Curl* lib = curl();
  if (lib && !multi_) multi_ = lib->curl_multi_init();
  CURL* easy = multi_ ? lib->curl_easy_init() : nullptr;
  if (!easy) {
    // The callback is queued rather than called here, so the caller has the id before any answer
    // arrives.
    finished_.push_back(
        {id, owner, std::move(request->callback), HttpResponse{0, {}, "cannot start a transfer"}});
    return id;
  }
  request->easy = easy;
  const char* protocols = allowPlainHttp_ ? "http,https" : "https";
  lib->curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  // curl_easy_setopt is variadic and reads a long for such options, hence the L suffixes. NOSIGNAL
  // keeps libcurl from using signals for its timeouts.
  lib->curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  lib->curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
  // Redirects obey the same list, so an https address cannot lead to plain http unless that is
  // allowed.
  lib->curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  lib->curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  lib->curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  lib->curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  lib->curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  lib->curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs_);
  lib->curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalTimeoutMs_);
  lib->curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody_));
  lib->curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClient::onBody);
  // This pointer stays good when the unique_ptr moves into requests_ below: only the ownership
  // moves, not the object.
  lib->curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
  lib->curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorBuffer);
  lib->curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
  lib->curl_easy_setopt(easy, CURLOPT_USERAGENT, "tolpi/1.0");

  if (lib->curl_multi_add_handle(asMulti(multi_), easy) != CURLM_OK) {
    // The easy handle was not added, so it is only cleaned up; the request itself goes with its
    // unique_ptr.
    lib->curl_easy_cleanup(easy);
    finished_.push_back(
        {id, owner, std::move(request->callback), HttpResponse{0, {}, "cannot queue the transfer"}});
    return id;
  }
  requests_.emplace(id, std::move(request));
  return id;
}

// Takes a request whose transfer is done and whose easy handle is still attached. The callback and
// body are moved out, so the caller has to erase the request afterwards.
void HttpClient::finish(Request& request, int code) {
  HttpResponse response;
  long status = 0;
  curl()->curl_easy_getinfo(request.easy, CURLINFO_RESPONSE_CODE, &status);
  response.status = status;
  // Tested before the general case, since an overflow reaches here as a plain write error whose
  // text would not name the cap.
  if (request.overflow || code == CURLE_FILESIZE_EXCEEDED) {
    response.error = "body larger than " + std::to_string(request.maxBody) + " bytes";
  } else if (code != CURLE_OK) {
    response.error =
        request.errorBuffer[0] ? request.errorBuffer
                               : curl()->curl_easy_strerror(static_cast<CURLcode>(code));
  }
  // Only transfer failures count as errors. A 404 answer arrives with its status, its body and an
  // empty error.
  if (response.error.empty()) {
    response.body = std::move(request.body);
  } else {
    logMessage(LogLevel::Warn, "http",
               "request " + std::to_string(request.id) + " failed: " + response.error);
  }
  // Status and error text have been read by now; the handle has to leave the multi handle before
  // it is cleaned up.
  curl()->curl_multi_remove_handle(asMulti(multi_), request.easy);
  curl()->curl_easy_cleanup(request.easy);
  request.easy = nullptr;
  finished_.push_back({request.id, request.owner, std::move(request.callback), std::move(response)});
}

void HttpClient::poll() {
  if (requests_.empty() && finished_.empty()) return;
  if (!requests_.empty()) {
    int running = 0;
    // Does what can be done now and returns without waiting for the network.
    curl()->curl_multi_perform(asMulti(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl()->curl_multi_info_read(asMulti(multi_), &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Request* request = nullptr;
      curl()->curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
      if (!request) continue;
      // Copied out because finish() removes the handle, which invalidates msg, and erase()
      // destroys the request.
      const RequestId id = request->id;
      finish(*request, msg->data.result);
      requests_.erase(id);
    }
  }
  // Callbacks may start or cancel requests; they run after curl's state is settled.
  delivering_.swap(finished_);
  // A request started by a callback lands in finished_ or requests_, not in this list, so its
  // answer waits for a later poll.
  for (std::size_t i = 0; i < delivering_.size(); ++i) {
    Finished& f = delivering_[i];
    if (!f.callback) continue;  // cancelled by an earlier callback of this poll
    // Moved out and cleared before the call: the request no longer counts as pending, and
    // cancelling its own id inside the callback cannot destroy the function while it runs.
    Callback callback = std::move(f.callback);
    f.callback = nullptr;
    callback(f.response);
  }
  delivering_.clear();
}

void HttpClient::cancel(RequestId id) {
  auto it = requests_.find(id);
  if (it != requests_.end()) {
    curl()->curl_multi_remove_handle(asMulti(multi_), it->second->easy);
    curl()->curl_easy_cleanup(it->second->easy);
    requests_.erase(it);
  }
  // A request that is already done only loses its callback; its entry stays, because poll() may be
  // walking delivering_ at this moment.
  for (auto* list : {&finished_, &delivering_}) {
    for (Finished& f : *list) {
      if (f.id == id) f.callback = nullptr;
    }
  }
}

void HttpClient::cancelAll(const void* owner) {
  // The ids are collected first, as cancel() erases from requests_ and would break the iteration.
  std::vector<RequestId> ids;
  for (const auto& [id, request] : requests_) {
    if (request->owner == owner) ids.push_back(id);
  }
  for (RequestId id : ids) cancel(id);
  for (auto* list : {&finished_, &delivering_}) {
    for (Finished& f : *list) {
      if (f.owner == owner) f.callback = nullptr;
    }
  }
}

// Counts running transfers and answers not yet delivered; cancelled entries have no callback and
// are left out.
std::size_t HttpClient::pending() const {
  std::size_t n = requests_.size();
  for (const auto* list : {&finished_, &delivering_}) {
    for (const Finished& f : *list) n += f.callback ? 1 : 0;
  }
  return n;
}

void HttpClient::shutdown() {
  for (auto& [id, request] : requests_) {
    curl()->curl_multi_remove_handle(asMulti(multi_), request->easy);
    curl()->curl_easy_cleanup(request->easy);
  }
  requests_.clear();
  finished_.clear();
  // Not cleared, only silenced: shutdown() may be called from a callback while poll() loops over
  // this list. multi_ is kept, so get() works again afterwards.
  for (Finished& f : delivering_) f.callback = nullptr;
}

}  // namespace engine
