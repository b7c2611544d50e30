// Import of a music folder: finds the music files at or below a folder of the
// album directory, reads their tags and merges them into the catalog by the
// rules of import_rules.h.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/import/import_rules.h"

namespace musalbum {

struct ImportOptions {
    // Write an album's embedded picture to cover.<ext> in its folder when the
    // folder has no cover file. Off: nothing is written into the music folders.
    bool ExtractCovers = false;
    // Threads that read tags; 0: one per processor, at most MaxReaders. The
    // catalog does not depend on it.
    unsigned Readers = 0;
};
inline constexpr unsigned MaxReaders = 8;

// Called after each file read (done of total) and while covers are written;
// returning false cancels the import.
using ImportProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Imports the music at or below importFolder into the catalog of s. albumFolder
// is the album directory's absolute form; importFolder must be it or lie below
// it (else text 25 and the album directory as typed). Files and folders whose
// names start with "." are passed over, and so are files of other types than
// music; music that cannot be read is reported as skipped.
// Everything is read into a copy of the catalog, which takes the place of s's
// at the end: on Cancel (false) or an error (text 23 and the folder when
// importFolder cannot be read) s is as it was and no cover file remains.
// Only ArtistCount and Artists change.
bool ImportMusic(State& s, const std::string& albumFolder, const std::string& importFolder,
                 const ImportOptions& options, ImportReport& report, const ImportProgress& progress = {});

// The summary in language lang: what was added, what was already there, the
// covers written, and the number of files skipped.
std::vector<std::string> ImportSummaryLines(const ImportReport& report, unsigned char lang);
// One line per skipped file: its name below the album directory and why.
std::vector<std::string> SkippedFileLines(const ImportReport& report, unsigned char lang);

}  // namespace musalbum
