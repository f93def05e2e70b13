#pragma once
// The window and its picture: a 320x200 frame shown at 4:3 with sharp edges (nearest-neighbour
// to a whole-number prescale, then linear to the window), on a resizable window or full screen.
#include <SDL.h>

#include <string>

#include "platform/sdl/caption.h"

namespace host {

// Where the picture goes in an output of w x h pixels: the largest 4:3 rectangle, trimmed to
// a whole multiple of 200 lines when that keeps most of the size.
SDL_Rect picture_rect(int w, int h);

// The window's starting size: the picture at `scale` times 200 lines, or (scale 0) the largest
// such size that fits the usable desktop.
SDL_Point window_size(int scale, const SDL_Rect& desktop);

class Presenter {
  public:
    Presenter() = default;
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    bool open(const char* title, int scale, bool fullscreen, std::string& error);
    void set_title(const char* title);
    // A square RGBA picture of side pixels, for the taskbar and the window's frame.
    void set_icon(const uint8_t* rgba, int side);
    void toggle_fullscreen();
    // Shows the frame now. Never waits for the display's vertical blank.
    void present(const Frame& frame);
    // The display's frame period: the host presents at most once in each.
    uint64_t frame_period_ns() const { return frame_period_ns_; }

  private:
    bool ensure_prescale(int lines);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* screen_ = nullptr;    // 320x200, the PC's pixels
    SDL_Texture* prescale_ = nullptr;  // a whole multiple of 320x200
    int prescale_factor_ = 0;
    bool targets_ = true;
    uint64_t frame_period_ns_ = 16666667;
};

}  // namespace host
