// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The hall's HTTP side: the API (replays in, their verdicts and the tables out, as JSON), the
// tables as an HTML page, the game's page, /healthz and /metrics; one log line a request.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "hall/metrics.h"
#include "hall/page_files.h"
#include "hall/rate_limit.h"
#include "hall/store.h"

namespace hall {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8090;  // 0: any free port
    int uploads_a_minute = 30;
    bool trust_proxy = false;  // the client's address from X-Forwarded-For
    const PageFiles* page = nullptr;
    Metrics* metrics = nullptr;  // counts and times the requests, and is shown at /metrics
    // False for a worker: only /healthz and /metrics.
    bool api = true;
};

class Server {
  public:
    using Log = std::function<void(const std::string&)>;
    // woken: called when a new replay is in the queue.
    Server(Store& store, const ServerOptions& options, std::function<void()> woken, Log log);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds the address; false with a message. port() is the port bound.
    bool bind(std::string& error);
    int port() const { return port_; }
    // Serves until stop(); the requests in hand are answered first.
    void run();
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

// The client's address: the peer's, or (trusting a proxy) the last one X-Forwarded-For names.
std::string client_address(const std::string& peer, const std::string& forwarded_for, bool trust_proxy);

}  // namespace hall
