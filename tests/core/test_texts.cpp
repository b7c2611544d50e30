/*
 * Pins three things: language detection from the system's list of language names, the two-language
 * text table read by integer index, and the period rule of the error box. Text maps an index and a
 * language to a string, and gives an empty string outside the table. Several error-box cases are
 * built from Text entries, so they also hold those entries' wording fixed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/texts.h"

using namespace musalbum;

// An exact match of the Russian name anywhere in the list selects Russian, first, middle or last.
// Anything else, including an empty list, gives English.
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

// The wording is pinned byte for byte as it stands. Entry 0 is the language switch, so each
// language's entry names the other language: the Russian table holds "English version".
TEST(Texts, EntriesKeepTheirExactWording)
{
    struct Case {
        int n;
        const char* ru;
        const char* en;
    };
    const Case cases[] = {
        {0, "English version", "Русская версия"},
        {2, "Исполнитель", "Artist"},
        {14, "Альбом", "Album"},
        {17, "Сформировать html страницы", "Create web-album"},
        {20, "Неизвестная версия файла конфигурации !", "Invalid configuration file version !"},
        {21, "Путь к альбому", "Directory selection"},
        {23, "Не удаётся найти: ", "Can't open directory:"},
        {24, "Засуньте что-нибудь в ", "Insert disk into "},
        {25, "Все файлы и папки должны быть внутри альбома!",
         "Place this file into the album directory!"},
        {37, "Альбом пуст или не задан рабочий каталог.", "Not enough data!"},
        {39, "Высота заголовка:", "Header heigth:"},
        {41, "А где ты видел(а) такое число?", "> 100%?????"},
        {44, "Автор", "Autor"},
        {53, "Добавить Copyright", "Add Copyrigth"},
        {55, "Ссылка:", "Link:"},
    };
    // Both languages are checked for each case, so a swapped or edited entry in either table fails
    // here.
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.n, LangRussian), c.ru) << "text " << c.n;
        EXPECT_EQ(Text(c.n, LangEnglish), c.en) << "text " << c.n;
    }
}

TEST(Texts, EveryEntryExistsInBothLanguages)
{
    // Every index below TextCount must be filled in both languages, so adding an entry to one
    // table alone fails here.
    for (int n = 0; n < TextCount; ++n)
        for (unsigned char lang : {LangRussian, LangEnglish})
            EXPECT_FALSE(Text(n, lang).empty()) << "text " << n << " language " << int(lang);
    // Indices just past either end, TextCount and -1, give an empty string rather than some other
    // entry.
    EXPECT_EQ(Text(TextCount, LangEnglish), "");
    EXPECT_EQ(Text(-1, LangRussian), "");
}

TEST(Texts, AuthorAndLicenceNameNoRealAddress)
{
    // rfind with start position 0 can only match at the beginning, so it works as a prefix test.
    EXPECT_EQ(Text(43, LangRussian).rfind("Автор: ", 0), 0u);
    EXPECT_EQ(Text(43, LangEnglish).rfind("Autor: ", 0), 0u);
    // The same fragments must be present in both languages' author text, and the text at index 48
    // must not be empty.
    for (unsigned char lang : {LangRussian, LangEnglish}) {
        const std::string author = Text(43, lang);
        EXPECT_NE(author.find("@example.org"), std::string::npos);
        EXPECT_NE(author.find("http://www.example.org/"), std::string::npos);
        EXPECT_NE(author.find("2:5020/"), std::string::npos);  // a FidoNet node address
        EXPECT_FALSE(Text(48, lang).empty());
    }
}

TEST(Texts, CapacityMessageNamesTheLimit)
{
    // The capacity message has the fixed index 56, and in both languages it must contain "201".
    EXPECT_EQ(TextCapacity, 56);
    for (unsigned char lang : {LangRussian, LangEnglish})
        EXPECT_NE(Text(TextCapacity, lang).find("201"), std::string::npos);
}

TEST(ErrorBox, PeriodIsAddedAfterCharactersAbovePeriod)
{
    struct Case {
        std::string message, shown;
    };
    // The Russian NotEnoughData text already ends in '.', which is not above itself, so it gets no
    // second period. The empty message stays empty.
    const Case cases[] = {
        {Text(2, LangEnglish) + "???", "Artist???."},
        {Text(2, LangRussian) + "???", "Исполнитель???."},  // a Cyrillic byte sorts above '.'
        {Text(37, LangEnglish), "Not enough data!"},       // '!' is below '.'
        {Text(37, LangRussian), "Альбом пуст или не задан рабочий каталог."},
        {Text(23, LangEnglish) + "/nowhere", "Can't open directory:/nowhere."},
        {Text(23, LangEnglish), "Can't open directory:."},  // a colon sorts above '.'
        {Text(24, LangEnglish) + "/media/cd!!!", "Insert disk into /media/cd!!!"},
        {"ends with a blank ", "ends with a blank "},
        {"ends with a slash/", "ends with a slash/."},     // '/' is above '.'
        {"ends with a comma,", "ends with a comma,"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), c.shown);
}
