/*
 * Writes and reads the style records' fixed byte images and turns style values into page text.
 * Image puts each field at a fixed offset: the 60-byte font part both records share (size at 0,
 * the name's length byte and characters at 4 to 54, the byte at 55, the colour at 56), and for a
 * frame style the two flags, the background picture name and the background colour after it.
 * FromImage reads the same offsets back, and together they cover every byte, so an image read and
 * written again comes out unchanged.
 */
#include "core/catalog/page_style.h"

#include <cstdio>
#include <cstring>

#include "core/text/text_rules.h"

namespace musalbum {

namespace {

// Least significant byte first, whatever the host's order: 0x11223344 is stored as 44 33 22 11.
void PutU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* p)
{
    // Reverses PutU32, so GetU32 of PutU32's four bytes returns the value it was given.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// The first 60 bytes are the same in both records.
template <class Style>
void PutFontPart(const Style& s, std::uint8_t* p)
{
    PutU32(p, static_cast<std::uint32_t>(s.FontSize));
    // The whole array is copied, length byte and every byte past the length, so the bytes that
    // carry no meaning survive a round trip.
    std::memcpy(p + 4, s.FontName.Bytes.data(), s.FontName.Bytes.size());
    p[55] = s.Align1;
    PutU32(p + 56, s.FontColor);
}

template <class Style>
void GetFontPart(Style& s, const std::uint8_t* p)
{
    s.FontSize = static_cast<std::int32_t>(GetU32(p));
    std::memcpy(s.FontName.Bytes.data(), p + 4, s.FontName.Bytes.size());
    s.Align1 = p[55];
    s.FontColor = GetU32(p + 56);
}

}  // namespace

// The image is zeroed first, but PutFontPart writes all 60 bytes anyway.
std::array<std::uint8_t, FontStyleSize> TFontStyle::Image() const
{
    std::array<std::uint8_t, FontStyleSize> image{};
    PutFontPart(*this, image.data());
    return image;
}

TFontStyle TFontStyle::FromImage(const std::uint8_t* image)
{
    TFontStyle s;
    GetFontPart(s, image);
    return s;
}

std::array<std::uint8_t, FrameStyleSize> TFrameStyle::Image() const
{
    std::array<std::uint8_t, FrameStyleSize> image{};
    PutFontPart(*this, image.data());
    image[60] = HasBackImage;
    image[61] = HasBackColor;
    std::memcpy(image.data() + 62, BackImage.Bytes.data(), BackImage.Bytes.size());
    image[263] = Align2;
    PutU32(image.data() + 264, BackColor);
    return image;
}

TFrameStyle TFrameStyle::FromImage(const std::uint8_t* image)
{
    TFrameStyle s;
    GetFontPart(s, image);
    s.HasBackImage = image[60];
    s.HasBackColor = image[61];
    std::memcpy(s.BackImage.Bytes.data(), image + 62, s.BackImage.Bytes.size());
    s.Align2 = image[263];
    s.BackColor = GetU32(image + 264);
    return s;
}

std::uint32_t ChangeColor(std::uint32_t v)
{
    // Swaps the low and high bytes and keeps the middle one; any top byte is dropped: 0x00112233
    // becomes 0x332211.
    return ((v >> 16) & 0xFF) | ((v & 0xFF) << 16) | (v & 0xFF00);
}

std::string ColorText(std::uint32_t color)
{
    char buf[16];
    // At least six digits, zero-padded: 0x88 gives "000088"; a value above 0xFFFFFF gives more
    // digits, at most eight, which the buffer holds.
    std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(color));
    return buf;
}

std::string FontDeclaration(std::int64_t size, const std::string& face, std::uint32_t color)
{
    // Size 12, "Arial" and 0x000088 give: font-size: 12px; font-family:"Arial"; color: #000088
    return "font-size: " + std::to_string(size) + "px; font-family:\"" + face + "\"; color: #" +
           ColorText(color);
}

std::string FontDeclaration(const TFrameStyle& s)
{
    return FontDeclaration(s.FontSize, s.FontName.str(), s.FontColor);
}

std::string FontDeclaration(const TFontStyle& s)
{
    return FontDeclaration(s.FontSize, s.FontName.str(), s.FontColor);
}

void SetFontDefaults(TFrameStyle& s, std::int32_t size)
{
    s.FontSize = size;
    s.FontName.assign("Arial");
    s.FontColor = 0x000088;
}

void SetFontDefaults(TFontStyle& s, std::int32_t size)
{
    s.FontSize = size;
    s.FontName.assign("Arial");
    s.FontColor = 0x000088;
}

std::string CutName(const std::string& name, std::size_t capacity)
{
    // A name within the capacity is returned whole; only a longer one goes to CharacterCut for the
    // byte count to keep.
    if (name.size() <= capacity)
        return name;
    return name.substr(0, CharacterCut(name, capacity));
}

}  // namespace musalbum
