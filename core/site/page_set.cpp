/*
 * Fills the two page sets, one builder per page kind. The classic builders append CR LF lines to
 * the caller's buffer and hand it back, either through the line lists or by appending directly.
 * The modern builders replace the buffer with a whole page and pass the run's index name so the
 * pages can link back to it. Only the album builders read the SiteFile, for its artist and album.
 */
#include "core/site/page_set.h"

#include "core/site/modern_pages.h"

namespace musalbum {

namespace {

std::string_view IndexPage(const SiteBuild& b, const SiteFile&, std::string& bytes)
{
    AppendLines(bytes, IndexPageLines(b.state));
    return bytes;
}

std::string_view HeadPage(const SiteBuild& b, const SiteFile&, std::string& bytes)
{
    AppendLines(bytes, HeadPageLines(b.state));
    return bytes;
}

std::string_view ListPage(const SiteBuild& b, const SiteFile&, std::string& bytes)
{
    AppendListPage(bytes, b.state, b.state);
    return bytes;
}

std::string_view EmptyTracksPage(const SiteBuild& b, const SiteFile&, std::string& bytes)
{
    AppendLines(bytes, EmptyTracksPageLines(b.state));
    return bytes;
}

std::string_view AlbumPage(const SiteBuild& b, const SiteFile& f, std::string& bytes)
{
    AppendAlbumPage(bytes, b.state, f.artist, f.album, b.frame);
    return bytes;
}

std::string_view ModernIndex(const SiteBuild& b, const SiteFile&, std::string& bytes)
{
    // Assignment replaces whatever bytes already held, where the classic builders append to it.
    // The returned view points into bytes and stays valid while that buffer is left alone.
    return bytes = ModernIndexPage(b.state, b.state, b.state, b.indexName);
}

std::string_view ModernHead(const SiteBuild& b, const SiteFile&, std::string& bytes)
{
    return bytes = ModernHeadPage(b.state, b.state);
}

std::string_view ModernList(const SiteBuild& b, const SiteFile&, std::string& bytes)
{
    return bytes = ModernListPage(b.state, b.state, b.state);
}

std::string_view ModernEmptyTracks(const SiteBuild& b, const SiteFile&, std::string& bytes)
{
    return bytes = ModernEmptyTracksPage(b.state, b.state, b.indexName);
}

std::string_view ModernAlbum(const SiteBuild& b, const SiteFile& f, std::string& bytes)
{
    const std::string none;
    // An album with no entry in zipNames, as when the run made none, gets the empty name instead
    // of an out-of-range index.
    const bool zip = f.artist < b.zipNames.size() && f.album < b.zipNames[f.artist].size();
    return bytes = ModernAlbumPage(b.state, b.state, b.state, f.artist, f.album, b.indexName,
                                   zip ? b.zipNames[f.artist][f.album] : none);
}

}  // namespace

// Aggregate initialisation is positional, so each list must follow PageSet's member order: index,
// head, list, emptyTracks, album.
const PageSet ClassicPageSet = {IndexPage, HeadPage, ListPage, EmptyTracksPage, AlbumPage};
const PageSet ModernPageSet = {ModernIndex, ModernHead, ModernList, ModernEmptyTracks, ModernAlbum};

}  // namespace musalbum
