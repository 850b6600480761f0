# Unity builds: the sources of a library or test program are compiled a few
# at a time in one translation unit, so the precompiled header is loaded and
# the inline code of Qt is generated once per batch instead of once per file.
# Which sources may share a batch is decided by cmake/unity_groups.py: two
# files that declare a file-level name of the same spelling (a helper in an
# anonymous namespace, a fixture, a macro) never meet. ORV_UNITY=OFF compiles
# every source on its own.
option(ORV_UNITY "Compile the sources of each target in batches" ON)
set(ORV_UNITY_BATCH 16 CACHE STRING "Sources compiled together in one batch")
# A batch may also end at this much source, so that no batch runs far longer
# than the others. Off: on two cores a build is bound by its total work, and
# splitting the largest test batches at 200 kB cost a fifth more compile time
# for those programs (docs/development.md).
set(ORV_UNITY_BYTES 0 CACHE STRING "Bytes of source compiled together in one batch at most (0: no limit)")
# The system's interpreter first: a version manager's shim costs more to start
# than the work it does here.
find_program(ORV_PYTHON NAMES python3 PATHS /usr/bin /usr/local/bin NO_DEFAULT_PATH)
if(NOT ORV_PYTHON)
  find_program(ORV_PYTHON NAMES python3)
endif()

# orv_unity(<target>)
function(orv_unity target)
  if(NOT ORV_UNITY OR NOT ORV_PYTHON)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(cpp)
  foreach(s ${srcs})
    if(s MATCHES "\\.cpp$")
      if(NOT IS_ABSOLUTE ${s})
        set(s ${dir}/${s})
      endif()
      list(APPEND cpp ${s})
    endif()
  endforeach()
  list(LENGTH cpp n)
  if(n LESS 2)
    return()
  endif()
  execute_process(
    COMMAND ${ORV_PYTHON} ${CMAKE_SOURCE_DIR}/cmake/unity_groups.py --batch=${ORV_UNITY_BATCH} --max-bytes=${ORV_UNITY_BYTES}
            --cache=${CMAKE_BINARY_DIR}/unity-names.json --root=${CMAKE_SOURCE_DIR}/src
            --root=${CMAKE_SOURCE_DIR}/tests/support ${cpp}
    OUTPUT_VARIABLE groups RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(WARNING "orv_unity(${target}): batches not computed, sources compiled one by one")
    return()
  endif()
  string(REPLACE "\n" ";" lines "${groups}")
  foreach(line ${lines})
    if(line MATCHES "^([0-9]+) (.+)$")
      set_source_files_properties(${CMAKE_MATCH_2} TARGET_DIRECTORY ${target}
        PROPERTIES UNITY_GROUP "${target}_${CMAKE_MATCH_1}")
    endif()
  endforeach()
  # A source whose file-level names change can move to another batch: the
  # batches are computed again when a source of the target changes.
  set_property(DIRECTORY ${dir} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${cpp}
               ${CMAKE_SOURCE_DIR}/cmake/unity_groups.py)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
