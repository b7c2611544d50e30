# Benchmarks of the catalog operations (run by hand: build/catalog_bench).
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(catalog_bench ${CMAKE_CURRENT_LIST_DIR}/../bench/catalog_bench.cpp)
  target_link_libraries(catalog_bench PRIVATE musalbum_core benchmark::benchmark benchmark::benchmark_main)
  target_compile_options(catalog_bench PRIVATE -Wall -Wextra)
endif()
