// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hall/server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <charconv>
#include <chrono>
#include <cstdio>

#include "hall/hall_page.h"
#include "hall/results.h"
#include "hall/upload.h"
#include "hall/workers.h"

namespace hall {

namespace {

using nlohmann::json;

constexpr int default_limit = 10;
constexpr int max_limit = 100;
constexpr int html_page_size = 50;

// The library's server, with the listening socket's backlog raised: the library listens with
// a backlog of 5, which a burst of clients overflows.
class HttpServer : public httplib::Server {
  public:
    int socket() const { return svr_sock_; }
};

void send_json(httplib::Response& res, int status, const json& body, const char* cache = "no-store") {
    res.status = status;
    res.set_header("Cache-Control", cache);
    res.set_content(json_text(body) + "\n", "application/json");
}

// A table, as JSON or HTML: the same rows give the same bytes on every server of a hall, so
// their digest is an ETag that any of them honours. A browser asks again each time and an
// unchanged table costs it a 304; a shared cache (a proxy before the servers) keeps it a few
// seconds.
void send_table(const httplib::Request& req, httplib::Response& res, const std::string& body,
                const char* type) {
    const std::string etag = "\"" + sha256_hex(body).substr(0, 32) + "\"";
    res.set_header("Cache-Control", "public, max-age=0, s-maxage=5");
    res.set_header("ETag", etag);
    if (req.get_header_value("If-None-Match") == etag) {
        res.status = 304;
        return;
    }
    res.set_content(body, type);
}

// The name of a request's route, for /metrics.
std::string handler_of(const httplib::Request& req) {
    const std::string& p = req.path;
    if (p == "/api/replays") return "submit";
    if (p.starts_with("/api/replays/")) return p.ends_with("/file") ? "file" : "replay";
    if (p == "/api/hall") return "table";
    if (p == "/") return "hall";
    if (p == "/play" || p.starts_with("/play/")) return "page";
    if (p == "/healthz") return "healthz";
    if (p == "/metrics") return "metrics";
    return "other";
}

void refuse(httplib::Response& res, int status, const std::string& reason) {
    send_json(res, status, {{"status", "refused"}, {"reason", reason}});
}

void unavailable(httplib::Response& res, const StoreError& e, Server::Log& log) {
    log(std::string("the database: ") + e.what());
    res.set_header("Retry-After", "5");
    send_json(
        res, 503,
        {{"status", "unavailable"}, {"reason", "the hall's database is not answering; try again soon"}});
}

bool whole(const std::string& text, int64_t from, int64_t to, int64_t& out) {
    if (text.empty() || text.size() > 18) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= from && out <= to;
}

// "level" of a query: none or "all" is every level; else 1 to 3. False when it is neither.
bool level_of(const httplib::Request& req, std::optional<int>& level) {
    level.reset();
    if (!req.has_param("level")) return true;
    const std::string v = req.get_param_value("level");
    if (v == "all") return true;
    int64_t n = 0;
    if (!whole(v, 1, 3, n)) return false;
    level = static_cast<int>(n);
    return true;
}

// "after" of a query: none, or the "next" of an earlier page. False when it is neither.
bool after_of(const httplib::Request& req, std::optional<Cursor>& after) {
    after.reset();
    if (!req.has_param("after")) return true;
    Cursor c;
    if (!parse_cursor(req.get_param_value("after"), c)) return false;
    after = c;
    return true;
}

// What the log line shows of a request: nothing a terminal would take as a control.
std::string printable(const std::string& text, size_t limit = 200) {
    std::string out;
    for (const char c : text.substr(0, limit)) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '"' || c == '\\') {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", u);
            out += esc;
        } else {
            out += c;
        }
    }
    return text.size() > limit ? out + "..." : out;
}

json replay_json(const ReplayRecord& r, const std::vector<PlacedEntry>& entries) {
    json j = {{"id", r.id},
              {"status", state_name(r.state == State::verifying ? State::queued : r.state)},
              {"received", utc_time(r.received_ms)},
              {"level", r.level},
              {"players", r.players},
              {"file", "/api/replays/" + std::to_string(r.id) + "/file"}};
    if (r.state == State::refused) j["reason"] = r.reason;
    if (r.results) j["results"] = results_json(*r.results);
    if (r.state == State::verified) {
        json ranked = json::array();
        for (const PlacedEntry& p : entries) {
            json e = entry_json(p.entry, p.place);
            e["level_place"] = p.level_place;
            ranked.push_back(std::move(e));
        }
        j["entries"] = ranked;
    }
    return j;
}

}  // namespace

