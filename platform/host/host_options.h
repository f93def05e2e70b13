#pragma once
// The options both programs take, which only change how the PC is presented, and the key
// script format that --keys reads and --record writes.
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/output_file.h"
#include "platform/machine.h"

namespace pc {

struct SnapRequest {
    uint64_t ms;
    std::string file;
};

struct HostOptions {
    bool headless = false;
    std::string keys_file;
    std::string record_file;
    std::optional<uint32_t> ticks;
    std::vector<SnapRequest> snaps;
    std::string wav_file;
    std::optional<uint64_t> until_ms;
    double speed = 1.0;
    int scale = 0;  // 0: fit the desktop
    bool fullscreen = false;
    bool no_pause = false;  // the window runs on without the focus
    // The window paces the start-up calibration to real time too (five seconds of black).
    bool real_start = false;
    // The session starts with the game (snapfit only).
    bool skip_title = false;
    bool help = false;
    bool version = false;
};

// The latest virtual time an option or a key script may name: in nanoseconds it still fits
// in 64 bits.
inline constexpr uint64_t max_time_ms = UINT64_MAX / 1000000;

// Parses argv[1..]; on a bad option returns false with a message in error.
bool parse_host_options(int argc, const char* const* argv, HostOptions& out, std::string& error);

// session: the launcher's text (--skip-title, and times that run on across the programs).
std::string host_usage(const std::string& program, bool session = false);

// The start tick count a headless run uses when neither --ticks nor the script sets one.
inline constexpr uint32_t headless_default_ticks = 1000000;

struct ScriptEvent {
    enum class Kind : uint8_t { key, joystick };
    uint64_t ms;
    Kind kind;
    KeyStroke key;
    JoystickState joystick;
};

struct KeyScript {
    std::optional<uint32_t> ticks;
    std::vector<ScriptEvent> events;  // in file order; times never go backwards
};

// Reads a key script. On a malformed line returns false with "line N: ..." in error.
bool parse_key_script(std::istream& in, KeyScript& out, std::string& error);
// Reads a key script from a regular file; anything else (a folder, a pipe, a device) is
// refused at once.
bool load_key_script(const std::string& path, KeyScript& out, std::string& error);

// Writes what a session admitted, in the same format, so that --keys replays it exactly.
class KeyRecorder {
  public:
    bool open(const std::string& path, uint32_t start_ticks, std::string& error);
    bool is_open() const { return out_ != nullptr; }
    void key(uint64_t ms, KeyStroke k);
    void joystick(uint64_t ms, const JoystickState& js);
    // False, with a message, if any line could not be written.
    bool close(std::string& error);
    ~KeyRecorder();

  private:
    void line(const std::string& text);
    OutputFile output_;
    std::FILE* out_ = nullptr;
    std::string path_;
    int error_number_ = 0;  // of the first failed write, 0 while none failed
};

// Closes the recorder at the end of a session: a failed write is said on stderr, and a
// session that would have ended with 0 then ends with 1.
int finish_recording(KeyRecorder& recorder, const char* program, int status);

// The script's joystick line for a state: "MS joy X Y B1 B2" (no stick: "MS joy none").
std::string joystick_line(uint64_t ms, const JoystickState& js);

}  // namespace pc
