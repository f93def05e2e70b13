#pragma once
// The hooks by which the window host gets control on the program's thread: at every keyboard
// read and at the deadlines it sets. There it paces, pumps the window's events, admits keys and
// presents the screen when it has changed. One WindowHost serves a whole session: the keyboard,
// the gamepad and the pacing carry on from one program to the next, in session time.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/host_options.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/script_player.h"
#include "platform/sdl/audio_output.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/keyboard.h"
#include "platform/sdl/presenter.h"
#include "platform/throttle.h"

namespace host {

class WindowHost : public pc::HostHooks {
  public:
    WindowHost(const pc::HostOptions& opts, pc::KeyScript script, Presenter& presenter, AudioOutput& audio);

    bool open_recorder(uint32_t ticks, std::string& error);
    // A program starts on a fresh machine at this session time.
    void start(pc::Machine& m, const pc::ProgramInfo& info, uint64_t offset_ns);
    // The program has ended: its paced time counts toward the report.
    void stop(const pc::Machine& m);
    // Closes the recording; a failed write is said and turns a status of 0 into 1.
    int finish(int status, const char* name) { return pc::finish_recording(recorder_, name, status); }
    void keyboard_read(pc::Machine& m) override;
    void deadline_reached(pc::Machine& m) override;
    bool stopped_by_until() const { return stopped_by_until_; }
    // The pace figures, for a report on stderr.
    void report_pace(const char* name) const;

  private:
    uint64_t session_ns(const pc::Machine& m) const { return offset_ns_ + m.now_ns(); }
    // The start-up calibration is over: from here on virtual time keeps to real time.
    void end_start_up(const pc::Machine& m);
    void look_in(pc::Machine& m);
    void pump(pc::Machine& m);
    void present_if_changed(const pc::Machine& m);
    void set_next_deadline(pc::Machine& m) const;
    void close_paced_span(const pc::Machine& m);

    const pc::HostOptions& opts_;
    const pc::ProgramInfo* info_ = nullptr;
    pc::ScriptPlayer script_;
    pc::KeyRecorder recorder_;
    Presenter& presenter_;
    AudioOutput& audio_;
    SteadyClock clock_;
    Throttle throttle_;
    Keyboard keyboard_;
    Gamepad gamepad_;
    pc::JoystickState pad_state_;
    uint64_t offset_ns_ = 0;
    // Session milliseconds of the last keyboard read, across programs.
    std::optional<uint64_t> last_read_ms_;
    uint64_t presented_generation_ = 0;
    uint64_t last_present_ns_ = 0;
    uint64_t last_pump_ns_ = 0;
    bool dirty_ = true;
    bool shown_graphics_ = false;
    // From a program's start to its first keyboard read or graphics mode: the calibration,
    // which runs as fast as it can unless --real-start.
    bool starting_ = false;
    bool stopped_by_until_ = false;
    // The pace report: virtual and real time of the spans paced to real time.
    std::optional<uint64_t> paced_since_ns_;
    uint64_t paced_virtual_ns_ = 0;
    uint64_t paced_real_ns_ = 0;
    uint64_t resyncs_ = 0;
};

}  // namespace host
