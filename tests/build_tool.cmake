# The core tests run musalbum-build itself, so it must be built first.
if(TARGET musalbum-build)
  add_dependencies(core_tests musalbum-build)
  target_compile_definitions(core_tests PRIVATE MUSALBUM_BUILD_TOOL="$<TARGET_FILE:musalbum-build>")
endif()
