#pragma once
// The remote-document tests' set-up: the game's test environment, a loopback HTTP server as the
// static file host (named in a config/settings.json of a temporary asset folder), plain HTTP
// allowed for the loopback address, and a pump that runs the client's per-frame poll.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "game/share/LoopbackServer.h"
#include "game/support/GameTestEnv.h"
#include "host/AppConfig.h"

class RemoteFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::HttpClient::instance().setAllowPlainHttp(true);
    useStaticHost(server_.base());
  }
  void TearDown() override { engine::HttpClient::instance().shutdown(); }

  /// Points the game's static host at `host` ("" for none) through a real settings file.
  void useStaticHost(const std::string& host) {
    const std::string assets = env_.path("assets/");
    std::filesystem::create_directories(assets + "config");
    std::ofstream(assets + "config/settings.json")
        << "{\"static_host\": \"" << host
        << "\", \"links\": {\"web_page\": \"https://tolpi.test/%E3%83%88\"}}";
    engine::FileUtils::instance().setSearchPaths({assets});
    AppConfig::get().reload();
  }

  /// Polls the HTTP client (as the frame loop does) until nothing is pending; false after 5 s.
  static bool pump() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto& http = engine::HttpClient::instance();
    while (std::chrono::steady_clock::now() < until) {
      http.poll();
      if (http.pending() == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  GameTestEnv env_;
  LoopbackServer server_;
};
