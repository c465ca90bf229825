# Test helpers.
#
#   tarvolin_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
#       a GoogleTest program, each TEST registered with ctest.
#   tarvolin_add_gui_test(NAME SOURCES ... LIBS ...)
#       the same, with a main() that starts a QApplication on the offscreen platform.
#   tarvolin_add_oracle(NAME SCRIPT path.py [ARGS ...] [DEPENDS targets])
#       a Python script run with /usr/bin/python3 (Debian's segyio, numpy, scipy).
#
# Every test gets in its environment:
#   TARVOLIN_FIXTURES   the outside fixtures folder (../shared/fixtures)
#   TARVOLIN_BUILD_DIR  the build folder
#   TARVOLIN_TEST_DATA  tests/data of the source tree
#   TARVOLIN_BIN_DIR    where the executables are
#   QT_QPA_PLATFORM=offscreen
include(GoogleTest)
find_package(GTest REQUIRED)

# Qt's runtime folder inside the build folder (without it Qt makes /tmp/runtime-<user>).
set(TARVOLIN_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/test-runtime)
file(MAKE_DIRECTORY ${TARVOLIN_TEST_RUNTIME_DIR})
file(CHMOD ${TARVOLIN_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# Qt is not built with ThreadSanitizer: what its own threads do among themselves is not followed.
set(TARVOLIN_TSAN_OPTIONS "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1")

set(TARVOLIN_TEST_ENV
  "TARVOLIN_FIXTURES=${TARVOLIN_FIXTURES_DIR}"
  "TARVOLIN_BUILD_DIR=${CMAKE_BINARY_DIR}"
  "TARVOLIN_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
  "TARVOLIN_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
  "QT_QPA_PLATFORM=offscreen"
  "XDG_RUNTIME_DIR=${TARVOLIN_TEST_RUNTIME_DIR}"
  "${TARVOLIN_TSAN_OPTIONS}"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# LABELS: ctest labels of every test of the program. "spawns" marks programs whose tests start
# child processes through QProcess: ThreadSanitizer's runtime cannot follow Qt's clone() of the
# child, so the ThreadSanitizer stage leaves them out (the other stages run them).
function(_tarvolin_test_common name)
  set(labels "${ARGN}")
  target_compile_definitions(${name} PRIVATE
    TARVOLIN_FIXTURES="${TARVOLIN_FIXTURES_DIR}"
    TARVOLIN_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    TARVOLIN_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
  # The environment is set after discovery, on the list of tests it found: passed through
  # gtest_discover_tests, only the first entry of the list would reach the tests.
  set(env_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${env_file}"
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${TARVOLIN_TEST_ENV}\" LABELS \"${labels}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_file}")
endfunction()

function(tarvolin_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  _tarvolin_test_common(${name})
endfunction()

function(tarvolin_add_gui_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/qt_gtest_main.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock
    Qt6::Widgets Qt6::Test)
  _tarvolin_test_common(${name} ${ARG_LABELS})
endfunction()

function(tarvolin_add_oracle name)
  cmake_parse_arguments(ARG "" "SCRIPT" "ARGS;DEPENDS" ${ARGN})
  add_test(NAME ${name}
    COMMAND /usr/bin/python3 ${ARG_SCRIPT} ${ARG_ARGS}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${TARVOLIN_TEST_ENV}" TIMEOUT 600)
endfunction()
