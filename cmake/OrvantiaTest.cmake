# orv_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 [PER_SHARD n] [COST c])
# PER_SHARD: tests per shard for a program whose tests are long (each one walks
# every window), so that its shards spread over the cores; COST: what ctest is
# told a shard costs before it has timed one (a fresh build), so that the long
# shards start first instead of running alone at the end.
# Every test runs headless, in Italian and on Rome's clock, whatever the machine
# says: the common test main (tests/support/test_main.cpp) sets that up.
#
# A test program runs as a few shards (GoogleTest's own sharding), each one
# process running its share of the program's tests one after the other: the
# process, the Qt application and the embedded engine start once per shard
# instead of once per test, while ctest -j still spreads the shards over the
# cores. Each test still starts from its own copy of the prepared databases.
set(ORV_TESTS_PER_SHARD 12 CACHE STRING "Tests of one program run by one process")
# A test program's sources go in larger batches than a library's: each source
# is small beside the headers every batch reads again.
set(ORV_TEST_UNITY_BATCH 32 CACHE STRING "Test sources compiled together in one batch")

# Under the sanitizers a report ends the process (and the programs it starts,
# which inherit it), so that the test fails. Leaks are told when the process
# ends; tests/support/lsan.supp names the third-party allocations that live
# until then (the Firebird client's converters), never one of the program's own.
# The instrumented programs are some three times slower: so is their time limit.
# intercept_tls_get_addr=0: the runtime's guess at the bounds of a thread's
# block of dynamic thread-local storage reads a header this C library no
# longer writes whenever the block (taken from the runtime's own malloc) starts
# 16 bytes into a page; the leak check then scans the garbage range it read and
# dies ("Tracer caught signal 11" in ScanRangeForPointers), at random. Such a
# block is an ordinary heap block the thread's vector of blocks points to, so
# the leak check still reaches what it holds.
set(ORV_TEST_SANITIZER_ENV "")
set(ORV_TEST_TIMEOUT 900)
if(ORV_SANITIZE)
  set(ORV_TEST_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:intercept_tls_get_addr=0"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
  set(ORV_TEST_TIMEOUT 2700)
endif()

function(orv_add_test)
  cmake_parse_arguments(T "" "NAME;PER_SHARD;COST;ASAN_EXTRA" "SOURCES;LIBS" ${ARGN})
  if(NOT T_PER_SHARD)
    set(T_PER_SHARD ${ORV_TESTS_PER_SHARD})
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE orv_testsupport ${T_LIBS} GTest::gtest)
  orv_reuse_test_pch(${T_NAME})
  # Test code declares no Qt object of its own: no moc run, no moc object.
  set_target_properties(${T_NAME} PROPERTIES AUTOMOC OFF)
  # A test source keeps its helpers, fixtures and tests in its own namespace
  # ("namespace { namespace ORV_FILE_NS {" after its includes): the unity build
  # gives that name a value unique to the file, so sources with helpers of the
  # same name still share a batch. Compiled one by one, one name serves.
  set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD_UNIQUE_ID ORV_FILE_NS)
  if(NOT ORV_UNITY)
    target_compile_definitions(${T_NAME} PRIVATE ORV_FILE_NS=orv_file)
  endif()
  set(ORV_UNITY_BATCH ${ORV_TEST_UNITY_BATCH})
  orv_unity(${T_NAME})
  # How many tests the sources declare decides how many shards.
  set(count 0)
  foreach(src ${T_SOURCES})
    file(STRINGS ${src} decls REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|ORV_EDITOR_CONTRACT)[ \t]*\\(")
    list(LENGTH decls n)
    math(EXPR count "${count} + ${n}")
  endforeach()
  math(EXPR shards "(${count} + ${T_PER_SHARD} - 1) / ${T_PER_SHARD}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    if(shards GREATER 9 AND i LESS 10)
      set(tag "0${i}")
    else()
      set(tag "${i}")
    endif()
    add_test(NAME ${T_NAME}:${tag} COMMAND ${T_NAME} --gtest_brief=1)
    set(san_env ${ORV_TEST_SANITIZER_ENV})
    if(ORV_SANITIZE AND T_ASAN_EXTRA)
      list(TRANSFORM san_env REPLACE "^ASAN_OPTIONS=(.*)$" "ASAN_OPTIONS=\\1:${T_ASAN_EXTRA}")
    endif()
    set(env QT_QPA_PLATFORM=offscreen GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${i} ${san_env})
    set_tests_properties(${T_NAME}:${tag} PROPERTIES
      ENVIRONMENT "${env}"
      LABELS ${T_NAME}
      TIMEOUT ${ORV_TEST_TIMEOUT})
    if(T_COST)
      set_tests_properties(${T_NAME}:${tag} PROPERTIES COST ${T_COST})
    endif()
  endforeach()
endfunction()
