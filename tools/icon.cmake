# The generator of the album icon. It is run by hand when the picture changes;
# its output is committed as resources/cddisk.gif, and a test checks that the
# committed file is what it draws.
find_package(GIF REQUIRED)
add_executable(make_icon tools/make_icon.cpp)
target_link_libraries(make_icon PRIVATE GIF::GIF)
target_compile_options(make_icon PRIVATE -Wall -Wextra)
