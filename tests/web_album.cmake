# The web album tests read the album icon back with giflib; the icon generator
# must still draw the committed file.
find_package(GIF REQUIRED)
target_link_libraries(core_tests PRIVATE GIF::GIF)
if(TARGET make_icon)
  add_test(NAME AlbumIcon.GeneratorDrawsTheCommittedFile
    COMMAND sh -c "\"$0\" \"$1\" && cmp \"$1\" \"$2\""
            $<TARGET_FILE:make_icon> ${PROJECT_BINARY_DIR}/cddisk-regenerated.gif
            ${PROJECT_SOURCE_DIR}/resources/cddisk.gif)
  set_tests_properties(AlbumIcon.GeneratorDrawsTheCommittedFile PROPERTIES TIMEOUT 60)
endif()
# giflib 5.2.1 keeps the images and colour map of a file it has written; the
# generator exits right after, so a sanitizer build does not count that as a leak.
if(TARGET make_icon AND CMAKE_CXX_FLAGS MATCHES "sanitize=address")
  set_tests_properties(AlbumIcon.GeneratorDrawsTheCommittedFile PROPERTIES ENVIRONMENT ASAN_OPTIONS=detect_leaks=0)
endif()
