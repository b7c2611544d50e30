#include "core/site/cover_thumbs.h"

#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <vips/vips.h>

#include "core/io/fd.h"

namespace musalbum {

namespace {

bool StartVips()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        ready = VIPS_INIT("musalbum") == 0;
        if (!ready)
            return;
        // The site writer runs several covers at once: one thread a cover, and
        // nothing kept between covers (each is read once).
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        // Covers come from downloads: no loader outside the well-tested ones.
        vips_block_untrusted_set(TRUE);
    });
    return ready;
}

}  // namespace

bool MakeCoverThumb(const std::string& path, int width, std::string& webp)
{
    if (!StartVips())
        return false;
    // Opened here, not by name: vips reads options out of a file name's "[...]".
    Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.ok())
        return false;
    VipsSource* source = vips_source_new_from_descriptor(file.get());
    if (!source)
        return false;
    VipsImage* thumb = nullptr;
    bool ok = vips_thumbnail_source(source, &thumb, width, "height", VIPS_MAX_COORD, "size", VIPS_SIZE_DOWN,
                                    nullptr) == 0;
    void* buffer = nullptr;
    size_t size = 0;
    ok = ok && vips_webpsave_buffer(thumb, &buffer, &size, "Q", 80, "effort", 2, "strip", TRUE, nullptr) == 0;
    if (ok)
        webp.assign(static_cast<const char*>(buffer), size);
    g_free(buffer);
    if (thumb)
        g_object_unref(thumb);
    g_object_unref(source);
    if (!ok)
        vips_error_clear();
    return ok;
}

}  // namespace musalbum
