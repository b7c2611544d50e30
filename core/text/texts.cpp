/*
 * Holds the two-language interface text table and the helpers that choose a language and fill
 * placeholders. Text indexes Texts by a TextId row and a language column. The language comes
 * either from DetectLanguage over the system's language names or from LocaleLanguage over the
 * locale environment variables. TextWith then replaces %1 to %9 in a looked-up text with values
 * from the caller, so a message is built as TextWith(Text(id, lang), {...}). No state is kept
 * between calls; DisplayLocale reads the environment anew each time.
 */
#include "core/text/texts.h"

#include <cstdlib>

namespace musalbum {

// Each row holds its Russian text first and its English text second, matching LangRussian == 0 and
// LangEnglish == 1. The number in each row's leading comment must equal the TextId value of the
// same name. The array bound rejects extra rows at compile time, but too few rows would leave the
// trailing entries as null pointers. Row 0 labels the switch to the other language, so each column
// names the language it switches to. %1-style placeholders in an entry are filled by TextWith.
const char* const Texts[TextCount][2] = {
    /* 0 */ {"English version", "Русская версия"},
    /* 1 */ {"Введите имя исполнителя или название группы:", "Enter artist name:"},
    /* 2 */ {"Исполнитель", "Artist"},
    /* 3 */ {"Добавить", "New"},
    /* 4 */ {"Выход", "Exit"},
    /* 5 */ {"Язык", "Language"},
    /* 6 */ {"Русский", "Russian"},
    /* 7 */ {"Английский", "English"},
    /* 8 */ {"Открыть", "Open"},
    /* 9 */ {"Сохранить", "Save"},
    /* 10 */ {"Сохранить как", "Save As"},
    /* 11 */ {"Переименовать", "Rename"},
    /* 12 */ {"Файл", "File"},
    /* 13 */ {"Удалить", "Delete"},
    /* 14 */ {"Альбом", "Album"},
    /* 15 */ {"Композиция", "Track"},
    /* 16 */ {"Обложка", "Image"},
    /* 17 */ {"Сформировать html страницы", "Create web-album"},
    /* 18 */ {"Путь к альбому", "Album directory"},
    /* 19 */ {"Ошибка открытия файла!", "File error!"},
    /* 20 */ {"Неизвестная версия файла конфигурации !", "Invalid configuration file version !"},
    /* 21 */ {"Путь к альбому", "Directory selection"},
    /* 22 */ {"Задайте путь к альбому", "Select album directory"},
    /* 23 */ {"Не удаётся найти: ", "Can't open directory:"},
    /* 24 */ {"Засуньте что-нибудь в ", "Insert disk into "},
    /* 25 */ {"Все файлы и папки должны быть внутри альбома!", "Place this file into the album directory!"},
    /* 26 */ {"Выбрать файл", "Select file"},
    /* 27 */ {"Web-страницы", "HTML pages"},
    /* 28 */ {"Фрейм заголовка", "Header frame"},
    /* 29 */ {"Заголовок", "Header"},
    /* 30 */ {"Фрейм списка исполнителей", "Artist list frame"},
    /* 31 */ {"Фрейм композиций", "Tracks frame"},
    /* 32 */ {"Фон", "Background"},
    /* 33 */ {"Шрифт", "Font"},
    /* 34 */ {"Цвет фона", "Background color"},
    /* 35 */ {"Переписать файл?", "Rewrite file?"},
    /* 36 */ {"Шрифт списка альбомов", "Album list font"},
    /* 37 */ {"Альбом пуст или не задан рабочий каталог.", "Not enough data!"},
    /* 38 */ {"Размеры фреймов", "Frame size"},
    /* 39 */ {"Высота заголовка:", "Header heigth:"},
    /* 40 */ {"Ширина списка исполнителей:", "Artist list width:"},
    /* 41 */ {"А где ты видел(а) такое число?", "> 100%?????"},
    /* 42 */ {"Сортировать по алфавиту", "Alphabetically"},
    /* 43 */ {"Автор: разработчики Rider azovu, e-mail: authors@example.org, "
              "web: http://www.example.org/musalbum/, FidoNet: 2:5020/9999.1",
              "Autor: the Rider azovu developers, e-mail: authors@example.org, "
              "web: http://www.example.org/musalbum/, FidoNet: 2:5020/9999.1"},
    /* 44 */ {"Автор", "Autor"},
    /* 45 */ {"О программе", "About program"},
    /* 46 */ {"Программа Quavella создаёт музыкальный HTML альбом. Перед стартом необходимо создать "
              "папку альбома и поместить в неё все необходимые файлы и папки.",
              "Quavella auto creates music web-albums. Before program start you must place music "
              "files and directories into a separate directory (album directory)."},
    /* 47 */ {"Лицензионное соглашение", "License Agreement"},
    /* 48 */ {"Программу можно свободно использовать и передавать другим без изменений. "
              "Она поставляется как есть, без каких-либо гарантий: авторы не отвечают "
              "за ущерб от её использования.",
              "You may use this program freely and pass it on unchanged. It comes as it is, "
              "without any warranty: the authors are not liable for any loss arising from its use."},
    /* 49 */ {"Просмотр", "View"},
    /* 50 */ {"Закрыть", "Close browser"},
    /* 51 */ {"Проиграть весь альбом", "Play all"},
    /* 52 */ {"URL сайта", "Site URL"},
    /* 53 */ {"Добавить Copyright", "Add Copyrigth"},
    /* 54 */ {"Имя (компания):", "Name (Company):"},
    /* 55 */ {"Ссылка:", "Link:"},
    /* 56 */ {"Больше 201 альбома у исполнителя или 201 композиции в альбоме быть не может!",
              "An artist holds at most 201 albums and an album at most 201 songs!"},
    /* 57 */ {"Запуск: musalbum [ФАЙЛ_АЛЬБОМА]\n"
              "Открывает ФАЙЛ_АЛЬБОМА (.mal) так же, как команда Файл, Открыть.\n",
              "Usage: musalbum [ALBUM_FILE]\n"
              "Opens ALBUM_FILE (.mal) as the command File, Open does.\n"},
    /* 58 */ {"Ничего не записано: страница альбома заменила бы файл альбома",
              "Nothing was written: a page of the web album would replace the album file"},
    /* 59 */ {"Неизвестный исполнитель", "Unknown artist"},
    /* 60 */ {"Импорт папки...", "Import folder..."},
    /* 61 */ {"Импорт папки", "Import folder"},
    /* 62 */ {"Добавить в каталог музыку из папки альбома по её тегам:",
              "Add the music of the album directory to the catalog by its tags:"},
    /* 63 */ {"Записать встроенные обложки в папки с музыкой (cover.jpg)",
              "Write embedded covers into the music folders (cover.jpg)"},
    /* 64 */ {"Чтение тегов музыкальных файлов...", "Reading the tags of the music files..."},
    /* 65 */ {"Отмена", "Cancel"},
    /* 66 */ {"Добавлено исполнителей: %1, альбомов: %2, композиций: %3.",
              "Added artists: %1, albums: %2, songs: %3."},
    /* 67 */ {"Уже были в каталоге композиций: %1.", "Songs already in the catalog: %1."},
    /* 68 */ {"Пропущено файлов: %1.", "Files skipped: %1."},
    /* 69 */ {"Записано обложек: %1.", "Covers written: %1."},
    /* 70 */ {"не удаётся прочитать", "cannot be read"},
    /* 71 */ {"в альбоме уже 201 композиция", "the album already holds 201 songs"},
    /* 72 */ {"у исполнителя уже 201 альбом", "the artist already holds 201 albums"},
    /* 73 */ {"не удаётся записать", "cannot be written"},
    /* 74 */ {"Плеер на страницах альбомов", "Player on album pages"},
    /* 75 */ {"Расширенные плейлисты (.m3u8)", "Extended playlists (.m3u8)"},
    /* 76 */ {"Проиграть весь альбом (.m3u8)", "Play all (.m3u8)"},
    /* 77 */ {"Не хватает памяти, чтобы открыть файл. Открытый альбом не изменился.",
              "Not enough memory to open the file. The open album is unchanged."},
    /* 78 */ {"Цвет...", "Color..."},
    /* 79 */ {"Не сохранять", "Discard"},
    /* 80 */ {"Сохранить изменения в «%1»?", "Save changes to %1?"},
    /* 81 */ {"Без имени", "Untitled"},
    /* 82 */ {"Вернуть удалённое", "Undo"},
    /* 83 */ {"Не хватает памяти, чтобы выполнить команду.", "Not enough memory to finish the command."},
    /* 84 */ {"Страницы для современных браузеров", "Pages for today's browsers"},
    /* 85 */ {"Исполнители и альбомы", "Artists and albums"},
    /* 86 */ {"Плейлист:", "Playlist:"},
    /* 87 */ {"Все композиции", "All songs"},
    /* 88 */ {"Предыдущая композиция", "Previous song"},
    /* 89 */ {"Следующая композиция", "Next song"},
    /* 90 */ {"В «%1» есть настройки более новой версии программы; они сохранены как есть, "
              "пока не меняются параметры сайта, длительности и файлы композиций.",
              "%1 holds settings of a newer version of the program; they are kept as they are while "
              "the site options, song lengths and song files stay unchanged."},
    /* 91 */ {"Настройки более новой версии программы в «%1» не сохранены: изменились параметры сайта, "
              "длительности или файлы композиций.",
              "The settings of a newer version of the program in %1 were left out: the site options, "
              "song lengths or song files were changed."},
    /* 92 */ {"Файл «%1» создан в Windows: его тексты прочитаны в кодировке %2, пути преобразованы; "
              "Сохранить запишет их в UTF-8.",
              "%1 was made on Windows: its texts were read as %2 and its paths converted; Save writes them "
              "in UTF-8."},
    /* 93 */ {"Файл «%1» создан в Windows: пути в нём преобразованы; Сохранить запишет их такими.",
              "%1 was made on Windows: its paths were converted; Save writes them so."},
    /* 94 */ {"Прочитать как %1", "Read as %1"},
    /* 95 */ {"Разные исполнители", "Various Artists"},
    /* 96 */ {"%1 — ссылка другого пользователя; по ней не переходили.",
              "%1 is a link made by another user; it was not followed."},
    /* 97 */ {"Отменить", "Undo"},
    /* 98 */ {"Повторить", "Redo"},
    /* 99 */ {"Отменить: %1", "Undo %1"},
    /* 100 */ {"Повторить: %1", "Redo %1"},
    /* 101 */ {"новый исполнитель", "new artist"},
    /* 102 */ {"новый альбом", "new album"},
    /* 103 */ {"новая композиция", "new song"},
    /* 104 */ {"переименование исполнителя", "rename artist"},
    /* 105 */ {"переименование альбома", "rename album"},
    /* 106 */ {"переименование композиции", "rename song"},
    /* 107 */ {"удаление исполнителя", "delete artist"},
    /* 108 */ {"удаление альбома", "delete album"},
    /* 109 */ {"удаление композиции", "delete song"},
    /* 110 */ {"перемещение вверх", "move up"},
    /* 111 */ {"перемещение вниз", "move down"},
    /* 112 */ {"сортировка по алфавиту", "sort alphabetically"},
    /* 113 */ {"импорт папки", "import folder"},
    /* 114 */ {"путь к альбому", "album directory"},
    /* 115 */ {"обложка", "image"},
    /* 116 */ {"стиль фрейма", "frame style"},
    /* 117 */ {"текст заголовка", "header text"},
    /* 118 */ {"размеры фреймов", "frame size"},
    /* 119 */ {"Copyright", "copyright"},
    /* 120 */ {"URL сайта", "site URL"},
    /* 121 */ {"параметр сайта", "site option"},
    /* 122 */ {"Настройки сайта в «%1» повреждены: каталог открыт, параметры сайта, длительности и "
              "исполнители композиций взяты по умолчанию; Сохранить запишет их заново.",
              "The site settings in %1 are damaged: the catalog was opened, and the site options, song "
              "lengths and song artists were set to their defaults; Save writes them anew."},
    /* 123 */ {"Композиция %1", "Track %1"},
    /* 124 */ {"ссылка на файл вне папки альбома", "a link to a file outside the album directory"},
    /* 125 */ {"«%1» лежит вне своей папки альбома %2, а его композиции — рядом с ним: папкой альбома "
               "взята его папка %3; Сохранить запишет её.",
               "%1 lies outside its album directory %2, and its songs lie beside it: its own folder %3 is "
               "taken as the album directory; Save stores it."},
    /* 126 */ {"Главная страница %1 лежит не в папке альбома %2: её фреймы не найдут страниц сайта.",
               "The index page %1 does not lie in the album directory %2: its frames will not find the "
               "site's pages."},
    /* 127 */ {"Сохранение «%1» было прервано; версия до него — в %2.",
               "A save of %1 was cut off; the version from before it is in %2."},
    /* 128 */ {"Открыть прежнюю версию", "Open the earlier version"},
    /* 129 */ {"%1 из %2 файлов, %3 в секунду, осталось %4", "%1 of %2 files, %3 a second, %4 left"},
    /* 130 */ {"Ссылки для скачивания (композиции и .zip альбома)", "Downloads (songs and an album .zip)"},
    /* 131 */ {"Лента альбомов (Atom), когда задан адрес сайта", "Album feed (Atom), when a site URL is set"},
    /* 132 */ {"это не обычный файл (папка или устройство)", "not a regular file (a folder or a device)"},
    /* 133 */ {"все имена для резервной копии заняты", "every name for a backup copy is taken"},
    /* 134 */ {"другая программа заменила или удалила файл во время записи",
               "another program replaced or removed the file while it was being written"},
    /* 135 */ {"это не файл альбома", "not an album file"},
    /* 136 */ {"файл повреждён или обрывается", "the file is damaged or cut short"},
    /* 137 */ {"путь к альбому не задан или не найден", "no album directory is set, or it is not found"},
    /* 138 */ {"в каталоге нет ни одного исполнителя", "the catalog holds no artist"},
    /* 139 */ {"в папке не найдено ни одного музыкального файла", "no music file was found in the folder"},
    /* 140 */ {"запись туда запрещена правилами программы", "the program's rules do not let it write there"},
    /* 141 */ {"версия %1, эта программа читает версию 1", "version %1; this program reads version 1"},
    /* 142 */ {"Веб-альбом ещё не создан: сначала создайте его.",
               "There is no web album yet: create the web album first."},
    /* 143 */ {"Не удалось запустить окно просмотра %1.", "The preview program %1 could not be started."},
    /* 144 */ {"«%1» — не целое число.", "\"%1\" is not a whole number."},
    /* 145 */ {"Сюда можно перетащить только один файл альбома (.mal).",
               "Only one album file (.mal) can be dropped here."},
    /* 146 */ {"В альбоме нет композиций.", "This album has no songs."},
    /* 147 */ {"Альбомов нет.", "No albums."},
    /* 148 */ {"Композиций: %1", "Songs: %1"},
    /* 149 */ {"Длительность: %1", "Length: %1"},
    /* 150 */ {"Скачать", "Download"},
    /* 151 */ {"Скачать альбом (.zip)", "Download the album (.zip)"},
    /* 152 */ {"Играть", "Play"},
    /* 153 */ {"Пауза", "Pause"},
    /* 154 */ {"Позиция", "Position"},
    /* 155 */ {"не удалось воспроизвести", "could not be played"},
    /* 156 */ {"В новом файле альбома включены плеер на страницах, расширенные плейлисты и страницы для "
               "современных браузеров.",
               "The new album file has the player on the pages, the extended playlists and the pages for "
               "today's browsers switched on."},
};

// Looks a row up by the numeric value of id and copies the chosen entry into a new std::string.
std::string Text(TextId id, unsigned char lang)
{
    const int n = static_cast<int>(id);
    // Both bounds are checked, so a TextId cast from an unchecked integer, or a language value
    // other than 0 or 1, gives an empty string instead of a read outside the table.
    if (n < 0 || n >= TextCount || lang > 1)
        return std::string();
    return Texts[n][lang];
}

// Exact byte comparison with the UTF-8 name: "русский", "Russian" or "ru" do not count.
unsigned char DetectLanguage(const std::vector<std::string>& systemLanguageNames)
{
    unsigned char lang = LangEnglish;
    // The loop neither stops at a match nor resets lang, so the position of the Russian entry in
    // the list does not matter. An empty list gives English.
    for (const std::string& name : systemLanguageNames)
        if (name == "Русский")
            lang = LangRussian;
    return lang;
}

std::string DisplayLocale()
{
    // The order gives LC_ALL priority over LC_MESSAGES, and LC_MESSAGES over LANG, as the C
    // library itself weighs them for messages.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // A variable that is set but empty is treated as unset, so LC_ALL="" falls through to
        // LC_MESSAGES.
        if (v && *v)
            return v;
    }
    return std::string();
}

