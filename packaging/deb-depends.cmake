# CPack pre-build script: the .deb's Depends, from the shared libraries the staged game binary
# links. CPack's own SHLIBDEPS runs `file` on every staged file, and the hundreds of resources
# made that take seconds; only the binary links anything.
set(binary ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/games/plinkaroo)
set(work ${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps)
file(REMOVE_RECURSE ${work})
file(WRITE ${work}/debian/control "")
execute_process(COMMAND dpkg-shlibdeps -O ${binary} WORKING_DIRECTORY ${work}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-shlibdeps failed on ${binary}: ${err}")
endif()
if(NOT out MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps gave no dependencies for ${binary}: ${out}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
