# musalbum-build: writes the web album of an album file without a window (no Qt).
add_executable(musalbum-build ${CMAKE_CURRENT_LIST_DIR}/musalbum_build.cpp)
target_link_libraries(musalbum-build PRIVATE musalbum_core)
target_compile_options(musalbum-build PRIVATE -Wall -Wextra)
