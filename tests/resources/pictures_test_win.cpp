// The icon and the logo as Windows loads them from the executable.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "module_resource.h"
#include "resource.h"

namespace {

struct GdiObjectDeleter {
    void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using BitmapOwner = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

// LoadImageW is called without LR_SHARED below, so the icon belongs to the caller and has to be
// destroyed.
struct IconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using IconOwner = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

struct DcDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
using DcOwner = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;

// A bitmap selected into a memory DC for reading, put back out when done.
class SelectedBitmap {
  public:
    // dc_ is declared before previous_, so the DC exists when SelectObject runs. Swapping the two
    // members would select into a DC not yet made.
    explicit SelectedBitmap(HBITMAP bitmap)
        : dc_(CreateCompatibleDC(nullptr)), previous_(SelectObject(dc_.get(), bitmap)) {}
    // The body runs before dc_ is destroyed, so the bitmap leaves the DC first. Declare this
    // object after the bitmap's owner, as the tests do: it then goes first, and DeleteObject is
    // not called on a bitmap still selected.
    ~SelectedBitmap() { SelectObject(dc_.get(), previous_); }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
    HDC Dc() const { return dc_.get(); }

  private:
    DcOwner dc_;
    // The bitmap the DC held before, which must go back in.
    HGDIOBJ previous_;
};

// An icon group resource: a header and one entry per image (2-byte packing, as stored).
#pragma pack(push, 2)
struct GroupIconHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
// Stored as 14 bytes. Default packing would pad it to 16, and a group with one image, 6 + 14 = 20
// bytes, would then fail the size check in the test.
struct GroupIconEntry {
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInImage;
    // Number of the RT_ICON resource that holds this image's bits.
    WORD id;
};
#pragma pack(pop)

constexpr int kIconSize = 48;
constexpr int kLogoSize = 150;

TEST(MainIcon, HoldsOneImageOf48PixelsIn256Colours) {
    const std::string_view group = ModuleResource(IDI_MAINICON, RT_GROUP_ICON);
    ASSERT_GE(group.size(), sizeof(GroupIconHeader) + sizeof(GroupIconEntry));
    GroupIconHeader header{};
    GroupIconEntry entry{};
    // Copied out rather than read through a cast pointer, since the resource bytes promise no
    // alignment for these types.
    std::memcpy(&header, group.data(), sizeof header);
    std::memcpy(&entry, group.data() + sizeof header, sizeof entry);
    EXPECT_EQ(header.count, 1);
    EXPECT_EQ(entry.width, kIconSize);
    EXPECT_EQ(entry.height, kIconSize);
    EXPECT_EQ(entry.bitCount, 8);

    // The image Windows picks for a 48-pixel icon is that one, stored with a palette.
    auto* directory = reinterpret_cast<BYTE*>(const_cast<char*>(group.data()));
    // The const_cast is there because the parameter is a non-const pointer. The call returns 0
    // when it finds nothing, which then fails the comparison with the entry's id.
    const int id = LookupIconIdFromDirectoryEx(directory, TRUE, kIconSize, kIconSize, LR_DEFAULTCOLOR);
    EXPECT_EQ(id, entry.id);
    const std::string_view image = ModuleResource(MAKEINTRESOURCEW(id), RT_ICON);
    ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER info{};
    std::memcpy(&info, image.data(), sizeof info);
    EXPECT_EQ(info.biWidth, kIconSize);
    EXPECT_EQ(info.biHeight, 2 * kIconSize);  // the colour image, then its mask
    EXPECT_EQ(info.biBitCount, 8);
}

TEST(MainIcon, LoadsAt48By48WithTransparentCorners) {
    // Zero sizes without LR_DEFAULTSIZE ask for the resource's own size, so the 48 checked below
    // comes from the icon and not from a system setting.
    IconOwner icon(
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), IDI_MAINICON, IMAGE_ICON, 0, 0, 0)));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon.get(), &info));
    // GetIconInfo makes two new bitmaps that the caller must delete, so both get an owner at once.
    BitmapOwner colour(info.hbmColor);
    BitmapOwner mask(info.hbmMask);
    ASSERT_NE(colour, nullptr);
    BITMAP bitmap{};
    ASSERT_EQ(GetObjectW(colour.get(), sizeof bitmap, &bitmap), static_cast<int>(sizeof bitmap));
    EXPECT_EQ(bitmap.bmWidth, kIconSize);
    EXPECT_EQ(bitmap.bmHeight, kIconSize);

    // A set mask bit lets the background through: the corner is background, the
    // middle is the picture.
    SelectedBitmap selected(mask.get());
    // The mask is monochrome: a set bit reads as white and a clear one as black.
    EXPECT_EQ(GetPixel(selected.Dc(), 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(selected.Dc(), kIconSize / 2, kIconSize / 2), RGB(0, 0, 0));
}

TEST(Logo, Is150By150PixelsWith256ColourPaletteOnWhite) {
    // LR_CREATEDIBSECTION keeps the stored 8-bit pixels and palette; without it the bitmap would
    // be converted to suit the display.
    BitmapOwner logo(static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_LOGO),
                                                     IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    ASSERT_NE(logo, nullptr);
    DIBSECTION dib{};
    // GetObjectW fills a whole DIBSECTION only for a DIB section; for another bitmap it returns
    // the smaller size of BITMAP, and the test stops here.
    ASSERT_EQ(GetObjectW(logo.get(), sizeof dib, &dib), static_cast<int>(sizeof dib));
    EXPECT_EQ(dib.dsBm.bmWidth, kLogoSize);
    EXPECT_EQ(dib.dsBm.bmHeight, kLogoSize);
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 8);
    EXPECT_EQ(dib.dsBmih.biBitCount, 8);

    SelectedBitmap selected(logo.get());
    RGBQUAD palette[256];
    // Reads the palette of the DIB section selected in the DC, and returns how many entries it
    // got.
    EXPECT_EQ(GetDIBColorTable(selected.Dc(), 0, 256, palette), 256u);
    // The four corners: with 150 pixels a side the last coordinate is 149.
    for (const auto& [x, y] :
         {std::pair{0, 0}, {kLogoSize - 1, 0}, {0, kLogoSize - 1}, {kLogoSize - 1, kLogoSize - 1}}) {
        SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
        EXPECT_EQ(GetPixel(selected.Dc(), x, y), RGB(255, 255, 255));
    }
}

}  // namespace
