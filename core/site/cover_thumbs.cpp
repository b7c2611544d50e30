#include "core/site/cover_thumbs.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <vips/vips.h>

#include "core/io/fd.h"

namespace musalbum {

namespace {

// libvips and its hundred libraries are loaded on the first thumbnail, not at
// every start: a build without thumbnails (or the window) never pays for them.
struct Vips {
    decltype(&vips_init) init = nullptr;
    decltype(&vips_concurrency_set) concurrencySet = nullptr;
    decltype(&vips_cache_set_max) cacheSetMax = nullptr;
    decltype(&vips_block_untrusted_set) blockUntrustedSet = nullptr;
    decltype(&vips_source_new_from_descriptor) sourceFromDescriptor = nullptr;
    decltype(&vips_thumbnail_source) thumbnailSource = nullptr;
    decltype(&vips_webpsave_buffer) webpSaveBuffer = nullptr;
    decltype(&vips_error_clear) errorClear = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    decltype(&g_free) free = nullptr;
    decltype(&g_log_set_handler) logSetHandler = nullptr;
};

// A damaged cover's warnings are vips' own business: the build stays quiet on
// success (a cover it cannot read gives no thumbnail, as the pages expect).
void IgnoreLog(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

template <typename F>
bool Find(void* lib, const char* name, F& f)
{
    f = reinterpret_cast<F>(::dlsym(lib, name));
    return f != nullptr;
}

const Vips* LoadVips()
{
    static Vips vips;
    static bool ready = false;
    static std::once_flag once;
    std::call_once(once, [] {
        void* lib = ::dlopen("libvips.so.42", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return;
        Vips v;
        if (!Find(lib, "vips_init", v.init) || !Find(lib, "vips_concurrency_set", v.concurrencySet) ||
            !Find(lib, "vips_cache_set_max", v.cacheSetMax) ||
            !Find(lib, "vips_block_untrusted_set", v.blockUntrustedSet) ||
            !Find(lib, "vips_source_new_from_descriptor", v.sourceFromDescriptor) ||
            !Find(lib, "vips_thumbnail_source", v.thumbnailSource) ||
            !Find(lib, "vips_webpsave_buffer", v.webpSaveBuffer) ||
            !Find(lib, "vips_error_clear", v.errorClear) || !Find(lib, "g_object_unref", v.objectUnref) ||
            !Find(lib, "g_free", v.free) || !Find(lib, "g_log_set_handler", v.logSetHandler) ||
            v.init("musalbum") != 0)
            return;
        v.logSetHandler("VIPS", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO),
                        IgnoreLog, nullptr);
        // The site writer runs several covers at once: one thread a cover, and
        // nothing kept between covers (each is read once).
        v.concurrencySet(1);
        v.cacheSetMax(0);
        // Covers come from downloads: no loader outside the well-tested ones.
        v.blockUntrustedSet(TRUE);
        vips = v;
        ready = true;
    });
    return ready ? &vips : nullptr;
}

}  // namespace

bool MakeCoverThumb(const std::string& path, int width, std::string& webp)
{
    const Vips* vips = LoadVips();
    if (!vips)
        return false;
    // Opened here, not by name: vips reads options out of a file name's "[...]".
    Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.ok())
        return false;
    VipsSource* source = vips->sourceFromDescriptor(file.get());
    if (!source)
        return false;
    VipsImage* thumb = nullptr;
    bool ok = vips->thumbnailSource(source, &thumb, width, "height", VIPS_MAX_COORD, "size", VIPS_SIZE_DOWN,
                                    nullptr) == 0;
    void* buffer = nullptr;
    size_t size = 0;
    ok = ok && vips->webpSaveBuffer(thumb, &buffer, &size, "Q", 80, "effort", 2, "strip", TRUE, nullptr) == 0;
    if (ok)
        webp.assign(static_cast<const char*>(buffer), size);
    vips->free(buffer);
    if (thumb)
        vips->objectUnref(thumb);
    vips->objectUnref(source);
    if (!ok)
        vips->errorClear();
    return ok;
}

}  // namespace musalbum
