# The Debian package: cmake --build build --target package makes build/zova_<version>_<arch>.deb.
# The programs go to /usr/bin, their own files (templates, help) to /usr/share/zova, where the
# programs find them; each user's books live in ~/.local/share/zova (base/settings.h).
include(GNUInstallDirs)
install(TARGETS zova zova-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/rep/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zova/rep FILES_MATCHING PATTERN "*.fr3")
install(FILES ${CMAKE_SOURCE_DIR}/src/app/help/帮助文档.doc DESTINATION ${CMAKE_INSTALL_DATADIR}/zova)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zova.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/src/app/icons/tab10.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME zova.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "晴鹭")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "晴鹭 家电进销存: bookkeeping for a household appliance wholesaler and retailer")
set(CPACK_PACKAGE_DESCRIPTION "Purchases, sales, retail, stock by warehouse and batch, cash and bank, monthly costs,
delivery and installation, reports, operators and rights. zova is the desktop program,
zova-cli the same books from the command line (it needs no display).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "晴鹭 <support@qinglu.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# the libraries the programs link are found by dpkg-shlibdeps; what they load at run time is named here
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6svg6, qt6-qpa-plugins, qt6-translations-l10n, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fcitx5-frontend-qt6, libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql-client")
include(CPack)
