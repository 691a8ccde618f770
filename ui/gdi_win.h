// Tiny owners for GDI handles and the program's fonts.
#pragma once

#include <windows.h>

#include <array>

namespace ui {

// Owns one GDI object (font, brush, pen, bitmap) and deletes it once.
template <class H>
class GdiObject {
  public:
    explicit GdiObject(H handle = nullptr) : handle_(handle) {}
    ~GdiObject() { Reset(); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    GdiObject(GdiObject&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = other.handle_;
            other.handle_ = nullptr;
        }
        return *this;
    }
    H Get() const { return handle_; }
    void Reset() {
        if (handle_)
            DeleteObject(handle_);
        handle_ = nullptr;
    }

  private:
    H handle_;
};

// Selects an object into a DC for one scope.
class Selected {
  public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~Selected() { SelectObject(dc_, old_); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

  private:
    HDC dc_;
    HGDIOBJ old_;
};

// The four faces of "MS Sans Serif" 11 px the windows use, scaled by dpi / 96.
class FontSet {
  public:
    explicit FontSet(int dpi);
    HFONT Get(bool bold, bool underline) const { return fonts_[(bold ? 1 : 0) + (underline ? 2 : 0)].Get(); }

  private:
    std::array<GdiObject<HFONT>, 4> fonts_;
};

// The screen's dots per inch; the program is DPI-aware, so this is the real value.
int ScreenDpi();
// A length in 96-dpi pixels scaled to the screen.
int Scale(int pixels96);

}  // namespace ui
