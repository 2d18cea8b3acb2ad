# Desktop install and the .deb: the game, its resources, the desktop entry, the icons and the
# AppStream metadata.
set(PK_APP_ID org.plinkaroo.three)
set(PK_RESOURCES ${CMAKE_BINARY_DIR}/resources)

install(TARGETS plinkaroo RUNTIME DESTINATION bin)

# The binary looks for its resources at ../share/plinkaroo/resources from where it lives, so the
# paths here are fixed rather than taken from GNUInstallDirs. The icons go to the icon theme
# instead, and the generator's stamps are of no use outside the build tree.
install(DIRECTORY ${PK_RESOURCES}/ DESTINATION share/plinkaroo/resources
        PATTERN .assetgen-stamps EXCLUDE
        PATTERN icons EXCLUDE)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${PK_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${PK_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# Each icon drawing is rendered at its own size and at twice that size.
set(PK_ICON_SIZES 16 24 64 256)
foreach(size ${PK_ICON_SIZES})
  math(EXPR double "${size} * 2")
  install(FILES ${PK_RESOURCES}/icons/plinkaroo-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${PK_APP_ID}.png)
  install(FILES ${PK_RESOURCES}/icons/plinkaroo-${size}@2x.png
          DESTINATION share/icons/hicolor/${double}x${double}/apps RENAME ${PK_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plinkaroo)
set(CPACK_PACKAGE_VENDOR "Plinkaroo Kids")
set(CPACK_PACKAGE_CONTACT "Plinkaroo Kids <support@plinkaroo-kids.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sing-along game for toddlers")
set(CPACK_PACKAGE_DESCRIPTION
    "Four children's songs, each an animated picture to touch: the song plays, the words appear in big letters and everything on screen answers a tap.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Depends is worked out from the libraries the binary really links, so it names the runtime
# packages (libsdl2-2.0-0, libopenal1, …) and never a -dev one.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/deb-depends.cmake)
include(CPack)

if(PK_TESTS)
  add_test(NAME Packaging.DebInstallsAndRunsFromAnywhere
           COMMAND ${CMAKE_COMMAND}
                   -D CPACK=${CMAKE_CPACK_COMMAND}
                   -D BUILD_DIR=${CMAKE_BINARY_DIR}
                   -D SOURCE_DIR=${CMAKE_SOURCE_DIR}
                   -D WORK_DIR=${CMAKE_BINARY_DIR}/tests/packaging
                   -P ${CMAKE_SOURCE_DIR}/tests/packaging/deb_test.cmake)
  set_tests_properties(Packaging.DebInstallsAndRunsFromAnywhere PROPERTIES
                       ENVIRONMENT "${PK_TEST_ENV}" TIMEOUT 60)
endif()
