// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/key_recorder.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "hosts/core/key_script.h"
#include "hosts/core/keyboard_layout.h"

namespace host {

// Writes what a session admits as key-script lines to two places: a file once open() has
// succeeded, and a list in memory while a program log runs. Each event is worded once for each,
// since the file takes the caller's milliseconds and the log takes the logged machine's own clock.
// A failed write does not stop the session; the first error is kept until close() reports it.
bool KeyRecorder::open(const std::string& path, uint32_t start_ticks, std::string& error) {
    std::string ignored;
    // A recording still open is finished first, and its outcome is dropped because error speaks
    // for the new file.
    close(ignored);
    // Written in place as it goes: a session cut short keeps what it typed.
    if (!output_.open(path, OutputFile::Kind::in_place, /*seekable=*/false, error)) return false;
    out_ = output_.file();
    path_ = path;
    error_number_ = 0;
    line("# recorded session: replay with --keys\nticks " + std::to_string(start_ticks));
    return true;
}

// Each line goes out at once, so that a session cut short keeps what it typed.
void KeyRecorder::line(const std::string& text) {
    if (out_ == nullptr) return;
    errno = 0;
    // With errno cleared above, a failure that sets none is stored as EIO; a stored 0 would read
    // as success.
    if ((std::fprintf(out_, "%s\n", text.c_str()) < 0 || std::fflush(out_) != 0) && error_number_ == 0)
        error_number_ = errno != 0 ? errno : EIO;
}

void KeyRecorder::key(uint64_t ms, pc::KeyStroke k) {
    const std::string token = token_for_stroke(k);
    if (logged_ != nullptr) log_.push_back(std::to_string(logged_->now_ms()) + " " + token);
    line(std::to_string(ms) + " " + token);
}

void KeyRecorder::joystick(uint64_t ms, const pc::JoystickState& js) {
    if (logged_ != nullptr) log_.push_back(joystick_line(logged_->now_ms(), js));
    line(joystick_line(ms, js));
}

void KeyRecorder::quit(uint64_t ms) {
    line(std::to_string(ms) + " quit");
    if (logged_ != nullptr) log_.push_back(std::to_string(logged_->now_ms()) + " quit");
}

void KeyRecorder::start_program_log(const pc::Machine& m) {
    // Only the pointer is kept, so the machine must live until take_program_log() lets go of it.
    logged_ = &m;
    log_.clear();
    log_.push_back("ticks " + std::to_string(m.start_ticks()));
}

std::vector<std::string> KeyRecorder::take_program_log() {
    logged_ = nullptr;
    return std::exchange(log_, {});
}

bool KeyRecorder::close(std::string& error) {
    if (out_ == nullptr) return true;
    // Cleared first, so that a second close, such as the destructor's after finish_recording(),
    // returns true without finishing the file again.
    out_ = nullptr;
    if (error_number_ != 0) output_.fail(error_number_);
    return output_.finish(error);
}

KeyRecorder::~KeyRecorder() {
    std::string ignored;
    close(ignored);
}

int finish_recording(KeyRecorder& recorder, const char* program, int status) {
    std::string error;
    if (recorder.close(error)) return status;
    std::fprintf(stderr, "%s: --record: %s\n", program, error.c_str());
    return status == 0 ? 1 : status;
}

}  // namespace host
