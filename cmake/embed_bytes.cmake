# cmake -DINPUT=file -DOUTPUT=file.cpp -P embed_bytes.cmake
# Writes the bytes of INPUT as musalbum::AlbumIconBytes (core/album_icon.h).
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}
"// Generated from resources/cddisk.gif; do not edit.
#include \"core/album_icon.h\"

namespace musalbum {

const unsigned char AlbumIconBytes[] = {
    ${bytes}
};
const std::size_t AlbumIconSize = ${size};

}  // namespace musalbum
")
