find_package(GTest REQUIRED)

# vardeck_add_test(<name> [GUI] [FRAMEWORK] SOURCES ... [LIBS ...] [TIMEOUT seconds] [LABELS ...])
# One test binary, registered with CTest as one test so that fixtures that start a real
# server once per binary (MariaDB, brokers) are not restarted per case. GUI binaries get
# a QApplication on the offscreen platform; FRAMEWORK binaries start and shut down the
# framework's function library around their tests.
function(vardeck_add_test name)
  cmake_parse_arguments(T "GUI;FRAMEWORK" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  set(main vardeck_test_main)
  if(T_FRAMEWORK)
    set(main vardeck_test_main_framework)
  endif()
  if(T_GUI)
    set(main ${main}_gui)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${main} vardeck_test_support GTest::gmock)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VARDECK_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}"
    LABELS "${T_LABELS}")
endfunction()
