// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/window/presenter.h"

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {
// A picture trimmed to whole multiples of 200 lines must keep this share of the height.
constexpr double whole_lines_share = 0.85;

// Whether the machine has a GPU device node at all: without one, OpenGL can only rasterise in
// software, and asking it would load its libraries for nothing.
bool has_gpu_device() {
    DIR* d = ::opendir("/dev/dri");
    // No such directory counts as no GPU.
    if (d == nullptr) return false;
    bool found = false;
    while (const dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, "renderD", 7) == 0 || std::strncmp(e->d_name, "card", 4) == 0)
            found = true;
    }
    ::closedir(d);
    return found;
}

// Unset, empty and "0" all count as off; any other text, even "false", counts as on.
bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

constexpr unsigned gl_renderer = 0x1F01;  // glGetString's GL_RENDERER
}  // namespace

// An empty result has two meanings: no value leaves error alone, an unknown one fills it. The
// caller has to look at error to tell them apart.
std::optional<RendererPath> requested_path(const char* value, std::string& error) {
    if (value == nullptr || *value == '\0') return std::nullopt;
    if (std::strcmp(value, "gpu") == 0) return RendererPath::gpu;
    if (std::strcmp(value, "software") == 0) return RendererPath::software;
    error = std::string("SNAPFIT_RENDERER is 'gpu' or 'software', not '") + value + "'";
    return std::nullopt;
}

bool is_software_rasteriser(std::string_view gl_renderer_name) {
    // Looks for the name anywhere in the string, with case counting, since drivers add versions
    // and other details around it.
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR"})
        if (gl_renderer_name.find(name) != std::string_view::npos) return true;
    return false;
}

SDL_Rect picture_rect(int w, int h) {
    // The tallest 4:3 picture is bound by the height or by three quarters of the width, whichever
    // is less.
    int ph = std::min(h, w * 3 / 4);
    if (ph >= 200) {
        // At 1920x1080, 1080 lines trim to 1000, above the 918 that must be kept, so the picture
        // is 1333x1000. At 1280x720, 600 would fall below 612, so all 720 lines stay.
        const int whole = ph / 200 * 200;
        if (whole >= whole_lines_share * ph) ph = whole;
    }
    // An output with no size still gives a 1x1 picture, never an empty or negative one.
    ph = std::max(ph, 1);
    const int pw = std::max(1, static_cast<int>(std::lround(ph * 4.0 / 3.0)));
    return SDL_Rect{(w - pw) / 2, (h - ph) / 2, pw, ph};
}

SDL_Point window_size(int scale, const SDL_Rect& desktop) {
    int n = scale;
    // On a 1920x1040 desktop the limits are 1728 and 936, so n stops at 4 (800 lines) and the
    // window is 1067x800. A positive scale is taken as it is, even when too large; window_place
    // deals with that.
    if (n <= 0) {
        // Leave room for the desktop's panels and the window's frame.
        n = 1;
        while (200 * (n + 1) <= desktop.h * 9 / 10 && (n + 1) * 800 / 3 <= desktop.w * 9 / 10) ++n;
    }
    return SDL_Point{(n * 800 + 1) / 3, 200 * n};
}

SDL_Rect window_place(SDL_Point size, const SDL_Rect& desktop) {
    if (size.x <= desktop.w && size.y <= desktop.h)
        return SDL_Rect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y};
    // A 2667x2000 window on a 1920x1040 desktop becomes 1387x1040.
    const int h = std::max(1, std::min(desktop.h, desktop.w * 3 / 4));
    const int w = std::max(1, std::min(desktop.w, (h * 4 + 1) / 3));
    // The usable area may start below or beside a panel, so its own origin is added.
    return SDL_Rect{desktop.x + (desktop.w - w) / 2, desktop.y + (desktop.h - h) / 2, w, h};
}

