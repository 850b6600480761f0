# orv_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2)
# Every test runs headless, in Italian and on Rome's clock, whatever the machine
# says: the common test main (tests/support/test_main.cpp) sets that up.
function(orv_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE orv_testsupport ${T_LIBS} GTest::gtest)
  orv_reuse_test_pch(${T_NAME})
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT 600)
endfunction()
