// Fuzz target: the album file reader, and everything built from what it accepts.
// An accepted file must come back byte for byte from the writer up to its
// settings block, the block must read back to the same values, and the pages of
// its web album must build.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

#include "core/album_file/album_file.h"
#include "core/site/playlists.h"
#include "core/site/site_pages.h"
#include "core/site/site_writer.h"
#include "fuzz_check.h"

using namespace musalbum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AlbumFileContents c;
    const AlbumFileStatus status = ParseAlbumFile(bytes, c);

    // The file reader (in pieces, from a file in memory) agrees with the image reader.
    static const int fd = ::memfd_create("album", 0);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(::ftruncate(fd, 0) == 0 && ::pwrite(fd, data, size, 0) == ssize_t(size));
    AlbumFileContents fromFile;
    FUZZ_CHECK(ReadAlbumFile("/proc/self/fd/" + std::to_string(fd), fromFile) == status);
    if (status != AlbumFileStatus::Ok)
        return 0;
    FUZZ_CHECK(fromFile.Artists.size() == c.Artists.size() && fromFile.CopyrightHTML == c.CopyrightHTML);

    FUZZ_CHECK(c.ArtistCount >= 0 && c.Artists.size() == std::size_t(c.ArtistCount));
    for (const TArtist& artist : c.Artists) {
        FUZZ_CHECK(artist.Albums.size() == artist.AlbumCount);
        for (const TAlbum& album : artist.Albums)
            FUZZ_CHECK(album.Songs.size() == album.SongCount);
    }
    for (std::size_t a = 0; a < c.Artists.size(); ++a)
        for (const TAlbum& album : c.Artists[a].Albums)
            for (const TSong& song : album.Songs)
                FUZZ_CHECK(song.DurationMs >= UnknownDuration);
    const std::uint8_t useSiteURL = c.UseSiteURL;
    const std::size_t tailAfterFlag = 4 + c.SiteURL.size() + 4 + c.CopyrightHTML.size();

    State s;
    ResetState(s, "/");
    ApplyAlbumFile(s, std::move(c));

    // The writer gives back the bytes read up to CopyrightHTML; only the stored
    // flag byte is made 0 or 1. The settings block follows in its own form, or,
    // of a later version, as it was read.
    const std::string image = AlbumFileImage(s);
    const bool kept = KeepsNewerSettings(s);
    const std::string block = kept ? s.NewerSettings : SettingsBlockImage(s);
    FUZZ_CHECK(image.size() >= block.size() && image.compare(image.size() - block.size(), block.size(), block) == 0);
    FUZZ_CHECK(!kept || bytes.ends_with(block));
    const std::size_t baseSize = image.size() - block.size();
    FUZZ_CHECK(baseSize <= bytes.size());
    std::string expected(bytes.substr(0, baseSize));
    expected[baseSize - tailAfterFlag - 1] = useSiteURL ? 1 : 0;
    FUZZ_CHECK(image.compare(0, baseSize, expected) == 0);
    // What the writer made reads back to the same state.
    AlbumFileContents again;
    FUZZ_CHECK(ParseAlbumFile(image, again) == AlbumFileStatus::Ok);
    FUZZ_CHECK(again.PlayerOnPages == s.PlayerOnPages && again.ExtendedPlaylists == s.ExtendedPlaylists);
    State t;
    ResetState(t, "/");
    ApplyAlbumFile(t, std::move(again));
    FUZZ_CHECK(AlbumFileImage(t) == image);

    // Every page and playlist of the site builds from it.
    std::size_t lines = IndexPageLines(s).size() + HeadPageLines(s).size() + ListPageLines(s).size() +
                        EmptyTracksPageLines(s).size();
    for (std::size_t a = 0; a < s.Artists.size(); ++a)
        for (std::size_t b = 0; b < s.Artists[a].AlbumCount; ++b) {
            lines += AlbumPageLines(s, a, b).size();
            FUZZ_CHECK(PlaylistLines(s, a, b).size() == s.Artists[a].Albums[b].SongCount);
        }
    FUZZ_CHECK(lines > 0);
    return 0;
}
