/*
 * Builds synthetic catalogs that come out the same on every run with the same seed. MakeCatalog
 * resets the state and adds artists, then albums, then songs through the core's append calls,
 * drawing every name from fixed word lists through one shared generator state. Each song's file
 * path is built from the artist folder, the album's year and name, and a zero-padded track number.
 * Grouped and CatalogSize::label format the counts shown in benchmark tables.
 */
#include "catalog_gen.h"

#include <array>
#include <cstdio>
#include <vector>

namespace musalbum::bench {

namespace {

// xorshift64*: small, fast and the same on every machine.
std::uint32_t Next(std::uint64_t& x)
{
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    // Next advances x in place, so every caller sharing one rng shifts all later draws; adding or
    // reordering a call changes every name that follows.
    return static_cast<std::uint32_t>((x * 2685821657736338717ULL) >> 32);
}

template <std::size_t N>
const char* Pick(std::uint64_t& rng, const std::array<const char*, N>& words)
{
    // Uses the low bits of one draw as the index; N comes from the array type, so each list's size
    // is fixed at compile time.
    return words[Next(rng) % N];
}

const std::array<const char*, 32> LatinWords = {
    "Midnight", "Velvet", "Horizon", "Echoes", "River", "Silver", "Thunder", "Garden",
    "Broken", "Satellite", "Summer", "Northern", "Lights", "Electric", "Dreams", "Ocean",
    "Shadow", "Crystal", "Highway", "Morning", "Stone", "Wild", "Heart", "Machine",
    "Golden", "Paper", "Winter", "Fire", "Station", "Avenue", "Blue", "Desert",
};
const std::array<const char*, 24> CyrillicWords = {
    "Звезда", "Город", "Ночной", "Река", "Ветер", "Дорога", "Лето", "Последний",
    "Белая", "Гроза", "Море", "Огни", "Песня", "Осень", "Небо", "Тишина",
    "Кино", "Сон", "Весна", "Поезд", "Зеркало", "Луна", "Время", "Дом",
};
// Four of the eight entries are empty, which ArtistName reads as no leading word.
const std::array<const char*, 8> Bands = {
    "The", "", "", "", "Orchestra of", "Группа", "", "DJ",
};

std::string Words(std::uint64_t& rng, int minWords, int maxWords)
{
    // The script is chosen before the word count, then each word takes one more draw.
    bool cyrillic = Next(rng) % 4 == 0;  // one name in four in Cyrillic
    // Yields a count from minWords to maxWords inclusive: for Words(rng, 1, 3), 1 + r % 3 gives 1,
    // 2 or 3.
    int n = minWords + int(Next(rng) % unsigned(maxWords - minWords + 1));
    std::string out;
    for (int i = 0; i < n; ++i) {
        if (i)
            out += ' ';
        out += cyrillic ? Pick(rng, CyrillicWords) : Pick(rng, LatinWords);
    }
    return out;
}

// File names keep what a ripper keeps: blanks, Cyrillic, a few marks.
std::string FilePart(const std::string& name)
{
    std::string out;
    for (char c : name)
        out += (c == '/' || c == '\\' || c == ':') ? '_' : c;
    return out;
}

}  // namespace

std::string CatalogSize::label() const
{
    return Grouped(artists) + " x " + std::to_string(albums) + " x " + std::to_string(songs);
}

std::string Grouped(long long n)
{
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Puts a comma wherever the remaining digits are a multiple of three: "1234567" gets
        // commas before index 1 (6 left) and index 4 (3 left), giving "1,234,567".
        if (i && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

std::string ArtistName(std::uint64_t& rng)
{
    std::string band = Pick(rng, Bands);
    std::string name = Words(rng, 1, 3);
    return band.empty() ? name : band + " " + name;
}

void MakeCatalog(State& s, const CatalogSize& size, const std::string& albumDir, std::uint32_t seed)
{
    ResetState(s, albumDir);
    s.LangIndex = 1;
    s.AlbumDir = albumDir;
    s.AlbumDirSet = true;
    s.HeaderText = "My music collection";
    s.CopyrightHTML = "<p>&copy; 2024 Collector</p>";
    // The seed changes only the low 32 bits, so the state is never zero, which xorshift needs.
    std::uint64_t rng = 0x9E3779B97F4A7C15ULL ^ seed;
    s.Artists.reserve(std::size_t(size.artists));
    for (int a = 0; a < size.artists; ++a) {
        AppendArtist(s, ArtistName(rng));
        // Stays valid through the album loop because no artist is appended until the next pass.
        TArtist& artist = s.Artists.back();
        std::string artistDir = FilePart(artist.Name);
        artist.Albums.reserve(std::size_t(size.albums));
        for (int b = 0; b < size.albums; ++b) {
            // Years run from 1965 to 2024, drawn before the album name.
            std::string year = std::to_string(1965 + Next(rng) % 60);
            AppendAlbum(s, a, Words(rng, 1, 4));
            TAlbum& album = artist.Albums.back();
            std::string albumDirName = artistDir + "/" + year + " - " + FilePart(album.Name);
            // About two albums in three get a cover path.
            if (Next(rng) % 3 != 0)
                album.Cover = albumDirName + "/cover.jpg";
            album.Songs.reserve(std::size_t(size.songs));
            for (int k = 0; k < size.songs; ++k) {
                std::string title = Words(rng, 1, 5);
                char number[12];  // room for any int, so the format cannot truncate
                std::snprintf(number, sizeof number, "%02d", k + 1);
                ReserveSong(s, a, b, albumDirName + "/" + number + " - " + FilePart(title) + ".mp3");
                CommitSong(s, a, b, title);
            }
        }
    }
}

}  // namespace musalbum::bench