// Textures go before the renderer that made them, and the renderer before its window. The window's
// surface belongs to SDL and is not freed here.
Presenter::~Presenter() {
    if (prescale_ != nullptr) SDL_DestroyTexture(prescale_);
    if (screen_ != nullptr) SDL_DestroyTexture(screen_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool Presenter::open(const char* title, int scale, bool fullscreen, std::optional<RendererPath> path,
                     std::string& error) {
    // Stands when SDL cannot tell the usable bounds, as the result of the call is not checked.
    SDL_Rect desktop{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &desktop);
    const SDL_Rect place = window_place(window_size(scale, desktop), desktop);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title, place.x, place.y, place.w, place.h, flags);
    if (window_ == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    SDL_DisplayMode mode{};
    // A display index of -1 falls back to display 0. Without a known refresh rate the default
    // period, about 60 Hz, stays.
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 &&
        mode.refresh_rate > 0)
        frame_period_ns_ = 1000000000ull / static_cast<uint64_t>(mode.refresh_rate);

    // Without a GPU device, or with Mesa told to draw in software, the host's own path.
    if (!path && (!has_gpu_device() || env_set("LIBGL_ALWAYS_SOFTWARE"))) path = RendererPath::software;
    // A path still empty also differs from software, so the GPU is tried when nothing was asked
    // for.
    if (path != RendererPath::software) {
        std::string gpu_error;
        if (open_gpu(gpu_error)) {
            path_ = RendererPath::gpu;
            // Asked for, or drawn by a real GPU: kept.
            if (path == RendererPath::gpu || !is_software_rasteriser(description_)) return true;
        } else if (path == RendererPath::gpu) {
            // A GPU path that was asked for fails outright; only the automatic choice goes on to
            // software.
            error = gpu_error;
            return false;
        }
        // The renderer draws in software through OpenGL: the host's own path is far cheaper.
        if (screen_ != nullptr) SDL_DestroyTexture(screen_);
        // SDL does not allow a renderer and a window surface on the same window, so the renderer
        // goes before the surface is asked for. The pointers are cleared to keep the destructor
        // from destroying them again.
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        screen_ = nullptr;
        renderer_ = nullptr;
    }
    path_ = RendererPath::software;
    description_ = "software";
    // SDL's window surface straight to the display, not through a renderer of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window_) == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    return true;
}

// Fills description_, by which open() judges whether a real GPU draws. A failure can leave
// renderer_ set, for open() or the destructor to destroy.
bool Presenter::open_gpu(std::string& error) {
    // No vsync: presenting must never hold back the program's clock.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) targets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    description_ = std::string("gpu (") + (info.name != nullptr ? info.name : "?");
    if (info.name != nullptr && std::strcmp(info.name, "software") == 0) {
        // These words are among those is_software_rasteriser looks for, so open() drops this
        // renderer unless the GPU path was asked for.
        description_ += ": Software Rasterizer";  // SDL's own, which the host's path beats
    } else if (info.name != nullptr && std::strncmp(info.name, "opengl", 6) == 0) {
        // The renderer's context is current: what draws it.
        using GetString = const unsigned char* (*)(unsigned);
        // Looked up at run time, so the program need not link OpenGL. If the lookup or the call
        // gives null, the description keeps just SDL's renderer name.
        auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = get_string != nullptr ? get_string(gl_renderer) : nullptr;
        if (name != nullptr) description_ += std::string(", ") + reinterpret_cast<const char*>(name);
    }
    description_ += ")";
    screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    if (screen_ == nullptr) {
        error = std::string("cannot make the screen texture: ") + SDL_GetError();
        return false;
    }
    SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
    return true;
}

void Presenter::set_title(const char* title) {
    SDL_SetWindowTitle(window_, title);
}

void Presenter::set_icon(const uint8_t* rgba, int side) {
    // SDL copies the pixels; the surface only borrows them for the call.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), side, side, 32,
                                                           side * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void Presenter::toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Keeps the texture while the factor stays the same, so a resize makes a new one only when the
// factor changes. After a failure prescale_ is null, and the next frame tries again.
bool Presenter::ensure_prescale(int lines) {
    const int factor = prescale_factor(lines);
    if (factor == prescale_factor_ && prescale_ != nullptr) return true;
    if (prescale_ != nullptr) SDL_DestroyTexture(prescale_);
    prescale_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, 320 * factor,
                                  200 * factor);
    prescale_factor_ = factor;
    if (prescale_ == nullptr) return false;
    // Linear from here to the window: the pixels are already enlarged, so only a thin line between
    // them is blended.
    SDL_SetTextureScaleMode(prescale_, SDL_ScaleModeLinear);
    return true;
}

void Presenter::present(const Frame& frame, bool whole) {
    if (path_ == RendererPath::gpu)
        present_gpu(frame);
    else
        present_software(frame, whole);
}

void Presenter::present_gpu(const Frame& frame) {
    SDL_UpdateTexture(screen_, nullptr, frame.data(), 320 * 3);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const SDL_Rect dst = picture_rect(w, h);
    SDL_Texture* shown = screen_;
    // If any of these fails, the 320x200 texture goes to the window directly, in nearest-neighbour
    // scaling.
    if (targets_ && ensure_prescale(dst.h) && SDL_SetRenderTarget(renderer_, prescale_) == 0) {
        SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
        // Back to the window, or the clear and the copy below would go into the prescale texture.
        SDL_SetRenderTarget(renderer_, nullptr);
        shown = prescale_;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // The whole output is redrawn each time, since its contents are not kept after a present; this
    // also blackens the borders.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, shown, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

void Presenter::present_software(const Frame& frame, bool whole) {
    // A resize or a fullscreen switch gives the window a new surface.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (s == nullptr) return;
    // The size is compared as well, because a new surface may come at the old one's address.
    if (s != surface_ || s->w != surface_size_.x || s->h != surface_size_.y) {
        surface_ = s;
        surface_size_ = SDL_Point{s->w, s->h};
        picture_ = picture_rect(s->w, s->h);
        scaler_.set_size(picture_.w, picture_.h);
        // The new surface holds nothing of the picture yet, so the borders and all rows must be
        // drawn.
        whole = true;
    }
    // Both formats keep red, green and blue in the same bits of a 32-bit pixel, so the scaler can
    // write straight into the surface.
    const bool direct =
        s->format->format == SDL_PIXELFORMAT_XRGB8888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    // This wipes the picture along with the borders, so the scaler gets the same flag below.
    if (whole) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    uint32_t* picture = nullptr;
    size_t pitch = 0;
    if (direct) {
        // Rows are stepped in bytes, as the surface's pitch is, and picture_.x is then added in
        // pixels.
        picture =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                        static_cast<size_t>(picture_.y) * static_cast<size_t>(s->pitch)) +
            picture_.x;
        pitch = static_cast<size_t>(s->pitch) / 4;
    } else {
        // The size changes only with the picture, so rows from earlier frames stay here between
        // calls.
        converted_.resize(static_cast<size_t>(picture_.w) * static_cast<size_t>(picture_.h));
        picture = converted_.data();
        pitch = static_cast<size_t>(picture_.w);
    }
    const auto written = scaler_.scale(frame, whole, picture, pitch);
    std::vector<SDL_Rect> rects;
    // Each pair is a run of rows counted from the picture's top, with last left out: 10 and 14
    // with the picture at y 40 give a rectangle at y 50, 4 high.
    for (const auto& [first, last] : written) {
        if (!direct) {
            const int bpp = s->format->BytesPerPixel;
            uint8_t* dst = static_cast<uint8_t*>(s->pixels) +
                           static_cast<size_t>(picture_.y + first) * static_cast<size_t>(s->pitch) +
                           static_cast<size_t>(picture_.x) * static_cast<size_t>(bpp);
            SDL_ConvertPixels(picture_.w, last - first, SDL_PIXELFORMAT_XRGB8888,
                              &converted_[static_cast<size_t>(first) * pitch], static_cast<int>(pitch * 4),
                              s->format->format, dst, s->pitch);
        }
        rects.push_back(SDL_Rect{picture_.x, picture_.y + first, picture_.w, last - first});
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    // The rectangles cover only the picture, so a whole redraw sends the full surface, borders
    // included. With no rows written, nothing is sent.
    if (whole)
        SDL_UpdateWindowSurface(window_);
    else if (!rects.empty())
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

}  // namespace host
