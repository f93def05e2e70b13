// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The window and its picture: a 320x200 frame shown at 4:3 with sharp edges (nearest-neighbour
// to a whole-number prescale, then linear to the window), on a resizable window or full screen.
// Two paths: SDL's renderer where a GPU draws, and the host's own scaling into the window's
// surface where OpenGL would only rasterise in software (or is not there), which costs a
// fraction of the CPU and memory.
#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/core/caption.h"
#include "hosts/window/sharp_scaler.h"

namespace host {

// Where the picture goes in an output of w x h pixels: the largest 4:3 rectangle, trimmed to
// a whole multiple of 200 lines when that keeps most of the size.
SDL_Rect picture_rect(int w, int h);

// The window's starting size: the picture at `scale` times 200 lines, or (scale 0) the largest
// such size that fits the usable desktop.
SDL_Point window_size(int scale, const SDL_Rect& desktop);

// Where a window of that size opens: centred, or when it is larger than the usable desktop
// (a --scale too large for the screen), shrunk at 4:3 to fit it and placed inside it, so that
// its title bar stays in reach.
SDL_Rect window_place(SDL_Point size, const SDL_Rect& desktop);

enum class RendererPath { gpu, software };

// The path SNAPFIT_RENDERER asks for ("gpu" or "software"); nothing when unset or empty. A
// value that names neither is an error.
std::optional<RendererPath> requested_path(const char* value, std::string& error);

// Whether an OpenGL renderer string names a software rasteriser.
bool is_software_rasteriser(std::string_view gl_renderer);

class Presenter {
  public:
    Presenter() = default;
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Opens the window on the requested path, or the one this machine draws cheaply on.
    bool open(const char* title, int scale, bool fullscreen, std::optional<RendererPath> path,
              std::string& error);
    void set_title(const char* title);
    // A square RGBA picture of side pixels, for the taskbar and the window's frame.
    void set_icon(const uint8_t* rgba, int side);
    void toggle_fullscreen();
    bool fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }
    // Shows the frame now; `whole` after the window was exposed, resized or reset. Never waits
    // for the display's vertical blank.
    void present(const Frame& frame, bool whole = true);
    RendererPath path() const { return path_; }
    SDL_Window* window() const { return window_; }
    // The path and what draws it, for a report ("software", "gpu (opengl, ...)").
    const std::string& description() const { return description_; }
    // The display's frame period: the host presents at most once in each.
    uint64_t frame_period_ns() const { return frame_period_ns_; }

  private:
    bool open_gpu(std::string& error);
    bool ensure_prescale(int lines);
    void present_gpu(const Frame& frame);
    void present_software(const Frame& frame, bool whole);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* screen_ = nullptr;    // 320x200, the PC's pixels
    SDL_Texture* prescale_ = nullptr;  // a whole multiple of 320x200
    int prescale_factor_ = 0;
    bool targets_ = true;
    uint64_t frame_period_ns_ = 16666667;
    RendererPath path_ = RendererPath::software;
    std::string description_;
    // The software path.
    SharpScaler scaler_;
    SDL_Surface* surface_ = nullptr;  // the window's, as last seen
    SDL_Point surface_size_{};
    SDL_Rect picture_{};
    std::vector<uint32_t> converted_;  // for a surface that is not XRGB8888
};

}  // namespace host
