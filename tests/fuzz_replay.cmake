# Every fuzz target replays its seed corpus and every regression case kept from
# its findings.
foreach(name album_file int_text paths)
  if(TARGET replay_${name})
    set(inputs ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    if(EXISTS ${PROJECT_SOURCE_DIR}/fuzz/regressions/${name})
      list(APPEND inputs ${PROJECT_SOURCE_DIR}/fuzz/regressions/${name})
    endif()
    add_test(NAME FuzzReplay.${name} COMMAND replay_${name} ${inputs})
    set_tests_properties(FuzzReplay.${name} PROPERTIES TIMEOUT 120)
  endif()
endforeach()
