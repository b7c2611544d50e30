// Page style records with their exact byte images, their defaults and the colour rule.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace musalbum {

constexpr std::size_t FrameStyleSize = 268;
constexpr std::size_t FontStyleSize = 60;
constexpr std::size_t FontNameCapacity = 50;
constexpr std::size_t BackImageCapacity = 200;

// A short string: a length byte and a fixed number of character bytes. Bytes after
// the length carry no meaning but are kept, so that images survive unchanged.
template <std::size_t Capacity>
struct ShortString {
    std::array<std::uint8_t, Capacity + 1> Bytes{};

    // The first L characters; a length byte above the capacity (a damaged file)
    // is read as the capacity.
    std::string str() const
    {
        std::size_t n = Bytes[0] < Capacity ? Bytes[0] : Capacity;
        return std::string(reinterpret_cast<const char*>(Bytes.data() + 1), n);
    }
    // Cut to the capacity; only the value's own bytes are overwritten.
    void assign(std::string_view s)
    {
        std::size_t n = s.size() < Capacity ? s.size() : Capacity;
        Bytes[0] = static_cast<std::uint8_t>(n);
        for (std::size_t i = 0; i < n; ++i)
            Bytes[1 + i] = static_cast<std::uint8_t>(s[i]);
    }
    bool operator==(const ShortString&) const = default;  // every byte, as the image holds them
};

struct TFontStyle {
    std::int32_t FontSize = 0;
    ShortString<FontNameCapacity> FontName;
    std::uint8_t Align1 = 0;  // offset 55, no meaning
    std::uint32_t FontColor = 0;

    std::array<std::uint8_t, FontStyleSize> Image() const;
    static TFontStyle FromImage(const std::uint8_t* image);  // 60 bytes
    bool operator==(const TFontStyle&) const = default;
};

struct TFrameStyle {
    std::int32_t FontSize = 0;
    ShortString<FontNameCapacity> FontName;
    std::uint8_t Align1 = 0;  // offset 55, no meaning
    std::uint32_t FontColor = 0;
    std::uint8_t HasBackImage = 0;  // kept as the stored byte; nonzero is true
    std::uint8_t HasBackColor = 0;
    ShortString<BackImageCapacity> BackImage;
    std::uint8_t Align2 = 0;  // offset 263, no meaning
    std::uint32_t BackColor = 0;

    std::array<std::uint8_t, FrameStyleSize> Image() const;
    static TFrameStyle FromImage(const std::uint8_t* image);  // 268 bytes
    bool operator==(const TFrameStyle&) const = default;
};

// System colour 0x00BBGGRR to page colour 0xRRGGBB.
std::uint32_t ChangeColor(std::uint32_t systemColor);

// Page text forms.
std::string ColorText(std::uint32_t color);  // six or more upper-case hex digits
std::string FontDeclaration(std::int64_t size, const std::string& face, std::uint32_t color);
std::string FontDeclaration(const TFrameStyle& s);
std::string FontDeclaration(const TFontStyle& s);

// The font values every style starts from: size, "Arial", colour 0x000088.
void SetFontDefaults(TFrameStyle& s, std::int32_t size);
void SetFontDefaults(TFontStyle& s, std::int32_t size);

// Cuts a name to at most capacity bytes without splitting a UTF-8 character
// (a font or picture name going into a short string).
std::string CutName(const std::string& name, std::size_t capacity);

}  // namespace musalbum
