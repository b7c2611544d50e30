// Style records: byte images at their fixed offsets, defaults, colour rule, text forms.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "core/catalog/catalog.h"
#include "core/catalog/page_style.h"

using namespace musalbum;

TEST(PageStyle, HeaderStyleImageAtStart)
{
    State s;
    ResetState(s, "/music");
    auto image = s.HeaderStyle.Image();
    // The zeroed array gets byte 0 = 18 (low byte of the font size), byte 4 = 5 (name length),
    // bytes 5 to 9 = the name, and byte 56 = 0x88 (low byte of colour 0x000088). Every other byte
    // is expected to be zero.
    std::array<std::uint8_t, FrameStyleSize> expected{};
    expected[0] = 18;
    expected[4] = 5;
    for (int i = 0; i < 5; ++i)
        expected[5 + i] = static_cast<std::uint8_t>("Arial"[i]);
    expected[56] = 0x88;
    EXPECT_EQ(image, expected);

    // The other defaults, as the pages show them.
    for (const TFrameStyle* f : {&s.ListStyle, &s.TracksStyle}) {
        EXPECT_EQ(FontDeclaration(*f), "font-size: 10px; font-family:\"Arial\"; color: #000088");
        EXPECT_FALSE(f->HasBackImage);
        EXPECT_FALSE(f->HasBackColor);
        EXPECT_EQ(f->BackColor, 0u);
    }
    EXPECT_EQ(FontDeclaration(s.AlbumListFont), "font-size: 10px; font-family:\"Arial\"; color: #000088");
    EXPECT_EQ(FontDeclaration(s.HeaderStyle), "font-size: 18px; font-family:\"Arial\"; color: #000088");
    EXPECT_EQ(s.HeaderHeight, 23);
    EXPECT_EQ(s.ListWidth, 36);
    EXPECT_FALSE(s.UseSiteURL);
}

TEST(PageStyle, FieldsSitAtTheirOffsets)
{
    TFrameStyle f;
    // -2 is stored as four little-endian two's-complement bytes: FE FF FF FF.
    f.FontSize = -2;
    f.FontName.assign("Times");
    f.FontColor = 0x00A1B2C3;
    f.HasBackImage = 1;
    f.HasBackColor = 1;
    f.BackImage.assign("back.jpg");
    f.BackColor = 0x01020304;
    auto image = f.Image();
    EXPECT_EQ(image[0], 0xFE);
    EXPECT_EQ(image[1], 0xFF);
    EXPECT_EQ(image[2], 0xFF);
    EXPECT_EQ(image[3], 0xFF);
    EXPECT_EQ(image[4], 5);
    EXPECT_EQ(std::string(image.begin() + 5, image.begin() + 10), "Times");
    EXPECT_EQ(image[56], 0xC3);
    EXPECT_EQ(image[57], 0xB2);
    EXPECT_EQ(image[58], 0xA1);
    EXPECT_EQ(image[59], 0x00);
    EXPECT_EQ(image[60], 1);
    EXPECT_EQ(image[61], 1);
    EXPECT_EQ(image[62], 8);
    EXPECT_EQ(std::string(image.begin() + 63, image.begin() + 71), "back.jpg");
    EXPECT_EQ(image[264], 0x04);
    EXPECT_EQ(image[265], 0x03);
    EXPECT_EQ(image[266], 0x02);
    EXPECT_EQ(image[267], 0x01);

    // The font record is the first 60 bytes of the same layout.
    TFontStyle font;
    font.FontSize = f.FontSize;
    font.FontName = f.FontName;
    font.FontColor = f.FontColor;
    auto fontImage = font.Image();
    // The font record's image must equal the first FontStyleSize bytes of the frame image.
    EXPECT_TRUE(std::equal(fontImage.begin(), fontImage.end(), image.begin()));
}

