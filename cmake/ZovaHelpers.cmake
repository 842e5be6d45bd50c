# Every helper refuses a word it does not know: a misspelt GUI or LIBS would otherwise be taken
# for a source file or silently ignored.
macro(zova_refuse_unparsed helper name)
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${helper}(${name}): unknown argument(s) ${A_UNPARSED_ARGUMENTS}")
  endif()
  if(A_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "${helper}(${name}): ${A_KEYWORDS_MISSING_VALUES} given without a value")
  endif()
  if(NOT A_SOURCES)
    message(FATAL_ERROR "${helper}(${name}): no SOURCES")
  endif()
endmacro()

# zova_core(name SOURCES ... [LIBS ...]): a room's core library. It links QtCore/QtSql and what
# LIBS names, never QtWidgets: zova_check_headless() checks that at the end of configuration,
# through every library of the project it links.
function(zova_core name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  zova_refuse_unparsed(zova_core ${name})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Sql ${A_LIBS})
  target_precompile_headers(${name} PRIVATE <QtCore/QString> <QtCore/QVariant> <QtCore/QList> <QtSql/QSqlQuery>)
  set_property(GLOBAL APPEND PROPERTY ZOVA_HEADLESS_TARGETS ${name})
endfunction()

# zova_ui(name SOURCES ... [LIBS ...]): a room's windows.
function(zova_ui name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  zova_refuse_unparsed(zova_ui ${name})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::PrintSupport ${A_LIBS})
  target_precompile_headers(${name} PRIVATE <QtWidgets/QWidget> <QtCore/QString> <QtCore/QVariant>)
endfunction()

# zova_test(name SOURCES ... [LIBS ...] [GUI] [CLI]): one test executable of several cases.
#   GUI  the test runs a QApplication or QGuiApplication (QTEST_MAIN): it gets the offscreen platform
#        and the label "gui". A test without GUI is labelled "core", runs without a platform plugin
#        (QTEST_GUILESS_MAIN) and may not link QtWidgets, as a core library may not.
#   CLI  the test runs zova-cli of this build (test::RunCli), which is then built first.
# `ctest -L core` runs the tests that need no display.
function(zova_test name)
  cmake_parse_arguments(A "GUI;CLI" "" "SOURCES;LIBS" ${ARGN})
  zova_refuse_unparsed(zova_test ${name})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE Qt6::Test zova_testsupport ${A_LIBS})
  if(A_CLI)
    add_dependencies(${name} zova-cli)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set(env "LC_ALL=C.UTF-8")
  if(A_GUI)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
    set(label gui)
  else()
    set(label core)
    set_property(GLOBAL APPEND PROPERTY ZOVA_HEADLESS_TARGETS ${name})
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" LABELS ${label} TIMEOUT 600)
endfunction()

# Adds the rooms of ZOVA_ROOMS below the current folder (src/ or tests/). A room that has no folder
# yet must be listed in ZOVA_PLANNED_ROOMS, and the build says that it is planned; a room of src/
# that is neither present nor planned stops the configuration. A room may have no tests of its own.
function(zova_add_rooms)
  cmake_parse_arguments(A "TESTS" "" "" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zova_add_rooms: unknown argument(s) ${A_UNPARSED_ARGUMENTS}")
  endif()
  file(RELATIVE_PATH here ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(room IN LISTS ZOVA_ROOMS)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${room}/CMakeLists.txt)
      add_subdirectory(${room})
    elseif(room IN_LIST ZOVA_PLANNED_ROOMS)
      message(STATUS "${here}/${room}: planned, not present yet")
    elseif(A_TESTS)
      message(STATUS "${here}/${room}: no tests of its own (its tests live with the rooms that use it)")
    else()
      message(FATAL_ERROR "${here}/${room} is listed in ZOVA_ROOMS but has no CMakeLists.txt; "
                          "create it or list the room in ZOVA_PLANNED_ROOMS")
    endif()
  endforeach()
endfunction()

# The project's own libraries that target links, directly or through each other.
function(zova_linked_targets target out)
  set(seen)
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(NOT libs)
      continue()
    endif()
    foreach(lib IN LISTS libs)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(lib IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${lib})
      if(TARGET ${lib})
        get_target_property(imported ${lib} IMPORTED)
        if(NOT imported)
          list(APPEND todo ${lib})
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Core libraries and tests without GUI never reach QtWidgets, not even through a library of the
# project they link. Called once all targets exist.
function(zova_check_headless)
  get_property(targets GLOBAL PROPERTY ZOVA_HEADLESS_TARGETS)
  foreach(t IN LISTS targets)
    zova_linked_targets(${t} linked)
    foreach(widgets IN ITEMS Qt6::Widgets Qt6::PrintSupport)
      if(widgets IN_LIST linked)
        message(FATAL_ERROR "${t} must not link QtWidgets, but reaches ${widgets} through the libraries it links "
                            "(a core library, or a test without GUI)")
      endif()
    endforeach()
  endforeach()
endfunction()
