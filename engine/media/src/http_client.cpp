#include "engine/http_client.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/log.h"

namespace engine {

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

}  // namespace

HttpClient::HttpClient() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
  finished_.reserve(8);
  delivering_.reserve(8);
}

HttpClient::~HttpClient() {
  shutdown();
  if (multi_) curl_multi_cleanup(asMulti(multi_));
}

HttpClient& HttpClient::instance() {
  static HttpClient client;
  return client;
}

void HttpClient::setTimeouts(long connectMs, long totalMs) {
  connectTimeoutMs_ = std::max(1L, connectMs);
  totalTimeoutMs_ = std::max(1L, totalMs);
}

// The cap is enforced here: the size option only helps when the server announces a length.
size_t HttpClient::onBody(char* data, size_t size, size_t count, void* user) {
  auto* request = static_cast<Request*>(user);
  const size_t n = size * count;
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

  CURL* easy = multi_ ? curl_easy_init() : nullptr;
  if (!easy) {
    finished_.push_back(
        {id, owner, std::move(request->callback), HttpResponse{0, {}, "cannot start a transfer"}});
    return id;
  }
  request->easy = easy;
  const char* protocols = allowPlainHttp_ ? "http,https" : "https";
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs_);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalTimeoutMs_);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody_));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClient::onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "tolpi/1.0");

  if (curl_multi_add_handle(asMulti(multi_), easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    finished_.push_back(
        {id, owner, std::move(request->callback), HttpResponse{0, {}, "cannot queue the transfer"}});
    return id;
  }
  requests_.emplace(id, std::move(request));
  return id;
}

void HttpClient::finish(Request& request, int code) {
  HttpResponse response;
  long status = 0;
  curl_easy_getinfo(request.easy, CURLINFO_RESPONSE_CODE, &status);
  response.status = status;
  if (request.overflow || code == CURLE_FILESIZE_EXCEEDED) {
    response.error = "body larger than " + std::to_string(request.maxBody) + " bytes";
  } else if (code != CURLE_OK) {
    response.error =
        request.errorBuffer[0] ? request.errorBuffer : curl_easy_strerror(static_cast<CURLcode>(code));
  }
  if (response.error.empty()) {
    response.body = std::move(request.body);
  } else {
    logMessage(LogLevel::Warn, "http",
               "request " + std::to_string(request.id) + " failed: " + response.error);
  }
  curl_multi_remove_handle(asMulti(multi_), request.easy);
  curl_easy_cleanup(request.easy);
  request.easy = nullptr;
  finished_.push_back({request.id, request.owner, std::move(request.callback), std::move(response)});
}

void HttpClient::poll() {
  if (requests_.empty() && finished_.empty()) return;
  if (!requests_.empty()) {
    int running = 0;
    curl_multi_perform(asMulti(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(asMulti(multi_), &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Request* request = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
      if (!request) continue;
      const RequestId id = request->id;
      finish(*request, msg->data.result);
      requests_.erase(id);
    }
  }
  // Callbacks may start or cancel requests; they run after curl's state is settled.
  delivering_.swap(finished_);
  for (std::size_t i = 0; i < delivering_.size(); ++i) {
    Finished& f = delivering_[i];
    if (!f.callback) continue;  // cancelled by an earlier callback of this poll
    Callback callback = std::move(f.callback);
    f.callback = nullptr;
    callback(f.response);
  }
  delivering_.clear();
}

void HttpClient::cancel(RequestId id) {
  auto it = requests_.find(id);
  if (it != requests_.end()) {
    curl_multi_remove_handle(asMulti(multi_), it->second->easy);
    curl_easy_cleanup(it->second->easy);
    requests_.erase(it);
  }
  for (auto* list : {&finished_, &delivering_}) {
    for (Finished& f : *list) {
      if (f.id == id) f.callback = nullptr;
    }
  }
}

void HttpClient::cancelAll(const void* owner) {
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

std::size_t HttpClient::pending() const {
  std::size_t n = requests_.size();
  for (const auto* list : {&finished_, &delivering_}) {
    for (const Finished& f : *list) n += f.callback ? 1 : 0;
  }
  return n;
}

void HttpClient::shutdown() {
  for (auto& [id, request] : requests_) {
    curl_multi_remove_handle(asMulti(multi_), request->easy);
    curl_easy_cleanup(request->easy);
  }
  requests_.clear();
  finished_.clear();
  for (Finished& f : delivering_) f.callback = nullptr;
}

}  // namespace engine
