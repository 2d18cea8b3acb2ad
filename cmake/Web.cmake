# The browser build's libraries: those scripts/web-libs built for WebAssembly under one prefix,
# and Emscripten's own OpenAL over Web Audio. There is no litehtml here (see engine/web).
set(PK_WEB_PREFIX "$ENV{HOME}/.cache/plinkaroo-web/prefix" CACHE PATH "The WebAssembly libraries")
foreach(lib SDL2_image SDL2_ttf freetype SDL2 mpg123 box2d)
  if(NOT EXISTS ${PK_WEB_PREFIX}/lib/lib${lib}.a)
    message(FATAL_ERROR "lib${lib}.a is not in ${PK_WEB_PREFIX}: run scripts/web-libs")
  endif()
  target_link_libraries(pk_libraries INTERFACE ${PK_WEB_PREFIX}/lib/lib${lib}.a)
endforeach()
target_include_directories(pk_libraries INTERFACE ${PK_WEB_PREFIX}/include ${PK_WEB_PREFIX}/include/SDL2)
target_link_libraries(pk_libraries INTERFACE openal)
# Thrown errors are caught (the app's error listener), so exceptions are real ones.
target_compile_options(pk_libraries INTERFACE -fwasm-exceptions)
target_link_options(pk_libraries INTERFACE -fwasm-exceptions)
