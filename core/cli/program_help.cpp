/*
 * Builds each tool's --help text, its roff manual page, its short usage text, its command-line
 * fault messages and the list of options the command-line reader hands to getopt_long, all from
 * one table of pages written in Russian and English. PageOf picks a tool's row by its Program
 * value. Every options list passes through WithSiteOptions, which puts the site options' flags in
 * place of the empty mark, so the help, the manual and ProgramOptions list the same options in the
 * same order. The help fills its text into 79 columns, with the texts starting at column 24; the
 * manual escapes roff's special characters and marks terms bold or italic.
 */
#include "core/cli/program_help.h"

#include <cstddef>
#include <string>
#include <vector>

#include "core/catalog/site_options.h"
#include "core/text/texts.h"

namespace musalbum {

namespace {

// A text in both languages; In gives the Russian one only for LangRussian and the English one for
// any other value.
struct Tr {
    const char* ru;
    const char* en;
    const char* In(unsigned char lang) const { return lang == LangRussian ? ru : en; }
};

// An argument, an option, an exit status or an example: what is written, what it means.
struct Item {
    Tr term;
    Tr text;
};

// A tool's help, the row of Pages that PageOf finds by its Program value; empty lists give no
// section at all.
struct Page {
    const char* name;
    Tr summary;   // the manual's NAME line
    Tr synopsis;  // after the name
    std::vector<Tr> description;
    std::vector<Item> arguments;
    std::vector<Item> options;
    std::vector<Item> exitStatus;
    std::vector<Item> examples;  // term: the command, text: what it does
};

// The headings: as --help writes them, and as the manual does.
struct Heading {
    Tr help;
    Tr manual;
};
// Each heading is written one way in --help (a capitalised word and a colon) and another way as a
// manual section name (capitals).
const Heading Usage = {{"Запуск:", "Usage:"}, {"ОБЗОР", "SYNOPSIS"}};
const Heading Arguments = {{"Аргументы:", "Arguments:"}, {"АРГУМЕНТЫ", "ARGUMENTS"}};
const Heading Options = {{"Параметры:", "Options:"}, {"ПАРАМЕТРЫ", "OPTIONS"}};
const Heading ExitStatus = {{"Код завершения:", "Exit status:"}, {"КОД ЗАВЕРШЕНИЯ", "EXIT STATUS"}};
const Heading Examples = {{"Пример:", "Example:"}, {"ПРИМЕР", "EXAMPLE"}};
const Tr NameHeading = {"ИМЯ", "NAME"};
const Tr DescriptionHeading = {"ОПИСАНИЕ", "DESCRIPTION"};
const Tr SeeAlsoHeading = {"СМОТРИТЕ ТАКЖЕ", "SEE ALSO"};
const Tr ManualTitle = {"Команды пользователя", "User Commands"};
// %1 is filled by TextWith with the program's name (WrongUsageText).
const Tr MoreHelp = {"Подробнее: %1 --help", "More: %1 --help"};
// Indexed by the LineFault value cast to int, so these rows must stay in that enum's order; %1 is
// the option or argument at fault, %2 the value given.
const Tr Faults[] = {
    {"неизвестный параметр '%1'", "unknown option '%1'"},
    {"параметру %1 нужно значение", "option %1 needs a value"},
    {"параметр %1 не принимает значения", "option %1 takes no value"},
    {"неверное значение '%2' для %1", "invalid value '%2' for %1"},
    {"лишний аргумент '%1'", "unexpected argument '%1'"},
    {"не хватает аргумента %1", "missing argument %1"},
};

// ProgramOptions reads the short name h from the "-h, " before the long name.
const Item HelpOption = {{"-h, --help", "-h, --help"},
                         {"показать эту справку и выйти", "show this help and exit"}};
const Item VersionOption = {
    {"--version", "--version"},
    {"показать имя и версию программы и выйти", "print the program's name and version and exit"}};
const Item LangOption = {{"--lang en|ru", "--lang en|ru"},
                         {"язык сообщений и --help: en — английский, ru — русский; без параметра — язык "
                          "LC_ALL, LC_MESSAGES или LANG",
                          "the language of the messages and of --help: en English, ru Russian; without it, "
                          "the language of LC_ALL, LC_MESSAGES or LANG"}};
const Item CodePageOption = {
    {"--codepage windows-1251|windows-1252", "--codepage windows-1251|windows-1252"},
    {"кодировка текстов файла альбома, созданного в Windows, вместо угаданной по самим текстам",
     "the code page of the texts of an album file made on Windows, instead of the one guessed from the "
     "texts"}};
// Stands in an options list (an empty term) for the site options' flags, one item each from their table.
const Item SiteOptionsMark = {{"", ""}, {"", ""}};

// Copies the list, putting one item per row of SiteOptions in place of each item whose English
// term is empty. The build tool's seven items become eleven: the mark gives way to the five flags,
// in table order, between --site-url and --codepage.
std::vector<Item> WithSiteOptions(const std::vector<Item>& items)
{
    // Built once and kept for the whole run, because the items made below point into these strings
    // with c_str and must stay valid wherever those items go.
    static const std::vector<std::string> terms = [] {
        std::vector<std::string> t;
        for (const SiteOption& o : SiteOptions)
            t.push_back(std::string(o.flag) + " on|off");
        return t;
    }();
    std::vector<Item> out;
    for (const Item& item : items) {
        // Only the English term is tested; an item with an empty Russian term alone would be kept
        // as it is.
        if (*item.term.en != '\0') {
            out.push_back(item);
            continue;
        }
        for (std::size_t i = 0; i < SiteOptionCount; ++i)
            out.push_back({{terms[i].c_str(), terms[i].c_str()}, {SiteOptions[i].helpRu, SiteOptions[i].helpEn}});
    }
    return out;
}

// Exit status 2 for a wrong command line, shared by every page.
const Item WrongLine = {{"2", "2"}, {"неверная командная строка", "the command line is wrong"}};

// Rows in the order of the Program values, since PageOf indexes by that value; the SEE ALSO
// section of each manual page lists the other rows.
const Page Pages[] = {
    {"musalbum",
     {"каталог музыки и музыкальный веб-альбом из него",
      "keep a catalog of music and turn it into a web album"},
     {"[ФАЙЛ_АЛЬБОМА]", "[ALBUM_FILE]"},
     {{"Открывает окно программы: каталог музыки (исполнители, их альбомы, композиции каждого альбома) и "
       "вид веб-сайта, который программа пишет по каталогу в папку альбома. С ФАЙЛОМ_АЛЬБОМА (.mal) "
       "открывает его так же, как команда Файл, Открыть; то же делает файл альбома, брошенный на окно.",
       "Opens the program's window: a catalog of music (artists, their albums, each album's songs) and the "
       "look of the web site the program writes from it into the album directory. With ALBUM_FILE (.mal), "
       "opens it as the command File, Open does; an album file dropped onto the window does the same."},
      {"Язык окна — язык рабочего стола; --help выводится на языке LC_ALL, LC_MESSAGES или LANG. "
       "Программа принимает и общие параметры программ Qt (например, -platform или -style); \"--\" "
       "заканчивает параметры.",
       "The window speaks the desktop's language; --help speaks that of LC_ALL, LC_MESSAGES or LANG. "
       "The program also takes the options every Qt program takes (such as -platform or -style); \"--\" "
       "ends the options."}},
     {{{"ФАЙЛ_АЛЬБОМА", "ALBUM_FILE"},
       {"файл альбома, который открыть при запуске", "an album file to open at start"}}},
     {HelpOption, VersionOption},
     {{{"0", "0"},
       {"окно закрыто; справка или версия показана", "the window was closed, or the help or version shown"}},
      WrongLine},
     {{{"musalbum ~/Music/music.mal", "musalbum ~/Music/music.mal"},
       {"Открыть каталог из ~/Music/music.mal:", "Open the catalog of ~/Music/music.mal:"}}}},
    {"musalbum-build",
     {"записать веб-альбом по файлу альбома", "write the web album of an album file"},
     {"ФАЙЛ_АЛЬБОМА ГЛАВНАЯ_СТРАНИЦА [ПАРАМЕТР]...", "ALBUM_FILE INDEX_PAGE [OPTION]..."},
     {{"Открывает ФАЙЛ_АЛЬБОМА так же, как команда Файл, Открыть, и без окна пишет тот же веб-альбом, что и "
       "команда Создать веб-альбом, с главной страницей ГЛАВНАЯ_СТРАНИЦА. Папка альбома берётся из файла; "
       "относительная отсчитывается от папки файла альбома. Сам файл альбома не меняется.",
       "Opens ALBUM_FILE as the command File, Open does and, without a window, writes the same web album as "
       "Create web-album, with its index page at INDEX_PAGE. The album directory is the one stored in the "
       "file; a relative one is taken from the album file's folder. The album file itself is not changed."},
      {"Ошибки выводятся в стандартный поток ошибок так, как их показало бы окно ошибки; при успехе "
       "программа ничего не выводит.",
       "Errors are printed on standard error as the program's error box would show them; success prints "
       "nothing."}},
     {{{"ФАЙЛ_АЛЬБОМА", "ALBUM_FILE"}, {"файл альбома (.mal)", "the album file (.mal)"}},
      {{"ГЛАВНАЯ_СТРАНИЦА", "INDEX_PAGE"},
       {"куда записать главную страницу сайта (например, index.htm); остальные страницы и плейлисты "
        "ложатся в папку альбома",
        "where to write the site's index page (for example index.htm); the other pages and the playlists "
        "go into the album directory"}}},
     {{{"--album-dir ПАПКА", "--album-dir DIR"},
       {"взять папкой альбома ПАПКУ вместо записанной в файле",
        "take DIR as the album directory instead of the one "
        "stored in the file"}},
      {{"--site-url АДРЕС", "--site-url URL"},
       {"адрес сайта для этой сборки (по нему лента называет альбомы и композиции); файл альбома не меняется, "
        "плейлисты называют файлы по нему, только если это включено в файле",
        "the site's address for this build (the feed names the albums and songs by it); the album file is not "
        "changed, and the playlists name files by it only when the file says so"}},
      SiteOptionsMark,
      CodePageOption,
      LangOption,
      HelpOption,
      VersionOption},
     {{{"0", "0"}, {"веб-альбом записан", "the web album was written"}},
      {{"1", "1"},
       {"файл альбома не прочитан или веб-альбом не записан (причину называет сообщение)",
        "the album file could not be read or the web album could not be written (the message says why)"}},
      WrongLine},
     {{{"musalbum-build ~/Music/music.mal ~/Music/index.htm --player on",
        "musalbum-build ~/Music/music.mal ~/Music/index.htm --player on"},
       {"Сайт каталога ~/Music/music.mal с плеером на страницах альбомов:",
        "The site of the catalog ~/Music/music.mal, with a player on its album pages:"}}}},
    {"musalbum-import",
     {"добавить музыку из папки в файл альбома по её тегам",
      "add a music folder to an album file by its tags"},
     {"ПАПКА_АЛЬБОМА ФАЙЛ_АЛЬБОМА [ПАРАМЕТР]...", "ALBUM_DIR ALBUM_FILE [OPTION]..."},
     {{"Читает теги музыкальных файлов (MP3, FLAC, Ogg Vorbis, Opus, MP4/M4A, WAV и других) в ПАПКЕ_АЛЬБОМА "
       "и ниже и добавляет их исполнителей, альбомы и композиции в каталог ФАЙЛА_АЛЬБОМА. Скрытые файлы и "
       "папки и файлы других типов пропускаются.",
       "Reads the tags of the music files (MP3, FLAC, Ogg Vorbis, Opus, MP4/M4A, WAV and more) at or below "
       "ALBUM_DIR and adds their artists, albums and songs to the catalog of ALBUM_FILE. Hidden files and "
       "folders, and files of other types, are passed over."},
      {"Несуществующий файл альбома создаётся с папкой альбома ПАПКА_АЛЬБОМА; существующий открывается так "
       "же, как команда Файл, Открыть (ПАПКА_АЛЬБОМА должна быть его папкой альбома или лежать в ней), и "
       "сохраняется так же, как Сохранить. Итог выводится в стандартный вывод, каждый пропущенный файл с "
       "причиной — в стандартный поток ошибок.",
       "A missing album file is created with ALBUM_DIR as its album directory; an existing one is opened as "
       "File, Open does (ALBUM_DIR must be its album directory or a folder in it) and saved as Save does. "
       "What was added is printed on standard output, every skipped file with its reason on standard "
       "error."}},
     {{{"ПАПКА_АЛЬБОМА", "ALBUM_DIR"}, {"папка с музыкой", "the folder of music"}},
      {{"ФАЙЛ_АЛЬБОМА", "ALBUM_FILE"},
       {"файл альбома (.mal), новый или существующий", "the album file (.mal), new or existing"}}},
     {{{"--extract-covers", "--extract-covers"},
       {"записать встроенные обложки в папки с музыкой (cover.jpg и т. п.), где обложки ещё нет",
        "write embedded covers into the music folders (cover.jpg and the like) that have none yet"}},
      {{"--quiet", "--quiet"},
       {"не выводить итог; ход работы на терминале и ошибки выводятся всё равно",
        "print no summary; the progress on a terminal and the errors are shown all the same"}},
      CodePageOption,
      LangOption,
      HelpOption,
      VersionOption},
     {{{"0", "0"}, {"файл альбома записан", "the album file was written"}},
      {{"1", "1"},
       {"файл альбома не прочитан или не записан, или в каталоге нет ни одной композиции (причину называет "
        "сообщение)",
        "the album file could not be read or written, or the catalog holds no song (the message says why)"}},
      WrongLine},
     {{{"musalbum-import ~/Music ~/Music/music.mal --extract-covers",
        "musalbum-import ~/Music ~/Music/music.mal --extract-covers"},
       {"Каталог всей музыки из ~/Music, с обложками:",
        "A catalog of all the music in ~/Music, with covers:"}}}},
};

// No bounds test: program must be one of the rows.
const Page& PageOf(Program program) { return Pages[static_cast<int>(program)]; }

// Characters, not bytes: the texts are UTF-8.
std::size_t Width(const std::string& s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// The help's line width, and the column at which each item's text begins after its term.
const std::size_t LineWidth = 79;
const std::size_t TermColumn = 24;

// Words of text filled into lines of LineWidth, the first one starting at
// column first (already written), the others indented by indent.
std::string Fill(const std::string& text, std::size_t first, std::size_t indent)
{
    // Words are split at single spaces; the empty words that doubled spaces leave are skipped. A
    // word wider than the line is never broken and may run past column 79. The first word always
    // stays on the current line, however far column first already is.
    std::string out;
    std::size_t column = first;
    bool lineStart = true;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find(' ', i);
        if (end == std::string::npos)
            end = text.size();
        std::string word = text.substr(i, end - i);
        i = end + 1;
        if (word.empty())
            continue;
        // The test counts the separating space: at column 70 a nine-character word needs 70 + 1 +
        // 9 = 80 > 79 columns, so it starts a new line at the indent.
        if (!lineStart && column + 1 + Width(word) > LineWidth) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineStart = true;
        }
        if (!lineStart) {
            out += ' ';
            ++column;
        }
        out += word;
        column += Width(word);
        lineStart = false;
    }
    // The result always ends with a newline, and empty text gives "\n" alone.
    return out + "\n";
}

// Each item is its term indented two spaces, padded to column 24, then its text filled from there.
// When the term leaves less than a two-space gap (wider than 22 characters), the text starts on
// the next line at column 24: "  --album-dir DIR" is 17 wide and is padded with 7 spaces, while
// the code page option's long term stands on a line of its own.
void AddItems(std::string& out, const Heading& heading, const std::vector<Item>& items, unsigned char lang)
{
    if (items.empty())
        return;
    // A blank line before every section heading.
    out += std::string("\n") + heading.help.In(lang) + "\n";
    for (const Item& item : items) {
        std::string line = std::string("  ") + item.term.In(lang);
        if (Width(line) + 2 > TermColumn) {
            out += line + "\n" + std::string(TermColumn, ' ');
        } else {
            out += line + std::string(TermColumn - Width(line), ' ');
        }
        out += Fill(item.text.In(lang), TermColumn, TermColumn);
    }
}

// Roff: hyphens as minus signs (options are typed with them), backslashes
// printed, and no line taken for a request.
std::string Roff(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '-')
            out += "\\-";
        else if (c == '\\')
            out += "\\e";
        else
            out += c;
    }
    // Without the zero-width \& in front, troff would take a line starting with a full stop or an
    // apostrophe for a request.
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out = "\\&" + out;
    return out;
}