std::string client_address(const std::string& peer, const std::string& forwarded_for, bool trust_proxy) {
    if (!trust_proxy || forwarded_for.empty()) return peer;
    // The proxy appends the address it saw; what comes before it, the client may have written.
    std::string last = forwarded_for.substr(forwarded_for.rfind(',') + 1);
    last.erase(0, last.find_first_not_of(" \t"));
    last.erase(last.find_last_not_of(" \t") + 1);
    unsigned char bytes[sizeof(in6_addr)];
    if (inet_pton(AF_INET, last.c_str(), bytes) == 1 || inet_pton(AF_INET6, last.c_str(), bytes) == 1)
        return last;
    return peer;
}

struct Server::Impl {
    Store& store;
    ServerOptions options;
    std::function<void()> woken;
    Log log;
    RateLimit rate;
    HttpServer http;

    Impl(Store& s, const ServerOptions& o, std::function<void()> w, Log l)
        : store(s), options(o), woken(std::move(w)), log(std::move(l)), rate(o.uploads_a_minute) {}

    void routes();
    void api_routes();
    void submit(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read);
    void status(const httplib::Request& req, httplib::Response& res);
    void file(const httplib::Request& req, httplib::Response& res);
    void table(const httplib::Request& req, httplib::Response& res);
    void page(const httplib::Request& req, httplib::Response& res);
    void hall_page(const httplib::Request& req, httplib::Response& res);
};

void Server::Impl::submit(const httplib::Request& req, httplib::Response& res,
                          const httplib::ContentReader& read) {
    const std::string address =
        client_address(req.remote_addr, req.get_header_value("X-Forwarded-For"), options.trust_proxy);
    const int64_t now = unix_ms();
    if (const int64_t wait = rate.take(address, now); wait > 0) {
        res.set_header("Retry-After", std::to_string(wait));
        refuse(res, 429,
               "too many uploads from your address: the hall takes " +
                   std::to_string(options.uploads_a_minute) + " a minute; try again in " +
                   std::to_string(wait) + " seconds");
        return;
    }
    // The body as it is, whatever type it says it is (a form's is not parsed).
    std::string body;
    bool too_large = false;
    const bool whole_body = read([&](const char* data, size_t size) {
        if (body.size() + size > max_replay_bytes) {
            too_large = true;
            return false;
        }
        body.append(data, size);
        return true;
    });
    int64_t length = 0;
    if (too_large || (!whole_body && whole(req.get_header_value("Content-Length"), 0, INT64_MAX, length) &&
                      length > static_cast<int64_t>(max_replay_bytes))) {
        res.set_header("Connection", "close");
        refuse(res, 413, "the upload is larger than any replay (at most 1 MiB)");
        return;
    }
    if (!whole_body) {
        refuse(res, 400, "the upload was cut short before its end");
        return;
    }
    Submission s;
    std::string reason;
    if (!read_upload(body, now, s, reason)) {
        refuse(res, 400, reason);
        return;
    }
    try {
        const Accepted a = store.accept(s);
        const std::string url = "/api/replays/" + std::to_string(a.id);
        res.set_header("Location", url);
        if (a.fresh) {
            woken();
            send_json(res, 202, {{"id", a.id}, {"status", "queued"}, {"url", url}});
            return;
        }
        const std::optional<ReplayRecord> r = store.replay(a.id);
        if (!r) throw StoreError("the replay taken was not found");
        send_json(res, 200, replay_json(*r, store.entries_of(a.id)));
    } catch (const StoreError& e) {
        unavailable(res, e, log);
    }
}

void Server::Impl::status(const httplib::Request& req, httplib::Response& res) {
    int64_t id = 0;
    if (!whole(req.matches[1], 1, INT64_MAX / 2, id)) {
        refuse(res, 404, "there is no such replay in this hall");
        return;
    }
    try {
        const std::optional<ReplayRecord> r = store.replay(id);
        if (!r) {
            refuse(res, 404, "there is no replay " + std::to_string(id) + " in this hall");
            return;
        }
        send_json(
            res, 200,
            replay_json(*r, r->state == State::verified ? store.entries_of(id) : std::vector<PlacedEntry>{}));
    } catch (const StoreError& e) {
        unavailable(res, e, log);
    }
}

void Server::Impl::file(const httplib::Request& req, httplib::Response& res) {
    int64_t id = 0;
    try {
        std::optional<std::string> bytes;
        if (whole(req.matches[1], 1, INT64_MAX / 2, id)) bytes = store.replay_file(id);
        if (!bytes) {
            refuse(res, 404, "there is no such replay in this hall");
            return;
        }
        // Its bytes are the sender's: a download, never a page of this site.
        res.set_header("Content-Disposition",
                       "attachment; filename=\"snapfit-hall-" + std::to_string(id) + ".keys\"");
        res.set_header("Cache-Control", "public, max-age=31536000, immutable");
        res.set_content(*bytes, "text/plain; charset=utf-8");
    } catch (const StoreError& e) {
        unavailable(res, e, log);
    }
}

