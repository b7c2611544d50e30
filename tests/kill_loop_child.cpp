// The programs the kill loop (tests/kill_loop.sh) kills, without a window:
//   kill_loop_child make OUT.mal ALBUM_DIR ARTISTS ALBUMS SONGS TAG   a catalog of that size
//   kill_loop_child save IN.mal OUT.mal                               Open IN, then Save as OUT
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "core/album_file/album_file.h"
#include "core/catalog/catalog.h"

using namespace musalbum;

// The process exits with 0 on success, 1 when an std::exception escapes, and 2 for an unknown mode
// or wrong argument count, so a caller can tell the three apart.
int main(int argc, char** argv)
{
    try {
        std::string mode = argc > 1 ? argv[1] : "";
        State s;
        // The state is reset first in both modes; "make" then overwrites AlbumDir with its own
        // argument.
        ResetState(s, "/");
        if (mode == "make" && argc == 8) {
            s.AlbumDir = argv[3];
            const std::string tag = argv[7];
            // atoi gives 0 for text that is not a number, so a bad count makes that loop run zero
            // times instead of failing.
            const int artists = std::atoi(argv[4]), albums = std::atoi(argv[5]), songs = std::atoi(argv[6]);
            for (int a = 0; a < artists; ++a) {
                AppendArtist(s, tag + " artist " + std::to_string(a));
                for (int b = 0; b < albums; ++b) {
                    AppendAlbum(s, a, tag + " album " + std::to_string(b) + " of artist " + std::to_string(a));
                    for (int k = 0; k < songs; ++k) {
                        // For example, artist 1, album 0, song 2 with the tag "T" gives the file
                        // "Music/T 1/0/2.mp3" and the title "T song 1/0/2".
                        std::string n = std::to_string(a) + "/" + std::to_string(b) + "/" + std::to_string(k);
                        // Each song is reserved with its file before CommitSong gives it its
                        // title.
                        ReserveSong(s, a, b, "Music/" + tag + " " + n + ".mp3");
                        CommitSong(s, a, b, tag + " song " + n);
                    }
                }
            }
            // The catalog is built entirely in memory before it is written once, so the file is
            // written by a single SaveAlbumFile call.
            SaveAlbumFile(s, argv[2]);
            return 0;
        }
        if (mode == "save" && argc == 4) {
            // The save goes through a full open, so the output holds what OpenAlbumFile read back,
            // not a byte copy of the input.
            OpenAlbumFile(s, argv[2]);
            SaveAlbumFile(s, argv[3]);
            return 0;
        }
    } catch (const std::exception& e) {
        // The exception's message goes to stderr on one line.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fputs("usage: kill_loop_child make OUT ALBUM_DIR ARTISTS ALBUMS SONGS TAG | save IN OUT\n", stderr);
    return 2;
}
