// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "entry/hall_submit.h"

#include <httplib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "files/regular_file.h"
#include "hosts/core/player_folder.h"
#include "launcher/replay_format.h"

namespace entry {

namespace {

using nlohmann::json;

// How long the hall's verdict is waited for: a hall with a long queue answers later, at the
// replay's own address.
constexpr auto patience = std::chrono::minutes(5);

// Returns the status it was given, so a failing path can print its reason and leave submit_replay
// with one return statement.
int say(int status, const std::string& message) {
    std::fprintf(stderr, "snapfit: %s\n", message.c_str());
    return status;
}

struct Url {
    std::string origin;  // scheme://host[:port]
    std::string path;    // the hall's own path on it, without a trailing /
};

bool parse_url(const std::string& text, Url& out) {
    for (const char* scheme : {"http://", "https://"}) {
        if (!text.starts_with(scheme)) continue;
        const size_t host = std::string(scheme).size();
        const size_t slash = text.find('/', host);
        out.origin = text.substr(0, slash);
        out.path = slash == std::string::npos ? "" : text.substr(slash);
        while (!out.path.empty() && out.path.back() == '/') out.path.pop_back();
        return out.origin.size() > host && out.path.find_first_of("?#") == std::string::npos;
    }
    return false;
}

// Empty when no folder can be worked out. submit_replay then names plain snapfit.conf in its
// message.
std::string config_file() {
    const std::string folder =
        host::xdg_folder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), ".config", "snapfit");
    return folder.empty() ? folder : folder + "/snapfit.conf";
}

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    // A blank string has to leave here, because find_first_not_of gives npos and substr would
    // throw on that start. Stripping \r as well lets files with CRLF line ends work.
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Each text is a phrase that fits in the brackets of submit_replay's messages.
std::string error_text(httplib::Error e) {
    switch (e) {
        case httplib::Error::Connection:
            return "nothing answers at that address";
        case httplib::Error::ConnectionTimeout:
            return "it did not answer in time";
        case httplib::Error::Read:
        case httplib::Error::Write:
            return "the connection broke";
        case httplib::Error::SSLConnection:
        case httplib::Error::SSLServerVerification:
        case httplib::Error::SSLLoadingCerts:
            return "its TLS certificate could not be checked";
        default:
            return httplib::to_string(e);
    }
}

// The reason of a refusal the hall answered with, or the answer itself.
std::string reason_of(const httplib::Response& res) {
    // With exceptions turned off, a body that is not JSON parses to a discarded value. That is no
    // object, so the status line is used instead.
    const json j = json::parse(res.body, nullptr, false);
    if (j.is_object() && j.contains("reason") && j["reason"].is_string())
        return j["reason"].get<std::string>();
    return "it answered " + std::to_string(res.status) + " " + res.reason;
}

void print_verdict(const json& r) {
    std::printf("verified by the hall:");
    const json results = r.value("results", json::object());
    for (const json& m : results.value("matches", json::array())) {
        std::string players;
        for (const json& p : m.value("players", json::array())) {
            // The first name gets a space before it and later ones a comma, giving for example "
            // ANN 1200, BOB (computer)" straight after the heading or the previous match's
            // semicolon.
            players += (players.empty() ? " " : ", ") + p.value("name", std::string());
            players += p.value("human", false) ? " " + std::to_string(p.value("score", 0))
                                               : std::string(" (computer)");
        }
        std::printf("%s; %s;", players.c_str(), m.value("result", std::string()).c_str());
    }
    std::printf(" level %d\n", r.value("level", 0));
    const json entries = r.value("entries", json::array());
    for (const json& e : entries)
        std::printf("  %s %d: place %lld at level %d, place %lld over all levels\n",
                    e.value("name", std::string()).c_str(), e.value("score", 0),
                    static_cast<long long>(e.value("level_place", 0)), e.value("level", 0),
                    static_cast<long long>(e.value("place", 0)));
    if (entries.empty()) std::printf("  no score of a person above 0, so nothing was ranked\n");
}

