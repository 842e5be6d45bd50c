# The test package_contents: builds the Debian package and lists what it holds (dpkg-deb -c).
#   cmake -DBUILD=<build folder> -P CheckPackage.cmake
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message("dpkg-deb 不存在，跳过")
  return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target package RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --build --target package failed:\n${out}")
endif()
file(GLOB debs ${BUILD}/zova_*.deb)
list(LENGTH debs n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "expected one zova_*.deb in ${BUILD}, found: ${debs}")
endif()
execute_process(COMMAND ${DPKG_DEB} -c ${debs} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
execute_process(COMMAND ${DPKG_DEB} -f ${debs} Depends OUTPUT_VARIABLE depends)
foreach(path
    ./usr/bin/zova ./usr/bin/zova-cli
    ./usr/share/applications/zova.desktop
    ./usr/share/icons/hicolor/scalable/apps/zova.svg
    ./usr/share/zova/帮助文档.doc
    ./usr/share/zova/rep/销售单.fr3 ./usr/share/zova/rep/零售单.fr3)
  string(FIND "${listing}" " ${path}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "the package lacks ${path}:\n${listing}")
  endif()
endforeach()
# the books are each user's, never the package's
string(FIND "${listing}" "devari.mdb" at)
if(NOT at LESS 0)
  message(FATAL_ERROR "the package holds books:\n${listing}")
endif()
foreach(dep libqt6sql6-sqlite libqt6widgets6 qt6-qpa-plugins fonts-wqy-microhei)
  string(FIND "${depends}" "${dep}" at)
  if(at LESS 0)
    message(FATAL_ERROR "Depends lacks ${dep}: ${depends}")
  endif()
endforeach()
message("${debs}:\n${listing}Depends: ${depends}")