TEST(PageStyle, EveryImageByteSurvivesReadAndWrite)
{
    // Meaningless bytes (alignment, the rest of short strings) included.
    std::array<std::uint8_t, FrameStyleSize> frame;
    // iota fills the bytes with 7, 8, 9 and upward, wrapping past 255. Bytes 4 and 62 are then set
    // to the full capacities, 50 and 200.
    std::iota(frame.begin(), frame.end(), std::uint8_t(7));
    frame[4] = 50;     // a valid length
    frame[62] = 200;
    EXPECT_EQ(TFrameStyle::FromImage(frame.data()).Image(), frame);

    std::array<std::uint8_t, FontStyleSize> font;
    std::iota(font.begin(), font.end(), std::uint8_t(100));
    EXPECT_EQ(TFontStyle::FromImage(font.data()).Image(), font);

    TFrameStyle read = TFrameStyle::FromImage(frame.data());
    // Bytes 7, 8, 9, 10 read little-endian give 0x0A090807.
    EXPECT_EQ(read.FontSize, 0x0A090807);
    EXPECT_EQ(read.FontName.str().size(), 50u);
    EXPECT_EQ(read.BackImage.str().size(), 200u);
}

TEST(PageStyle, ShortStringsCutAndKeepOldBytes)
{
    TFrameStyle f;
    // Assign keeps at most 200 bytes for the back image and 50 for the font name, cutting the
    // rest.
    f.BackImage.assign(std::string(250, 'b'));
    EXPECT_EQ(f.BackImage.str(), std::string(200, 'b'));
    EXPECT_EQ(f.Image()[62], 200);
    f.FontName.assign(std::string(60, 'n'));
    EXPECT_EQ(f.FontName.str(), std::string(50, 'n'));

    f.FontName.assign("Arial");
    EXPECT_EQ(f.FontName.str(), "Arial");
    auto image = f.Image();
    EXPECT_EQ(image[4], 5);
    // Assigning the shorter name rewrites only bytes 5 to 9 and the length. Bytes 10 to 54, left
    // from the 50-byte name, keep their 'n's.
    EXPECT_EQ(image[10], 'n');  // the rest of the longer name stays
    EXPECT_EQ(image[54], 'n');
    // A default-built TFrameStyle has font size 0 and colour 0.
    EXPECT_EQ(FontDeclaration(f), "font-size: 0px; font-family:\"Arial\"; color: #000000");

    // A damaged length byte reads as the capacity.
    std::array<std::uint8_t, FrameStyleSize> damaged{};
    // A length byte of 255 is above both capacities, so reading clamps the strings to 50 and 200
    // bytes.
    damaged[4] = 255;
    damaged[62] = 255;
    TFrameStyle d = TFrameStyle::FromImage(damaged.data());
    EXPECT_EQ(d.FontName.str().size(), 50u);
    EXPECT_EQ(d.BackImage.str().size(), 200u);
}

TEST(PageStyle, ChangeColorAndColorText)
{
    struct Case {
        std::uint32_t system, page;
    } cases[] = {
        {0x000000FF, 0xFF0000}, {0x00123456, 0x563412}, {0x00FF0000, 0x0000FF},
        {0xFF00FF00, 0x00FF00}, {0xFFFFFFFF, 0xFFFFFF}, {0, 0},
    };
    // ChangeColor swaps the lowest and third bytes and drops the top byte. For example, 0x00123456
    // gives 0x563412 and 0xFF00FF00 gives 0x00FF00.
    for (const Case& c : cases)
        EXPECT_EQ(ChangeColor(c.system), c.page) << std::hex << c.system;

    struct Text {
        std::uint32_t color;
        const char* text;
    } texts[] = {
        {136, "000088"}, {0xFF0000, "FF0000"}, {0, "000000"}, {0xabcdef, "ABCDEF"},
        {0x1000000, "1000000"}, {0xFFFFFFFF, "FFFFFFFF"},
    };
    // ColorText writes capital hex with at least six digits, and a wider value keeps all of its
    // digits, as 0x1000000 gives "1000000".
    for (const Text& t : texts)
        EXPECT_EQ(ColorText(t.color), t.text);
    EXPECT_EQ(ColorText(ChangeColor(0x00FF0000)), "0000FF");
}

TEST(PageStyle, FontDeclarationNumbers)
{
    EXPECT_EQ(FontDeclaration(-12, "Courier New", 0xFF), "font-size: -12px; font-family:\"Courier New\"; color: #0000FF");
    // The size parameter is wider than 32 bits: INT32_MAX + 8 is printed whole as 2147483655.
    EXPECT_EQ(FontDeclaration(std::int64_t(INT32_MAX) + 8, "A", 0),
              "font-size: 2147483655px; font-family:\"A\"; color: #000000");
}