// Shows the wait on stderr. On a terminal one line is rewritten in place; elsewhere a line is
// printed only when the text before its last comma changes, so the running seconds do not fill a
// log.
class Progress {
  public:
    Progress() : live_(::isatty(STDERR_FILENO) == 1) {}
    ~Progress() { done(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    void show(const std::string& line) {
        if (live_) {
            // Padding to 70 columns wipes what is left of a longer line shown before.
            std::fprintf(stderr, "\r%-70s", line.c_str());
            shown_ = true;
        } else if (line.substr(0, line.rfind(',')) != last_) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        last_ = line.substr(0, line.rfind(','));
    }
    // Ends the rewritten line so that the next message starts on a fresh one. Clearing shown_
    // makes a second call, such as the destructor's, print nothing.
    void done() {
        if (shown_) std::fprintf(stderr, "\n");
        shown_ = false;
    }

  private:
    bool live_;
    bool shown_ = false;
    std::string last_;
};

}  // namespace

// The last "hall" line wins, even if its value is empty. Lines without "=" and other keys are
// skipped.
std::string configured_hall(std::istream& conf) {
    std::string line;
    std::string hall;
    while (std::getline(conf, line)) {
        line = trimmed(line.substr(0, line.find('#')));
        const size_t eq = line.find('=');
        if (eq != std::string::npos && trimmed(line.substr(0, eq)) == "hall")
            hall = trimmed(line.substr(eq + 1));
    }
    return hall;
}

// Everything that can end in status 2 is checked before the client is made, which is what lets
// that status mean nothing was sent. After the upload it polls the replay's address until a
// verdict, a failure or the end of patience.
int submit_replay(const std::string& file, const std::string& given_hall) {
    std::string hall = given_hall;
    if (hall.empty()) {
        const std::string conf = config_file();
        std::ifstream in(conf);
        if (in) hall = configured_hall(in);
        if (hall.empty())
            return say(2, "--submit needs a hall: --hall URL, or \"hall = URL\" in " +
                              (conf.empty() ? std::string("snapfit.conf") : conf));
    }
    Url url;
    if (!parse_url(hall, url))
        return say(2, "the hall's address is a URL such as http://127.0.0.1:8090, not \"" + hall + "\"");
    std::string body;
    int error_number = 0;
    if (!files::read_regular(file, body, error_number, launcher::max_replay_bytes)) {
        // EFBIG is how the reader reports a file over the limit passed to it.
        if (error_number == EFBIG) return say(2, file + " is larger than any replay (at most 1 MiB)");
        return say(2, "cannot read the replay " + file + ": " + files::open_error_text(error_number));
    }

    httplib::Client client(url.origin);
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    client.set_write_timeout(30);
    httplib::Result sent = client.Post(url.path + "/api/replays", body, "text/plain; charset=utf-8");
    // A false result means no HTTP response came at all, so there is no status to look at yet.
    if (!sent) return say(3, "cannot reach the hall at " + hall + " (" + error_text(sent.error()) + ")");
    // 429 must be tested before the general 4xx case, which would otherwise report it as a refusal
    // of the replay.
    if (sent->status == 429)
        return say(1, "the hall takes no more uploads from this address for now: " + reason_of(*sent));
    if (sent->status >= 400 && sent->status < 500) return say(1, "refused by the hall: " + reason_of(*sent));
    if (sent->status != 200 && sent->status != 202)
        return say(3, "the hall at " + hall + " did not take the replay: " + reason_of(*sent));
    json r = json::parse(sent->body, nullptr, false);
    // The id becomes part of the address polled below, so only an integer is accepted.
    if (!r.is_object() || !r.contains("id") || !r["id"].is_number_integer())
        return say(3, hall + " did not answer as a hall does");
    const std::string id = std::to_string(r["id"].get<int64_t>());
    const std::string where = url.path + "/api/replays/" + id;

    Progress progress;
    const auto start = std::chrono::steady_clock::now();
    // The upload's own answer is examined first, so a replay already verified or refused needs no
    // further request.
    for (auto wait = std::chrono::milliseconds(100);;) {
        const std::string status = r.value("status", std::string());
        // Any other status, or a missing one, counts as still pending.
        if (status == "verified" || status == "refused") break;
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited > patience) {
            // The progress line is closed before say prints, as the destructor would run only
            // after the message.
            progress.done();
            return say(3, "the hall has not verified replay " + id + " yet; its verdict will be at " +
                              url.origin + where);
        }
        progress.show("snapfit: the hall has the replay (" + id + ") and plays it: " + status + ", " +
                      std::to_string(std::chrono::duration_cast<std::chrono::seconds>(waited).count()) +
                      " s");
        std::this_thread::sleep_for(wait);
        // The pauses run 100, 200, 400, 800, 1600 and then 2000 ms, so a quick verdict shows soon
        // and a slow one costs few requests.
        wait = std::min(wait * 2, std::chrono::milliseconds(2000));
        httplib::Result asked = client.Get(where);
        if (!asked) {
            progress.done();
            return say(3, "lost the hall at " + hall + " while it verified replay " + id + " (" +
                              error_text(asked.error()) + "); its verdict will be at " + url.origin + where);
        }
        r = json::parse(asked->body, nullptr, false);
        if (asked->status != 200 || !r.is_object()) {
            progress.done();
            return say(3, "the hall did not say how replay " + id + " stands: " + reason_of(*asked));
        }
    }
    progress.done();
    if (r.value("status", std::string()) == "refused") {
        // A verdict goes to stdout, even a refusal; failures to get one go to stderr through say.
        std::printf("refused by the hall: %s\n", r.value("reason", std::string()).c_str());
        return 1;
    }
    print_verdict(r);
    return 0;
}

}  // namespace entry
