// Draws the album icon (resources/cddisk.gif): a rainbow compact disc turning
// about its vertical axis, 18 frames of 21 x 21 pixels, looping.
// Usage: make_icon OUTPUT.gif
#include <gif_lib.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int Size = 21;
constexpr int Centre = 10;
constexpr int Frames = 18;
constexpr int Transparent = 254;  // white in the table; also the background
constexpr int Levels = 8;         // brightness steps of the back side, the last is the face
constexpr double Outer = 10.45;
constexpr double Rim = 9.2;
constexpr double Hole = 2.3;
constexpr double Hub = 5.0;

struct Rgb {
    double r, g, b;
};

constexpr std::array<Rgb, 6> Rainbow{{
    {230, 30, 30},    // red
    {245, 225, 40},   // yellow
    {40, 200, 60},    // green
    {40, 215, 225},   // cyan
    {40, 70, 230},    // blue
    {215, 40, 215},   // magenta
}};
constexpr Rgb RimFace{208, 208, 212};
constexpr Rgb RimBack{70, 70, 90};
constexpr Rgb Back{12, 12, 48};  // dark blue-black

Rgb Mix(Rgb a, Rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Table layout: for each level, 6 sector colours, 6 lighter hub colours, the rim.
constexpr int PerLevel = 13;
int SectorIndex(int level, int sector) { return level * PerLevel + sector; }
int HubIndex(int level, int sector) { return level * PerLevel + 6 + sector; }
int RimIndex(int level) { return level * PerLevel + 12; }

std::vector<GifColorType> Palette()
{
    std::vector<GifColorType> table(256, GifColorType{0, 0, 0});
    auto put = [&](int i, Rgb c) {
        table[i] = GifColorType{static_cast<GifByteType>(std::lround(c.r)),
                                static_cast<GifByteType>(std::lround(c.g)),
                                static_cast<GifByteType>(std::lround(c.b))};
    };
    for (int level = 0; level < Levels; ++level) {
        double t = double(level) / (Levels - 1);
        for (int s = 0; s < 6; ++s) {
            Rgb face = Mix(Back, Rainbow[s], t);
            put(SectorIndex(level, s), face);
            put(HubIndex(level, s), Mix(face, Rgb{255, 255, 255}, 0.35 * t));
        }
        put(RimIndex(level), Mix(RimBack, RimFace, t));
    }
    put(Transparent, Rgb{255, 255, 255});
    return table;
}

// Frame k shows the disc turned by k * 10 degrees: the face narrows to an edge
// at frame 9, then the back widens and brightens back into the face.
std::vector<GifByteType> Frame(int k)
{
    std::vector<GifByteType> pixels(Size * Size, Transparent);
    const double pi = std::acos(-1.0);
    double scale = std::cos(k * pi / 18);
    int level = k < 9 ? Levels - 1 : k == 9 ? 0 : (k - 10) * (Levels - 1) / 7;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            int dx = x - Centre, dy = y - Centre;
            GifByteType& p = pixels[y * Size + x];
            if (k == 9) {
                if (dx == 0)
                    p = static_cast<GifByteType>(RimIndex(Levels - 1));
                continue;
            }
            // Back to the disc's own plane. The back is drawn unmirrored, so that
            // frame 17 leads into frame 0 without a jump.
            double u = dx / std::fabs(scale);
            double r = std::hypot(u, double(dy));
            if (r > Outer || r < Hole)
                continue;
            if (r > Rim) {
                p = static_cast<GifByteType>(RimIndex(level));
                continue;
            }
            double angle = std::atan2(double(dy), u) + pi;  // 0 .. 2 pi
            int sector = int(angle / (pi / 3)) % 6;
            p = static_cast<GifByteType>(r < Hub ? HubIndex(level, sector) : SectorIndex(level, sector));
        }
    }
    return pixels;
}

bool Fail(const char* what, int error)
{
    std::fprintf(stderr, "make_icon: %s: %s\n", what, GifErrorString(error));
    return false;
}

bool Write(const char* path)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path, false, &error);
    if (!gif)
        return Fail(path, error);
    std::vector<GifColorType> colors = Palette();
    gif->SWidth = Size;
    gif->SHeight = Size;
    gif->SColorResolution = 8;
    gif->SBackGroundColor = Transparent;
    gif->AspectByte = 0;
    gif->SColorMap = GifMakeMapObject(256, colors.data());
    for (int k = 0; k < Frames; ++k) {
        std::vector<GifByteType> pixels = Frame(k);
        SavedImage* image = GifMakeSavedImage(gif, nullptr);
        image->ImageDesc = GifImageDesc{0, 0, Size, Size, false, nullptr};
        image->RasterBits = static_cast<GifByteType*>(std::malloc(pixels.size()));
        std::memcpy(image->RasterBits, pixels.data(), pixels.size());
        if (k == 0) {
            // Loop for ever: NETSCAPE2.0, sub-block 1 with loop count 0.
            static const unsigned char app[] = "NETSCAPE2.0";
            static const unsigned char loop[] = {1, 0, 0};
            GifAddExtensionBlock(&image->ExtensionBlockCount, &image->ExtensionBlocks,
                                 APPLICATION_EXT_FUNC_CODE, 11, const_cast<unsigned char*>(app));
            GifAddExtensionBlock(&image->ExtensionBlockCount, &image->ExtensionBlocks,
                                 CONTINUE_EXT_FUNC_CODE, 3, const_cast<unsigned char*>(loop));
        }
        GraphicsControlBlock gcb{DISPOSE_BACKGROUND, false, 5, Transparent};
        EGifGCBToSavedExtension(&gcb, gif, k);
    }
    EGifSetGifVersion(gif, true);
    // EGifSpew closes and frees the file whatever happens.
    if (EGifSpew(gif) == GIF_ERROR) {
        std::fprintf(stderr, "make_icon: %s: write failed\n", path);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT.gif\n");
        return 2;
    }
    return Write(argv[1]) ? 0 : 1;
}