bool PlaceholderStart(const std::string& s, std::size_t i)
{
    // Tests the word's first character only: an ASCII capital, or a Cyrillic capital encoded as
    // the two bytes D0 90 to D0 AF.
    unsigned char c = s[i];
    if (c >= 'A' && c <= 'Z')
        return true;
    // Cyrillic capitals А..Я: D0 90..D0 AF.
    return c == 0xD0 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x90 &&
           static_cast<unsigned char>(s[i + 1]) <= 0xAF;
}

// An option's or synopsis' words in roff: options bold, placeholders (words
// in capitals) italic, the rest as it is.
std::string RoffTerm(const std::string& term)
{
    // Splits the term at spaces, commas, brackets, bars and full stops, each of which is escaped
    // and written alone. Words starting with a hyphen are bold, words starting with a capital
    // italic, and any other word (on, off, en, a command's name) is bold too: "--lang en|ru"
    // becomes \fB\-\-lang\fR \fBen\fR|\fBru\fR.
    std::string out;
    std::size_t i = 0;
    while (i < term.size()) {
        std::size_t end = term.find_first_of(" ,[]|.", i);
        if (end == std::string::npos)
            end = term.size();
        if (end == i) {
            out += Roff(std::string(1, term[i]));
            ++i;
            continue;
        }
        std::string word = term.substr(i, end - i);
        if (word[0] == '-')
            out += "\\fB" + Roff(word) + "\\fR";
        else if (PlaceholderStart(word, 0))
            out += "\\fI" + Roff(word) + "\\fR";
        else
            out += "\\fB" + Roff(word) + "\\fR";
        i = end;
    }
    return out;
}

