# zova_core(name SOURCES ... LIBS ...): a room's core library. Links QtCore/QtSql only, never QtWidgets.
function(zova_core name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Sql ${A_LIBS})
  target_precompile_headers(${name} PRIVATE <QtCore/QString> <QtCore/QVariant> <QtCore/QList> <QtSql/QSqlQuery>)
  get_target_property(_libs ${name} LINK_LIBRARIES)
  if("Qt6::Widgets" IN_LIST _libs)
    message(FATAL_ERROR "${name} is a core library and must not link QtWidgets")
  endif()
endfunction()

# zova_ui(name SOURCES ... LIBS ...): a room's windows.
function(zova_ui name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::PrintSupport ${A_LIBS})
  target_precompile_headers(${name} PRIVATE <QtWidgets/QWidget> <QtCore/QString> <QtCore/QVariant>)
endfunction()

# zova_test(name SOURCES ... LIBS ... [GUI] [DB]): one test executable of several cases.
# GUI tests run offscreen; DB tests also run on PostgreSQL when test.sh started one.
function(zova_test name)
  cmake_parse_arguments(A "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE Qt6::Test zova_testsupport ${A_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8" TIMEOUT 600)
endfunction()
