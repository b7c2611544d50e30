# The album icon reaches the core as bytes compiled in, so that every writer of
# the site (windows or not) writes the very file in resources/.
set(ALBUM_ICON_GIF ${PROJECT_SOURCE_DIR}/resources/cddisk.gif)
set(ALBUM_ICON_CPP ${CMAKE_CURRENT_BINARY_DIR}/generated/album_icon_bytes.cpp)
add_custom_command(
  OUTPUT ${ALBUM_ICON_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${ALBUM_ICON_GIF} -DOUTPUT=${ALBUM_ICON_CPP}
          -P ${PROJECT_SOURCE_DIR}/cmake/embed_bytes.cmake
  DEPENDS ${ALBUM_ICON_GIF} ${PROJECT_SOURCE_DIR}/cmake/embed_bytes.cmake
  COMMENT "Embedding the album icon"
  VERBATIM)
target_sources(musalbum_site PRIVATE ${ALBUM_ICON_CPP})
