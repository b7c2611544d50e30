// Album files larger than the reader's buffer: texts that straddle its refills,
// a text longer than the buffer, cuts at and around the refill boundaries, and
// files large enough for the heap to be reserved while they are read.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/files.h"

#include "core/album_file/album_file.h"
#include "core/text/errors.h"

using namespace musalbum;
using namespace musalbum::test;

namespace {

// About 1.5 MB: song texts of every length from 0 to 60 bytes, so that the
// refills fall inside counts as well as inside texts, and one 300 kB title.
State LargeCatalog()
{
    State s;
    ResetState(s, "/music");
    for (int a = 0; a < 120; ++a) {
        AppendArtist(s, "Artist " + std::to_string(a) + std::string(std::size_t(a % 23), 'x'));
        for (int b = 0; b < 10; ++b) {
            AppendAlbum(s, a, "Альбом " + std::to_string(b));
            s.Artists[std::size_t(a)].Albums[std::size_t(b)].Cover = b % 3 ? "" : "cover " + std::to_string(a) + ".jpg";
            for (int k = 0; k < 12; ++k) {
                int n = (a * 120 + b * 12 + k) % 61;
                ReserveSong(s, a, b, std::string(std::size_t(n), 'f') + ".mp3");
                CommitSong(s, a, b, std::string(std::size_t(n), 't'));
            }
        }
    }
    s.Artists[7].Albums[3].Songs[5].Title = std::string(300000, 'L');
    s.CopyrightHTML = "<p>" + std::string(70000, 'c') + "</p>";
    return s;
}

}  // namespace

TEST(AlbumFileLarge, ReadsBackExactlyWhatWasSaved)
{
    TempDir dir;
    State saved = LargeCatalog();
    SaveAlbumFile(saved, dir / "big.mal");
    std::string bytes = ReadBytes(dir / "big.mal");
    ASSERT_GT(bytes.size(), 1'000'000u);

    AlbumFileContents fromFile, fromMemory;
    ASSERT_EQ(ReadAlbumFile(dir / "big.mal", fromFile), AlbumFileStatus::Ok);
    ASSERT_EQ(ParseAlbumFile(bytes, fromMemory), AlbumFileStatus::Ok);
    State a, b;
    ResetState(a, "/");
    ResetState(b, "/");
    ApplyAlbumFile(a, std::move(fromFile));
    ApplyAlbumFile(b, std::move(fromMemory));
    EXPECT_EQ(AlbumFileImage(a), bytes);
    EXPECT_EQ(AlbumFileImage(b), bytes);
    EXPECT_EQ(a.Artists[7].Albums[3].Songs[5].Title.size(), 300000u);
}

TEST(AlbumFileLarge, CutsAtAndAroundRefillsAreRefusedWithNothingChanged)
{
    TempDir dir;
    State saved = LargeCatalog();
    std::string bytes = AlbumFileImage(saved);
    const std::size_t buffer = 256 * 1024;
    State s;
    ResetState(s, "/x");
    AppendArtist(s, "mine");
    std::string before = AlbumFileImage(s);
    for (std::size_t cut : {buffer - 1, buffer, buffer + 1, 2 * buffer + 3, bytes.size() / 2, bytes.size() - 1}) {
        WriteBytes(dir / "cut.mal", bytes.substr(0, cut));
        AlbumFileContents out;
        EXPECT_EQ(ReadAlbumFile(dir / "cut.mal", out), AlbumFileStatus::Damaged) << cut;
        EXPECT_THROW(OpenAlbumFile(s, dir / "cut.mal"), AppError) << cut;
        EXPECT_EQ(AlbumFileImage(s), before) << cut;
    }
}

// A file large enough for the heap to be grown and marked for huge pages while
// it is read, read by two threads at once and then again: every read is whole.
TEST(AlbumFileLarge, FilesThatReserveTheHeapReadBackWholeFromAnyThread)
{
    TempDir dir;
    State saved;
    ResetState(saved, "/music");
    for (int a = 0; a < 380; ++a) {
        AppendArtist(saved, "Artist " + std::to_string(a));
        for (int b = 0; b < 20; ++b) {
            AppendAlbum(saved, a, "Album " + std::to_string(b));
            for (int k = 0; k < 12; ++k) {
                std::string n = std::to_string((a * 20 + b) * 12 + k);
                ReserveSong(saved, a, b, "Artist " + std::to_string(a) + "/Album/" + n + " some song title.mp3");
                CommitSong(saved, a, b, "Song number " + n + " with a title of some length");
            }
        }
    }
    SaveAlbumFile(saved, dir / "big.mal");
    const std::string bytes = ReadBytes(dir / "big.mal");
    ASSERT_GT(bytes.size(), 8u << 20);  // the size from which the heap is reserved

    auto readBack = [&] {
        AlbumFileContents c;
        if (ReadAlbumFile(dir / "big.mal", c) != AlbumFileStatus::Ok)
            return std::string("not read");
        State s;
        ResetState(s, "/");
        ApplyAlbumFile(s, std::move(c));
        return AlbumFileImage(s);
    };
    std::string other;
    std::thread t([&] { other = readBack(); });
    std::string here = readBack();
    t.join();
    EXPECT_TRUE(here == bytes);
    EXPECT_TRUE(other == bytes);
    EXPECT_TRUE(readBack() == bytes);
}
