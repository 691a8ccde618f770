/*
 * Creates the four fonts for a given dpi and scales lengths by the screen's dpi, read once and
 * then kept.
 */
#include "gdi_win.h"

namespace ui {

FontSet::FontSet(int dpi) {
    for (int i = 0; i < 4; ++i) {
        LOGFONTW lf{};
        // Negative means character height without internal leading; 144 dpi gives -17, as MulDiv
        // rounds 16.5 up.
        lf.lfHeight = -MulDiv(11, dpi, 96);
        lf.lfWeight = (i & 1) ? FW_BOLD : FW_NORMAL;
        lf.lfUnderline = (i & 2) ? TRUE : FALSE;
        lf.lfCharSet = DEFAULT_CHARSET;
        lstrcpynW(lf.lfFaceName, L"MS Sans Serif", LF_FACESIZE);
        fonts_[i] = GdiObject<HFONT>(CreateFontIndirectW(&lf));
    }
}

int ScreenDpi() {
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int value = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return value > 0 ? value : 96;
    }();
    return dpi;
}

int Scale(int pixels96) {
    return MulDiv(pixels96, ScreenDpi(), 96);
}

}  // namespace ui