bool RussianLocale(const std::string& localeName)
{
    // The language part runs up to the first "_", "." or "@", or is the whole name when none
    // appears. "ru_RU.UTF-8" and "ru@petr1708" give "ru" and match. "russian", "rus" and "" do
    // not, and give English.
    return localeName.substr(0, localeName.find_first_of("_.@")) == "ru";
}

// With no locale variable set, DisplayLocale returns "", which is not "ru", so the interface falls
// back to English.
unsigned char LocaleLanguage() { return RussianLocale(DisplayLocale()) ? LangRussian : LangEnglish; }

// Fills placeholders %1 to %9 only: one digit after '%' picks values[digit - 1].
std::string TextWith(std::string_view text, std::initializer_list<std::string_view> values)
{
    // One pass over the text, so a value holding "%2" is never filled in itself.
    std::string out;
    // The text's size is only a starting guess; long values make the buffer grow.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // k is the value index named by the next byte. If that byte is below '1', the unsigned
        // wrap makes k huge. At the last byte, k is set to values.size(). Either way the test
        // below fails. Example: "%1 of %2" with {"3", "10"} gives "3 of 10". "%%" and "%0" stay as
        // they are, and "%10" with one value becomes that value followed by "0".
        const std::size_t k = i + 1 < text.size() ? std::size_t(text[i + 1] - '1') : values.size();
        // A placeholder past the values given, such as %3 with two values, is copied literally.
        if (text[i] == '%' && k < values.size()) {
            out += values.begin()[k];
            // Skips the digit so it is not copied after the value.
            ++i;
        } else {
            // Every other byte, including a lone '%', is copied unchanged, so UTF-8 in the text
            // passes through byte by byte.
            out += text[i];
        }
    }
    return out;
}

}  // namespace musalbum
