# `cmake --install` lays the game out as a desktop program: bin/morwick, its content under
# share/morwick, a menu entry, an icon and the software-centre description. CPack makes a
# Debian package of the same tree (scripts/package).
set(MORWICK_APP_ID "org.morwick.game")

install(TARGETS morwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/config ${CMAKE_SOURCE_DIR}/scenes ${CMAKE_SOURCE_DIR}/assets
        DESTINATION ${CMAKE_INSTALL_DATADIR}/morwick)

configure_file(${CMAKE_SOURCE_DIR}/dist/${MORWICK_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/dist/${MORWICK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${MORWICK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${MORWICK_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/dist/${MORWICK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morwick)
set(CPACK_PACKAGE_VENDOR "The Morwick developers")
set(CPACK_PACKAGE_CONTACT "The Morwick developers <dev@morwick.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "First-person horror escape game")
set(CPACK_PACKAGE_DESCRIPTION "Escape the old woman's house before the torch battery runs dry: find keys and tools, hide, rescue your family and open the main door.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# dpkg-shlibdeps reads the libraries the program links (SDL2, epoxy, Bullet, Recast/Detour,
# SQLite, the C++ runtime) and names the packages that hold them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL and epoxy open the GL and EGL loaders at run time (dlopen), so dpkg-shlibdeps cannot see
# them: without these two a fresh machine has no GL at all. The Mesa driver (software GL when
# there is no GPU) is what draws. The font is shipped in share/morwick/assets.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri")
include(CPack)
