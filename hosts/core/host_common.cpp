// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/host_common.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>
#include <thread>

#include "hosts/core/version.h"

namespace host {

// The whole line is parsed before anything is acted on, so a bad option beside --help still ends
// with status 2. Help and version come before the host check, so --help with an option this host
// refuses still prints the usage and returns 0.
std::optional<int> read_host_options(int argc, const char* const* argv, const char* program, bool session,
                                     HostOptions& opts, bool page) {
    std::string error;
    if (!parse_host_options(argc, argv, opts, error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return 2;
    }
    if (opts.help) {
        std::fputs(host_usage(program, session).c_str(), stdout);
        return 0;
    }
    if (opts.version) {
        std::printf("%s (Snapfit) %s\n", program, snapfit_version());
        return 0;
    }
    // The page wins over --headless, which parsing accepts everywhere but which has no meaning
    // there.
    const HostKind host = page ? HostKind::page : opts.headless ? HostKind::headless : HostKind::window;
    if (!check_host_options(opts, host, session || page, error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return 2;
    }
    return std::nullopt;
}

uint32_t ticks_of_day() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // The sum is widened to 64 bits because the product with the timer's rate outgrows 32 bits
    // within the first hour of the day.
    const uint64_t seconds = static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec;
    return static_cast<uint32_t>(seconds * pc::pit_hz / pc::pit_counts_per_tick);
}

namespace {
volatile std::sig_atomic_t close_signal = 0;

// The flag outlives the machine: fresh_machine resets the machine and then asks it again to close
// if the flag is set. Nothing clears it, so one signal ends the whole session.
extern "C" void on_close_signal(int) {
    close_signal = 1;
    pc::machine().request_close();
}
}  // namespace

void install_close_signals() {
    struct sigaction sa {};
    sa.sa_handler = on_close_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool close_signal_received() {
    return close_signal != 0;
}

pc::Machine& fresh_machine(double speed, uint32_t session_ticks, uint64_t session_ns) {
    pc::reset_machine();
    pc::Machine& m = pc::machine();
    m.set_speed(speed);
    m.set_start_ticks(session_ticks + static_cast<uint32_t>(pc::bios_tick_index(session_ns)));
    if (close_signal_received()) m.request_close();
    return m;
}

int run_program(pc::Machine& m, const ProgramInfo& info, const char* host_name) {
    // Set before the entry runs, since a close may already be pending from fresh_machine.
    m.set_quit_routine(info.quit);
    try {
        info.entry();
        return 0;
    } catch (const pc::ProgramExit& e) {
        // A program's normal way out, caught ahead of the general handler so that its status is
        // passed on and not reported as an error.
        return e.status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: internal error: %s\n", host_name, e.what());
        return internal_error_status;
    }
}

void wait_out_lock_try() {
    std::this_thread::sleep_for(std::chrono::nanoseconds(pc::lock_retry_ns));
}

bool ended_by_user(const pc::Machine& m) {
    return m.quit_by_user() || m.close_requested() || close_signal_received();
}

}  // namespace host