void AddManualItems(std::string& out, const Heading& heading, const std::vector<Item>& items,
                    unsigned char lang)
{
    if (items.empty())
        return;
    // Each item becomes a .TP tagged paragraph: the term on its first line, the text on the next.
    out += std::string(".SH \"") + heading.manual.In(lang) + "\"\n";
    for (const Item& item : items)
        out += ".TP\n" + RoffTerm(item.term.In(lang)) + "\n" + Roff(item.text.In(lang)) + "\n";
}

// Only ASCII letters change; every other byte is kept as it is, which is enough for the ASCII
// program names of the .TH line.
std::string Upper(const std::string& ascii)
{
    std::string out = ascii;
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

std::string ProgramName(Program program) { return PageOf(program).name; }

// In order: the usage line, the description's paragraphs with a blank line between them, then the
// arguments, options and exit status sections, and the examples last.
std::string HelpText(Program program, unsigned char lang)
{
    const Page& page = PageOf(program);
    std::string out =
        std::string(Usage.help.In(lang)) + " " + page.name + " " + page.synopsis.In(lang) + "\n";
    for (std::size_t i = 0; i < page.description.size(); ++i)
        out += (i ? "\n" : "") + Fill(page.description[i].In(lang), 0, 0);
    AddItems(out, Arguments, page.arguments, lang);
    AddItems(out, Options, WithSiteOptions(page.options), lang);
    AddItems(out, ExitStatus, page.exitStatus, lang);
    if (!page.examples.empty()) {
        out += std::string("\n") + Examples.help.In(lang) + "\n";
        for (const Item& example : page.examples)
            out += "  " + Fill(example.text.In(lang), 2, 2) + "    " + example.term.In(lang) + "\n";
    }
    return out;
}

// The usage line HelpText begins with, followed by where the full help is.
std::string WrongUsageText(Program program, unsigned char lang)
{
    const Page& page = PageOf(program);
    return std::string(Usage.help.In(lang)) + " " + page.name + " " + page.synopsis.In(lang) + "\n" +
           TextWith(MoreHelp.In(lang), {page.name}) + "\n";
}

std::string VersionText(Program program, const std::string& version)
{
    return ProgramName(program) + " " + version + "\n";
}

std::string ManualPage(Program program, unsigned char lang, const std::string& version,
                       const std::string& date)
{
    const Page& page = PageOf(program);
    // A roff comment line (.\") that readers of the manual do not see.
    std::string out = ".\\\" " + std::string(page.name) + "(1): written from the same texts as its --help.\n";
    // The title line: the upper-cased name, section 1, the date as given, "musalbum" with the
    // version, and the manual's title.
    out += ".TH " + Roff(Upper(page.name)) + " 1 " + date + " \"musalbum " + version + "\" \"" +
           ManualTitle.In(lang) + "\"\n";
    out += std::string(".SH \"") + NameHeading.In(lang) + "\"\n" + Roff(page.name) + " \\- " +
           Roff(page.summary.In(lang)) + "\n";
    out += std::string(".SH \"") + Usage.manual.In(lang) + "\"\n.B " + Roff(page.name) + "\n" +
           RoffTerm(page.synopsis.In(lang)) + "\n";
    out += std::string(".SH \"") + DescriptionHeading.In(lang) + "\"\n";
    for (std::size_t i = 0; i < page.description.size(); ++i)
        out += (i ? ".PP\n" : "") + Roff(page.description[i].In(lang)) + "\n";
    AddManualItems(out, Arguments, page.arguments, lang);
    AddManualItems(out, Options, WithSiteOptions(page.options), lang);
    AddManualItems(out, ExitStatus, page.exitStatus, lang);
    if (!page.examples.empty()) {
        out += std::string(".SH \"") + Examples.manual.In(lang) + "\"\n";
        for (const Item& example : page.examples)
            out += ".PP\n" + Roff(example.text.In(lang)) + "\n.PP\n.RS\n.nf\n" + Roff(example.term.In(lang)) +
                   "\n.fi\n.RE\n";
    }
    std::string others;
    // Every page but this one, written as ".BR name (1)" entries with a comma and a line break
    // between them.
    for (const Page& other : Pages) {
        if (&other == &page)
            continue;
        others += std::string(others.empty() ? "" : ",\n") + ".BR " + Roff(other.name) + " (1)";
    }
    out += std::string(".SH \"") + SeeAlsoHeading.In(lang) + "\"\n" + others + "\n";
    return out;
}

// Each option is read from its English term, so a term's spelling decides its name. A term without
// "--" gives no option. The result keeps the order of the options list, which ReadCommandLine uses
// to number its getopt_long table from 256.
std::vector<ProgramOption> ProgramOptions(Program program)
{
    std::vector<ProgramOption> out;
    for (const Item& item : WithSiteOptions(PageOf(program).options)) {
        // "-h, --help", "--album-dir DIR", "--player on|off": the long name, a
        // short one before it, a value after it.
        const std::string term = item.term.en;
        ProgramOption option;
        const std::size_t at = term.find("--");
        if (at == std::string::npos)
            continue;
        // A short name only when the term starts with a single hyphen and the long name comes at
        // least three characters later: "-h, --help" gives h and "--help".
        if (at >= 3 && term[0] == '-' && term[1] != '-')
            option.shortName = term[1];
        const std::size_t end = term.find(' ', at);
        option.name = term.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // A space after the long name means a value follows: "--album-dir DIR" takes a value,
        // "--version" none.
        option.takesValue = end != std::string::npos;
        out.push_back(option);
    }
    return out;
}

std::string LineFaultText(Program program, LineFault fault, const std::string& what, const std::string& value,
                          unsigned char lang)
{
    std::string subject = what;
    if (fault == LineFault::MissingArgument) {
        // what is the argument's number: its name as the help gives it.
        const std::vector<Item>& arguments = PageOf(program).arguments;
        // For a missing argument the reader passes the argument's number as a single digit ("0"
        // for the first file); it is shown by its term in the help, such as ALBUM_FILE, and a
        // number past the page's arguments gives an empty name.
        const std::size_t k = what.empty() ? 0 : std::size_t(what[0] - '0');
        subject = k < arguments.size() ? arguments[k].term.In(lang) : std::string();
    }
    // The value fills %2 only in the texts that hold it; the others ignore it.
    return TextWith(Faults[static_cast<int>(fault)].In(lang), {subject, value});
}

}  // namespace musalbum
