#pragma once
// The hooks by which the window host gets control on the program's thread: at every keyboard
// read and at the deadlines it sets. There it paces, pumps the window's events, admits keys and
// presents the screen when it has changed.
#include <cstdint>
#include <optional>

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
    WindowHost(const pc::ProgramInfo& info, const pc::HostOptions& opts, pc::KeyScript script,
               Presenter& presenter, AudioOutput& audio);

    bool open_recorder(uint32_t ticks, std::string& error);
    // Closes the recording; a failed write is said and turns a status of 0 into 1.
    int finish(int status) { return pc::finish_recording(recorder_, info_.name, status); }
    void start(pc::Machine& m);
    void keyboard_read(pc::Machine& m) override;
    void deadline_reached(pc::Machine& m) override;
    // The pace figures, for a report on stderr.
    void report_pace(const pc::Machine& m) const;

  private:
    void look_in(pc::Machine& m);
    void pump(pc::Machine& m);
    void present_if_changed(const pc::Machine& m);
    void set_next_deadline(pc::Machine& m) const;

    const pc::ProgramInfo& info_;
    const pc::HostOptions& opts_;
    pc::ScriptPlayer script_;
    pc::KeyRecorder recorder_;
    Presenter& presenter_;
    AudioOutput& audio_;
    SteadyClock clock_;
    Throttle throttle_;
    Keyboard keyboard_;
    Gamepad gamepad_;
    pc::JoystickState pad_state_;
    std::optional<uint64_t> last_read_ms_;
    uint64_t presented_generation_ = 0;
    uint64_t last_present_ns_ = 0;
    uint64_t last_pump_ns_ = 0;
    bool dirty_ = true;
    bool shown_graphics_ = false;
};

}  // namespace host
