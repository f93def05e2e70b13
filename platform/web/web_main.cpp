// The page's program: the whole session in the browser. The page starts it after the first
// click or key, with the page's URL options as command-line options; it runs session after
// session, each started by the page's button once the last one has ended.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/host_common.h"
#include "platform/host_options.h"
#include "platform/web/browser.h"
#include "platform/web/web_host.h"
#include "title/title.h"

namespace {

void title_entry() {
    title::reset_title();
    title::title_main();
}

void title_quit_routine() {
    title::title_quit();
}

const pc::ProgramInfo title_program{"title", &title_entry, &title_quit_routine};
const pc::ProgramInfo game_program{"game", &game::start_game, &game::quit_game};

host::WebHost* active_host = nullptr;

// The session's flow: the title; "P" there starts the game; the game ending any other way than
// by Esc starts it again at its entry. A key script drives the first program.
int run_session(host::WebHost& web, const pc::HostOptions& opts, bool skip_title) {
    pc::KeyScript script;
    std::string error;
    if (!opts.keys_file.empty() && !pc::load_key_script(opts.keys_file, script, error)) {
        std::fprintf(stderr, "snapfit: %s\n", error.c_str());
        return 2;
    }
    bool first = true;
    if (!skip_title) {
        const host::WebRunEnd end = web.run_program(title_program, std::move(script));
        first = false;
        if (end.user_quit || end.stopped || end.status != 0) return end.status;
    }
    for (;;) {
        const host::WebRunEnd end =
            web.run_program(game_program, first ? std::move(script) : pc::KeyScript{});
        first = false;
        if (end.user_quit || end.stopped || end.status != 0) return end.status;
    }
}

}  // namespace

extern "C" {
// For the page's tests and figures.
EMSCRIPTEN_KEEPALIVE double snapfit_pace_virtual_s() {
    return active_host != nullptr ? active_host->pace_virtual_s() : 0.0;
}
EMSCRIPTEN_KEEPALIVE double snapfit_pace_real_s() {
    return active_host != nullptr ? active_host->pace_real_s() : 0.0;
}
EMSCRIPTEN_KEEPALIVE double snapfit_pace_resyncs() {
    return active_host != nullptr ? static_cast<double>(active_host->resyncs()) : 0.0;
}
EMSCRIPTEN_KEEPALIVE void snapfit_hold_at(double ms) {
    if (active_host != nullptr) active_host->hold_at(ms);
}
EMSCRIPTEN_KEEPALIVE int snapfit_holding() {
    return active_host != nullptr && active_host->holding() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE double snapfit_virtual_ms() {
    return static_cast<double>(pc::machine().now_ms());
}
}

int main(int argc, char** argv) {
    std::vector<const char*> args;
    bool skip_title = false;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::string(argv[i]) == "--skip-title") {
            skip_title = true;
            continue;
        }
        args.push_back(argv[i]);
    }
    pc::HostOptions opts;
    const pc::ProgramInfo session{"snapfit", nullptr, nullptr};
    if (auto status = pc::read_host_options(static_cast<int>(args.size()), args.data(), session, opts)) {
        snapfit_session_ended(*status);
        return *status;
    }
    host::WebHost web(opts);
    active_host = &web;
    for (;;) {
        const int status = run_session(web, opts, skip_title);
        snapfit_session_ended(status);
        while (snapfit_new_session_wanted() == 0) emscripten_sleep(100);
    }
}
