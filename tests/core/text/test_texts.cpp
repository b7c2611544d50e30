/*
 * Pins the program's text rules: language detection from the system's language list, the
 * two-language table read by TextId, filling in placeholders in a single pass, the error box's
 * trailing period, and escaping text before it reaches a terminal. Text gives an empty string for
 * ids outside the table. Several error-box cases are built from table entries, so they also hold
 * those entries' wording fixed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/errors.h"
#include "core/text/text_rules.h"
#include "core/text/texts.h"

using namespace musalbum;

// Only an exact, whole-string match of the Russian name, at any position in the list, selects
// Russian. Otherwise English is chosen, including for an empty list.
TEST(Texts, DetectionOverTheSystemsLanguageList)
{
    struct Case {
        std::vector<std::string> names;
        unsigned char lang;
    };
    const Case cases[] = {
        {{"Русский"}, LangRussian},
        {{"Русский", "English", "Deutsch"}, LangRussian},
        {{"English", "Deutsch", "Русский"}, LangRussian},
        {{"English", "Русский", "Français"}, LangRussian},
        {{"Russian", "English"}, LangEnglish},  // named in an English display language
        {{"русский"}, LangEnglish},             // exact, case-sensitive
        {{" Русский"}, LangEnglish},            // no trimming
        {{"Русский "}, LangEnglish},
        {{"Русский язык"}, LangEnglish},
        {{}, LangEnglish},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectLanguage(c.names), c.lang) << (c.names.empty() ? "" : c.names.front());
}

// Each language's LanguageSwitch entry names the other language, so the Russian column holds
// "English version". All other wording is pinned byte for byte as it stands.
TEST(Texts, EntriesKeepTheirExactWording)
{
    struct Case {
        TextId id;
        const char* ru;
        const char* en;
    };
    const Case cases[] = {
        {TextId::LanguageSwitch, "English version", "Русская версия"},
        {TextId::Artist, "Исполнитель", "Artist"},
        {TextId::Album, "Альбом", "Album"},
        {TextId::CreateWebAlbum, "Сформировать html страницы", "Create web-album"},
        {TextId::InvalidFileVersion, "Неизвестная версия файла конфигурации !", "Invalid configuration file version !"},
        {TextId::DirectorySelection, "Путь к альбому", "Directory selection"},
        {TextId::CantOpenDirectory, "Не удаётся найти: ", "Can't open directory:"},
        {TextId::InsertDisk, "Засуньте что-нибудь в ", "Insert disk into "},
        {TextId::PlaceInsideAlbum, "Все файлы и папки должны быть внутри альбома!",
         "Place this file into the album directory!"},
        {TextId::NotEnoughData, "Альбом пуст или не задан рабочий каталог.", "Not enough data!"},
        {TextId::HeaderHeight, "Высота заголовка:", "Header heigth:"},
        {TextId::Over100Percent, "А где ты видел(а) такое число?", "> 100%?????"},
        {TextId::Author, "Автор", "Autor"},
        {TextId::AddCopyright, "Добавить Copyright", "Add Copyrigth"},
        {TextId::CopyrightLink, "Ссылка:", "Link:"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.id, LangRussian), c.ru) << "text " << int(c.id);
        EXPECT_EQ(Text(c.id, LangEnglish), c.en) << "text " << int(c.id);
    }
}

TEST(Texts, EveryEntryExistsInBothLanguages)
{
    // Every integer below TextCount, cast to a TextId, must have text in both languages. Casts of
    // -1 and TextCount fall outside the table and read as "".
    for (int n = 0; n < TextCount; ++n)
        for (unsigned char lang : {LangRussian, LangEnglish})
            EXPECT_FALSE(Text(static_cast<TextId>(n), lang).empty()) << "text " << n << " language " << int(lang);
    EXPECT_EQ(Text(static_cast<TextId>(TextCount), LangEnglish), "");
    EXPECT_EQ(Text(static_cast<TextId>(-1), LangRussian), "");
}

TEST(Texts, AuthorAndLicenceNameNoRealAddress)
{
    // rfind with start position 0 is a prefix test, so the author text must begin with these
    // words.
    EXPECT_EQ(Text(TextId::AuthorInfo, LangRussian).rfind("Автор: ", 0), 0u);
    EXPECT_EQ(Text(TextId::AuthorInfo, LangEnglish).rfind("Autor: ", 0), 0u);
    for (unsigned char lang : {LangRussian, LangEnglish}) {
        const std::string author = Text(TextId::AuthorInfo, lang);
        EXPECT_NE(author.find("@example.org"), std::string::npos);
        EXPECT_NE(author.find("http://www.example.org/"), std::string::npos);
        EXPECT_NE(author.find("2:5020/"), std::string::npos);  // a FidoNet node address
        EXPECT_FALSE(Text(TextId::LicenseText, lang).empty());
    }
}

TEST(Texts, CapacityMessageNamesTheLimit)
{
    // The Capacity id keeps the value 56, and its message in both languages must contain "201".
    EXPECT_EQ(static_cast<int>(TextId::Capacity), 56);
    for (unsigned char lang : {LangRussian, LangEnglish})
        EXPECT_NE(Text(TextId::Capacity, lang).find("201"), std::string::npos);
}

// Values are put in once: a file name holding "%2" stays as it is.
TEST(Texts, PlaceholdersAreFilledInOnePass)
{
    EXPECT_EQ(TextWith("%1 was read as %2.", {"a%2b.mal", "Windows-1251"}),
              "a%2b.mal was read as Windows-1251.");
    // A '%' not followed by a filled index stays as written: "100%" is kept, and %3 has no value,
    // so it stays literal.
    EXPECT_EQ(TextWith("100% of %1, %3", {"x"}), "100% of x, %3");
}

TEST(ErrorBox, PeriodIsAddedAfterCharactersAbovePeriod)
{
    struct Case {
        std::string message, shown;
    };
    const Case cases[] = {
        {Text(TextId::Artist, LangEnglish) + "???", "Artist???."},
        {Text(TextId::Artist, LangRussian) + "???", "Исполнитель???."},  // a Cyrillic byte sorts above '.'
        {Text(TextId::NotEnoughData, LangEnglish), "Not enough data!"},       // '!' is below '.'
        {Text(TextId::NotEnoughData, LangRussian), "Альбом пуст или не задан рабочий каталог."},
        {Text(TextId::CantOpenDirectory, LangEnglish) + "/nowhere", "Can't open directory:/nowhere."},
        {Text(TextId::CantOpenDirectory, LangEnglish), "Can't open directory:."},  // a colon sorts above '.'
        {Text(TextId::InsertDisk, LangEnglish) + "/media/cd!!!", "Insert disk into /media/cd!!!"},
        {"ends with a blank ", "ends with a blank "},
        {"ends with a slash/", "ends with a slash/."},     // '/' is above '.'
        {"ends with a comma,", "ends with a comma,"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), c.shown);
}

// TerminalText escapes each control byte and each byte that is not part of valid UTF-8 as \xHH.
// Printable characters of any script, backslash included, pass through unchanged.
TEST(TerminalText, ControlsAndStrayBytesAreEscapedCharactersKept)
{
    struct Case {
        std::string in, out;
    };
    // The NUL case is built with an explicit length of 5 so the embedded zero byte stays in the
    // string. "\xc2\x9b" is valid UTF-8 for a C1 control, so both of its bytes are escaped. A lone
    // trailing 0xd0 is an incomplete sequence and is escaped too.
    const Case cases[] = {
        {"plain/name 1.mp3", "plain/name 1.mp3"},
        {"\x1b]0;PWNED\x07", "\\x1b]0;PWNED\\x07"},
        {"a\r\nb\tc\x7f", "a\\x0d\\x0ab\\x09c\\x7f"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"Песня «Ёж» \u00a0é", "Песня «Ёж» \u00a0é"},  // characters of other scripts stay
        {"c1 \xc2\x9b"
         "31m",
         "c1 \\xc2\\x9b31m"},  // CSI as one character
        {"stray \x9b\xff end\xd0", "stray \\x9b\\xff end\\xd0"},
        {"back\\slash", "back\\slash"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(musalbum::TerminalText(c.in), c.out) << c.in;
}
