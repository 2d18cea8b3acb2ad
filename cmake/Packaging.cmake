# Desktop install and the .deb: the game, its resources, the desktop entry, the icons, the
# AppStream metadata, the manual page and the package's documents (licences, changelog).
set(PK_APP_ID org.plinkaroo.three)
set(PK_RESOURCES ${CMAKE_BINARY_DIR}/resources)

# Games live in games/, as Debian has them (/usr/games is on every user's PATH there).
install(TARGETS plinkaroo RUNTIME DESTINATION games)

# The binary looks for its resources at ../share/plinkaroo/resources from where it lives, so the
# paths here are fixed rather than taken from GNUInstallDirs. The icons go to the icon theme
# instead, the generator's stamps are of no use outside the build tree, and the sample character
# is only for the tests and for learning the skeleton format.
install(DIRECTORY ${PK_RESOURCES}/ DESTINATION share/plinkaroo/resources
        PATTERN .assetgen-stamps EXCLUDE
        PATTERN icons EXCLUDE
        REGEX "/resources/sample$" EXCLUDE)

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
install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/plinkaroo-256.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME ${PK_APP_ID}.svg)

# The manual page and the changelog, compressed the way Debian's tools do (gzip -9n: no name, no
# time stamp, so the bytes depend only on the text).
find_program(PK_GZIP gzip REQUIRED)
set(PK_DOCS ${CMAKE_BINARY_DIR}/packaging)
foreach(doc plinkaroo.6 changelog)
  add_custom_command(OUTPUT ${PK_DOCS}/${doc}.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PK_DOCS}
                     COMMAND ${PK_GZIP} -9nc ${CMAKE_SOURCE_DIR}/packaging/${doc} > ${PK_DOCS}/${doc}.gz
                     DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${doc} VERBATIM)
endforeach()
add_custom_target(package_docs ALL DEPENDS ${PK_DOCS}/plinkaroo.6.gz ${PK_DOCS}/changelog.gz)
install(FILES ${PK_DOCS}/plinkaroo.6.gz DESTINATION share/man/man6)
install(FILES ${PK_DOCS}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/plinkaroo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plinkaroo)
set(CPACK_PACKAGE_VENDOR "Plinkaroo Kids")
set(CPACK_PACKAGE_CONTACT "Plinkaroo Kids <support@plinkaroo-kids.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sing-along game for toddlers")
# One line of at most 80 characters each; CPack keeps the line breaks.
set(CPACK_PACKAGE_DESCRIPTION
    "Four children's songs, each an animated picture to touch: the song plays, the
words appear in big letters and everything on screen answers a tap. A parents'
area behind a hold-to-open button sets the volume.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://plinkaroo-kids.org/plinkaroo-3/)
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