void Server::Impl::table(const httplib::Request& req, httplib::Response& res) {
    std::optional<int> level;
    if (!level_of(req, level)) {
        refuse(res, 400, "level is 1, 2, 3 or all");
        return;
    }
    int64_t limit = default_limit;
    if (req.has_param("limit") && !whole(req.get_param_value("limit"), 1, max_limit, limit)) {
        refuse(res, 400, "limit is a number from 1 to " + std::to_string(max_limit));
        return;
    }
    std::optional<Cursor> after;
    if (!after_of(req, after)) {
        refuse(res, 400, "after is the \"next\" of an earlier page");
        return;
    }
    try {
        const TablePage page = store.table(level, static_cast<int>(limit), after);
        json entries = json::array();
        int64_t place = page.first_place;
        for (const Entry& e : page.entries) entries.push_back(entry_json(e, place++));
        send_table(req, res,
                   json_text({{"level", level ? json(*level) : json(nullptr)},
                              {"entries", entries},
                              {"next", page.next ? json(cursor_text(*page.next)) : json(nullptr)}}) +
                       "\n",
                   "application/json");
    } catch (const StoreError& e) {
        unavailable(res, e, log);
    }
}

void Server::Impl::hall_page(const httplib::Request& req, httplib::Response& res) {
    std::optional<int> level;
    std::optional<Cursor> after;
    const bool one = req.has_param("level");
    if (!level_of(req, level) || !after_of(req, after)) {
        res.status = 400;
        res.set_content(
            message_html(400, "No such table: the tables are those of levels 1, 2 and 3 and of all levels."),
            "text/html; charset=utf-8");
        return;
    }
    try {
        std::vector<ShownTable> tables;
        if (one) {
            tables.push_back({level, store.table(level, html_page_size, after)});
        } else {
            tables.push_back({std::nullopt, store.table(std::nullopt, default_limit, std::nullopt)});
            for (int l = 1; l <= 3; ++l) tables.push_back({l, store.table(l, default_limit, std::nullopt)});
        }
        res.set_header("Content-Security-Policy",
                       "default-src 'none'; style-src 'unsafe-inline'; form-action 'none'");
        send_table(req, res, hall_html(tables, one, options.page != nullptr), "text/html; charset=utf-8");
    } catch (const StoreError& e) {
        log(std::string("the database: ") + e.what());
        res.status = 503;
        res.set_header("Retry-After", "5");
        res.set_content(message_html(503, "The hall's database is not answering; try again soon."),
                        "text/html; charset=utf-8");
    }
}

void Server::Impl::page(const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    // Where the page learns that a hall serves it.
    if (name == "hall.json") {
        send_json(res, 200, {{"replays", "/api/replays"}, {"hall", "/"}}, "no-cache");
        return;
    }
    const PageFile* f = options.page->find(name);
    if (f == nullptr) {
        res.status = 404;
        res.set_content("not found\n", "text/plain; charset=utf-8");
        return;
    }
    // The files keep their names from build to build: a browser asks again each time, and an
    // unchanged file costs it a 304.
    res.set_header("Cache-Control", "no-cache");
    res.set_header("ETag", f->etag);
    res.set_header("Vary", "Accept-Encoding");
    if (req.get_header_value("If-None-Match") == f->etag) {
        res.status = 304;
        return;
    }
    const bool zipped = !f->gzip.empty() && accepts_gzip(req.get_header_value("Accept-Encoding"));
    const std::string& body = zipped ? f->gzip : f->bytes;
    if (zipped) res.set_header("Content-Encoding", "gzip");
    // A provider with its length: the library sends it as it is, without compressing it again.
    res.set_content_provider(body.size(), f->type,
                             [&body](size_t offset, size_t length, httplib::DataSink& sink) {
                                 return sink.write(body.data() + offset, length);
                             });
}

