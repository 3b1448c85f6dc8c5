find_package(GTest REQUIRED)

# vardeck_add_test(<name> [GUI] SOURCES ... [LIBS ...] [TIMEOUT seconds] [LABELS ...])
# One test binary, registered with CTest as one test so that fixtures that start a real
# server once per binary (MariaDB, brokers) are not restarted per case. GUI binaries get
# a QApplication on the offscreen platform.
function(vardeck_add_test name)
  cmake_parse_arguments(T "GUI" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    set(main vardeck_test_main_gui)
  else()
    set(main vardeck_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${main} vardeck_test_support GTest::gmock)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VARDECK_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}"
    LABELS "${T_LABELS}")
endfunction()
