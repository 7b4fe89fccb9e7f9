# What `make install` puts where (under CMAKE_INSTALL_PREFIX and DESTDIR), `make uninstall` takes away,
# and `make package` wraps into a Debian package.
include(GNUInstallDirs)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)  # make install/package take what was built; they build nothing
set(QP_RELEASE_DATE 2026-12-18)  # the date of PROJECT_VERSION, for the AppStream release entry
set(QP_METAINFO_ID org.quiltpage.quiltpage)

configure_file(${CMAKE_SOURCE_DIR}/data/quiltpage.metainfo.xml.in ${CMAKE_BINARY_DIR}/data/${QP_METAINFO_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/quiltpage.1 ${CMAKE_BINARY_DIR}/data/quiltpage.1 @ONLY)

install(TARGETS quiltpage RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window host module, where the loader looks for it beside bin/ (platform/host/entry/WindowHostLoader.cpp).
install(TARGETS qp_window_host LIBRARY DESTINATION libexec/quiltpage)
install(FILES ${CMAKE_SOURCE_DIR}/data/quiltpage.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/data/${QP_METAINFO_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/data/quiltpage.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
foreach(size ${QP_ICON_SIZES})
  install(FILES ${QP_ICON_DIR}/${size}x${size}/apps/quiltpage.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt -P ${CMAKE_SOURCE_DIR}/cmake/Uninstall.cmake
  COMMENT "Removing the installed files")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quiltpage)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small, fast source editor for HTML and plain-text files")
set(CPACK_PACKAGE_DESCRIPTION "Quiltpage edits HTML and plain-text files on a handheld-sized screen shown in a desktop window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quiltpage developers <quiltpage@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The editor draws its text with these faces, found through fontconfig.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
