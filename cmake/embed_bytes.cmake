# cmake -DINPUT=file -DOUTPUT=file.cpp [-DNAME=Name -DHEADER=core/x.h] -P embed_bytes.cmake
# Writes the bytes of INPUT as musalbum::<NAME>Bytes and <NAME>Size, declared in
# HEADER (by default the album icon's: AlbumIconBytes in core/site/album_icon.h).
if(NOT NAME)
  set(NAME AlbumIcon)
endif()
if(NOT HEADER)
  set(HEADER core/site/album_icon.h)
endif()
get_filename_component(source ${INPUT} NAME)
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}
"// Generated from resources/${source}; do not edit.
#include \"${HEADER}\"

namespace musalbum {

const unsigned char ${NAME}Bytes[] = {
    ${bytes}
};
const std::size_t ${NAME}Size = ${size};

}  // namespace musalbum
")
