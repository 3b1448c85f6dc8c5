find_package(GTest REQUIRED)
include(GoogleTest)

# What a test binary needs besides itself, one label each, so that `ctest -L <label>` (or
# `-LE`) picks tests by what they start:
#   unit      nothing: no server, no database, no widgets, no other program
#   gui       widgets, on the offscreen platform
#   database  real databases (embedded Firebird, MariaDB, SQLite)
#   broker    mosquitto brokers
#   server    local mail (SMTP) or FTP servers
#   e2e       the vardeck executable itself
set(VARDECK_TEST_LABELS unit gui database broker server e2e)

# Off while editing one test file over and over: a unity batch recompiles all its files.
option(VARDECK_UNITY_TESTS "Compile the files of each test binary in batches (unity build)" ON)

# Widget tests leave pictures of what they show here, whichever build ran them, so that the
# ones to look at are always in one place.
set(VARDECK_SCREENSHOT_DIR "${PROJECT_SOURCE_DIR}/build/screenshots" CACHE PATH
  "Where widget tests save their screenshots")

# In the sanitizer build a test (and every program it starts) stops at the first finding
# with its stack, and LeakSanitizer leaves out the leaks of third-party libraries listed in
# tests/lsan.supp: never one of ours.
#
# intercept_tls_get_addr=0: GCC 12's runtime guesses the bounds of a library's thread-local
# block from two words before it when the block starts 16 bytes into a page, a layout glibc
# stopped using in 2.25. Our glibc allocates those blocks with malloc, so any block landing
# there by chance gets bogus bounds, and LeakSanitizer's tracer crashes reading them at exit
# (seen with a Firebird plug-in's block). The blocks are heap allocations reachable from the
# thread's own table, so leak checking loses nothing without the guess.
set(VARDECK_SANITIZER_ENVIRONMENT
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0")

# vardeck_add_test(<name> [GUI] [FRAMEWORK] SOURCES ... [LIBS ...] [TIMEOUT seconds]
#                  [LABELS ...])
# One test binary. GUI binaries get a QApplication on the offscreen platform and the gui
# label; FRAMEWORK binaries start and shut down the framework's function library around
# their tests. LABELS name the rest of what the binary starts (a binary without GUI needs
# at least one).
#
# A binary that starts nothing but itself (unit or gui alone) registers each of its test
# cases with CTest as "<name>.<Suite>.<Case>", so that a failure names the case and
# `ctest -R` runs one; the cases are listed when ctest runs, with the binary of that moment.
# A binary that starts servers or databases shares them between its cases (one MariaDB
# server per binary, the brokers of a fixture) and stays one CTest test.
function(vardeck_add_test name)
  cmake_parse_arguments(T "GUI;FRAMEWORK" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vardeck_add_test(${name}): unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  if(T_GUI)
    list(APPEND T_LABELS gui)
  endif()
  list(REMOVE_DUPLICATES T_LABELS)
  if(NOT T_LABELS)
    message(FATAL_ERROR "vardeck_add_test(${name}): LABELS missing (of ${VARDECK_TEST_LABELS})")
  endif()
  foreach(label IN LISTS T_LABELS)
    if(NOT label IN_LIST VARDECK_TEST_LABELS)
      message(FATAL_ERROR "vardeck_add_test(${name}): unknown label ${label} (of ${VARDECK_TEST_LABELS})")
    endif()
  endforeach()
  list(LENGTH T_LABELS label_count)
  if("unit" IN_LIST T_LABELS AND label_count GREATER 1)
    message(FATAL_ERROR "vardeck_add_test(${name}): unit means nothing else is started (${T_LABELS})")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(VARDECK_SANITIZE)
    # The sanitizers make a test two to three times slower.
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 3")
  endif()

  add_executable(${name} ${T_SOURCES})
  if(VARDECK_UNITY_TESTS)
    # The files of a binary compile a few at a time as one unit, which reads the Qt and
    # GoogleTest headers once for the batch instead of once for each file. Names in a file's
    # anonymous namespace must then differ from its neighbours'. GCC takes the files as
    # headers of the batch and would warn at every test of a fixture in such a namespace.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  set(main vardeck_test_main)
  if(T_FRAMEWORK)
    set(main vardeck_test_main_framework)
  endif()
  if(T_GUI)
    set(main ${main}_gui)
    # Widget tests save their screenshots through the helper that checks each window's layout.
    list(APPEND T_LIBS vardeck_test_support_widgets)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${main} vardeck_test_support GTest::gmock)

  set(environment "QT_QPA_PLATFORM=offscreen;VARDECK_SCREENSHOT_DIR=${VARDECK_SCREENSHOT_DIR}")
  if(VARDECK_SANITIZE)
    list(APPEND environment ${VARDECK_SANITIZER_ENVIRONMENT})
  endif()
  set(self_contained TRUE)
  foreach(label IN LISTS T_LABELS)
    if(NOT label MATCHES "^(unit|gui)$")
      set(self_contained FALSE)
    endif()
  endforeach()
  if(NOT self_contained)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES
      TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "${environment}"
      LABELS "${T_LABELS}")
    # End-to-end tests flood a tree of brokers and routers and count that nothing is lost:
    # they get the machine to themselves, so that other tests cannot starve the processes.
    if("e2e" IN_LIST T_LABELS)
      set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
    endif()
    return()
  endif()

  # The mains default to the offscreen platform and skip the application when they only
  # list their cases, so listing needs no display.
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    TEST_LIST ${name}_cases
    EXTRA_ARGS --gtest_color=no
    NO_PRETTY_TYPES NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
  # The cases get their properties from a script of their own that CTest reads after it
  # lists them: lists (the environment, the labels) do not survive the discovery's own
  # arguments.
  set(properties "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
  file(CONFIGURE OUTPUT "${properties}" @ONLY CONTENT [[
if(@name@_cases)
  set_tests_properties(${@name@_cases} PROPERTIES
    TIMEOUT @T_TIMEOUT@
    ENVIRONMENT "@environment@"
    LABELS "@T_LABELS@")
endif()
]])
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${properties}")
endfunction()
