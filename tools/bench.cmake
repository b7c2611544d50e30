# Benchmarks (bench/): built only when asked for, e.g. by bench/run.sh; no test runs them.
add_library(musalbum_bench_gen STATIC EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/catalog_gen.cpp)
target_link_libraries(musalbum_bench_gen PUBLIC musalbum_core)
target_include_directories(musalbum_bench_gen PUBLIC ${PROJECT_SOURCE_DIR}/bench)
set_target_properties(musalbum_bench_gen PROPERTIES AUTOMOC OFF)

add_executable(musalbum-bench EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/bench.cpp)
target_link_libraries(musalbum-bench PRIVATE musalbum_bench_gen)
target_compile_options(musalbum-bench PRIVATE -Wall -Wextra)
set_target_properties(musalbum-bench PROPERTIES AUTOMOC OFF)
add_dependencies(musalbum-bench musalbum-build)


if(MUSALBUM_GUI)
  add_executable(musalbum-bench-ui EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/bench_ui.cpp)
  target_link_libraries(musalbum-bench-ui PRIVATE musalbum_bench_gen musalbum_ui)
  target_compile_options(musalbum-bench-ui PRIVATE -Wall -Wextra)
endif()
