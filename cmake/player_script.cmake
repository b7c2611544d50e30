# The album pages' player script reaches the core as bytes compiled in, as the
# album icon does, so that every writer of the site writes resources/player.js.
set(PLAYER_SCRIPT_JS ${PROJECT_SOURCE_DIR}/resources/player.js)
set(PLAYER_SCRIPT_CPP ${CMAKE_CURRENT_BINARY_DIR}/generated/player_script_bytes.cpp)
add_custom_command(
  OUTPUT ${PLAYER_SCRIPT_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PLAYER_SCRIPT_JS} -DOUTPUT=${PLAYER_SCRIPT_CPP}
          -DNAME=PlayerScript -DHEADER=core/site/player_script.h
          -P ${PROJECT_SOURCE_DIR}/cmake/embed_bytes.cmake
  DEPENDS ${PLAYER_SCRIPT_JS} ${PROJECT_SOURCE_DIR}/cmake/embed_bytes.cmake
  COMMENT "Embedding the player script"
  VERBATIM)
target_sources(musalbum_site PRIVATE ${PLAYER_SCRIPT_CPP})
