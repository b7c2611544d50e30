# Micro-benchmarks of the catalog operations; built only on request
# (cmake --build build --target catalog_bench), no test runs them.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(catalog_bench EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/../bench/catalog_bench.cpp)
  target_link_libraries(catalog_bench PRIVATE musalbum_core benchmark::benchmark benchmark::benchmark_main)
  target_compile_options(catalog_bench PRIVATE -Wall -Wextra)
  set_target_properties(catalog_bench PROPERTIES AUTOMOC OFF)
endif()
