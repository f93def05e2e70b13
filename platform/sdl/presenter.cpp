/*
 * Opens the window and draws 320x200 frames into it with square-edged pixels at a 4:3 shape.
 * present() uploads a frame to a small texture, enlarges it by a whole number into a render
 * target, then scales that to the rectangle from picture_rect(). Without a usable render target it
 * scales the small texture straight to the window. open() must have succeeded before the other
 * window calls are made.
 */
#include "platform/sdl/presenter.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {
// A picture trimmed to whole multiples of 200 lines must keep this share of the height.
constexpr double whole_lines_share = 0.85;
// Bounds the prescale texture at 2560x1600, however large the output is.
constexpr int max_prescale = 8;
}  // namespace

SDL_Rect picture_rect(int w, int h) {
    int ph = std::min(h, w * 3 / 4);
    if (ph >= 200) {
        // For 1920x1080, ph is 1080 and whole is 1000, above 85% (918), so the picture is
        // 1333x1000 at (293, 40). For 1024x768, whole is 600, below 652.8, so all 768 lines are
        // used.
        const int whole = ph / 200 * 200;
        if (whole >= whole_lines_share * ph) ph = whole;
    }
    ph = std::max(ph, 1);
    const int pw = std::max(1, static_cast<int>(std::lround(ph * 4.0 / 3.0)));
    return SDL_Rect{(w - pw) / 2, (h - ph) / 2, pw, ph};
}

SDL_Point window_size(int scale, const SDL_Rect& desktop) {
    int n = scale;
    if (n <= 0) {
        // Leave room for the desktop's panels and the window's frame.
        n = 1;
        while (200 * (n + 1) <= desktop.h * 9 / 10 && (n + 1) * 800 / 3 <= desktop.w * 9 / 10) ++n;
    }
    // The width is rounded to the nearest pixel. A usable desktop of 1920x1080 allows 972 lines,
    // so scale 0 ends at n = 4 and a size of 1067x800. A desktop too small for n = 1 still gets
    // 267x200.
    return SDL_Point{(n * 800 + 1) / 3, 200 * n};
}

Presenter::~Presenter() {
    // Destroying a renderer frees its textures too, so the textures go first and the window last.
    // The null checks cover an open() that failed part of the way.
    if (prescale_ != nullptr) SDL_DestroyTexture(prescale_);
    if (screen_ != nullptr) SDL_DestroyTexture(screen_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool Presenter::open(const char* title, int scale, bool fullscreen, std::string& error) {
    SDL_Rect desktop{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &desktop);
    const SDL_Point size = window_size(scale, desktop);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    if (window_ == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    // No vsync: presenting must never hold back the program's clock.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) targets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    if (screen_ == nullptr) {
        error = std::string("cannot make the screen texture: ") + SDL_GetError();
        return false;
    }
    SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
    SDL_DisplayMode mode{};
    // A rate of 0 means SDL does not know it; the default period then stands. 60 Hz gives 16666666
    // ns.
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 &&
        mode.refresh_rate > 0)
        frame_period_ns_ = 1000000000ull / static_cast<uint64_t>(mode.refresh_rate);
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

bool Presenter::ensure_prescale(int lines) {
    // Rounded up, so that below the cap the linear step only ever shrinks. 768 lines give factor
    // 4, a 1280x800 texture, which is made again only when the factor changes or the last attempt
    // failed.
    const int factor = std::clamp((lines + 199) / 200, 1, max_prescale);
    if (factor == prescale_factor_ && prescale_ != nullptr) return true;
    if (prescale_ != nullptr) SDL_DestroyTexture(prescale_);
    prescale_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, 320 * factor,
                                  200 * factor);
    prescale_factor_ = factor;
    if (prescale_ == nullptr) return false;
    SDL_SetTextureScaleMode(prescale_, SDL_ScaleModeLinear);
    return true;
}

void Presenter::present(const Frame& frame) {
    SDL_UpdateTexture(screen_, nullptr, frame.data(), 320 * 3);
    int w = 0, h = 0;
    // Real pixels, which can outnumber window units on a high-DPI display.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const SDL_Rect dst = picture_rect(w, h);
    SDL_Texture* shown = screen_;
    if (targets_ && ensure_prescale(dst.h) && SDL_SetRenderTarget(renderer_, prescale_) == 0) {
        SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
        // Drawing must go back to the window here, or the clear and the final copy would land in
        // the prescale texture.
        SDL_SetRenderTarget(renderer_, nullptr);
        shown = prescale_;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Blackens the bars around the picture as well; the back buffer's old contents cannot be
    // relied on after a present.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, shown, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

}  // namespace host