void Server::Impl::routes() {
    http.set_default_headers({{"X-Content-Type-Options", "nosniff"}, {"Referrer-Policy", "same-origin"}});
    http.set_payload_max_length(max_replay_bytes);
    // The library writes an answer's head and body apart: without this, Nagle's algorithm holds
    // the body back for the client's delayed acknowledgement, 40 ms an answer.
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(100);
    http.set_socket_options([](socket_t sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
        std::string error;
        res.set_header("Cache-Control", "no-store");
        if (store.healthy(error)) {
            res.set_content("ok\n", "text/plain; charset=utf-8");
            return;
        }
        log("the database: " + error);
        res.status = 503;
        res.set_content("the database is not answering\n", "text/plain; charset=utf-8");
    });
    http.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        std::optional<Counts> counts;
        try {
            counts = store.counts();
        } catch (const StoreError& e) {
            log(std::string("the database: ") + e.what());
        }
        res.set_header("Cache-Control", "no-store");
        res.set_content(options.metrics != nullptr ? options.metrics->text(counts) : Metrics().text(counts),
                        "text/plain; version=0.0.4; charset=utf-8");
    });
    if (options.api) api_routes();
    // Whatever the library answers by itself (no such path, a body too large, a bad request)
    // is said in words too.
    http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& req,
                                                                   httplib::Response& res) {
        if (!res.body.empty() || res.status == 304) return httplib::Server::HandlerResponse::Unhandled;
        std::string text = "there is nothing at " + req.path;
        if (res.status == 413)
            text = "the upload is larger than any replay (at most 1 MiB)";
        else if (res.status == 400)
            text = "the request could not be read";
        else if (res.status == 405)
            text = "that method is not taken here";
        else if (res.status != 404)
            text = "the request could not be answered (" + std::to_string(res.status) + ")";
        if (req.path.starts_with("/api/")) {
            res.set_content(json_text({{"status", "refused"}, {"reason", text}}) + "\n", "application/json");
        } else {
            res.set_content(message_html(res.status, text), "text/html; charset=utf-8");
        }
        return httplib::Server::HandlerResponse::Handled;
    }));
    http.set_exception_handler(
        [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            std::string what = "unknown";
            try {
                std::rethrow_exception(std::move(ep));
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            log("error answering " + printable(req.path) + ": " + what);
            res.status = 500;
            res.set_content(json_text({{"status", "error"}, {"reason", "the hall failed to answer"}}) + "\n",
                            "application/json");
        });
    // One line a request: who, what, the answer, its size and how long it took.
    static thread_local std::chrono::steady_clock::time_point started;
    http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        started = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        const size_t size = res.body.empty() ? res.content_length_ : res.body.size();
        if (options.metrics != nullptr) options.metrics->request(handler_of(req), res.status, ms / 1000);
        char took[32];
        std::snprintf(took, sizeof took, "%.1f ms", ms);
        std::string target = req.target.empty() ? req.path : req.target;
        log(client_address(req.remote_addr, req.get_header_value("X-Forwarded-For"), options.trust_proxy) +
            " \"" + printable(req.method, 16) + " " + printable(target) + "\" " + std::to_string(res.status) +
            " " + std::to_string(size) + " " + took);
    });
}

void Server::Impl::api_routes() {
    http.Post("/api/replays", [this](const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& read) { submit(req, res, read); });
    http.Get(R"(/api/replays/([^/]+))",
             [this](const httplib::Request& req, httplib::Response& res) { status(req, res); });
    http.Get(R"(/api/replays/([^/]+)/file)",
             [this](const httplib::Request& req, httplib::Response& res) { file(req, res); });
    http.Get("/api/hall", [this](const httplib::Request& req, httplib::Response& res) { table(req, res); });
    http.Get("/", [this](const httplib::Request& req, httplib::Response& res) { hall_page(req, res); });
    if (options.page != nullptr) {
        http.Get("/play",
                 [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/play/", 301); });
        http.Get(R"(/play/([A-Za-z0-9_.-]*))",
                 [this](const httplib::Request& req, httplib::Response& res) { page(req, res); });
    }
}

Server::Server(Store& store, const ServerOptions& options, std::function<void()> woken, Log log)
    : impl_(std::make_unique<Impl>(store, options, std::move(woken), std::move(log))) {
    impl_->routes();
}

Server::~Server() = default;

bool Server::bind(std::string& error) {
    const ServerOptions& o = impl_->options;
    const bool bound =
        o.port == 0 ? impl_->http.bind_to_any_port(o.host) > 0 : impl_->http.bind_to_port(o.host, o.port);
    if (!bound) {
        error = "cannot listen on " + o.host + ":" + std::to_string(o.port) +
                " (the address is in use, not this machine's, or the port needs privileges)";
        return false;
    }
    ::listen(impl_->http.socket(), SOMAXCONN);
    sockaddr_storage addr{};
    socklen_t size = sizeof addr;
    ::getsockname(impl_->http.socket(), reinterpret_cast<sockaddr*>(&addr), &size);
    port_ = ntohs(addr.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                             : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    return true;
}

void Server::run() {
    impl_->http.listen_after_bind();
}

void Server::stop() {
    impl_->http.stop();
}

}  // namespace hall
