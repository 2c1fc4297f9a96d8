# Test programs of the browser build: the same test sources, compiled to wasm and run by node
# (ctest runs them through the toolchain's node, CMAKE_CROSSCOMPILING_EMULATOR). They read the
# source tree and write temporary folders on the real file system (NODERAWFS) and see the test's
# environment (web_test_env.js). Asserts stay on, as natively. The test sources are compiled and
# linked -O1 (the game libraries stay the page's -Oz ones): a fuller optimisation of each program
# costs more build time than the tests gain.
set(BR_WEB_TEST_ENV ${PROJECT_SOURCE_DIR}/cmake/web_test_env.js)

function(br_web_test_program target)
  target_compile_options(${target} PRIVATE -O1)
  target_link_options(${target} PRIVATE
    -O1
    -sENVIRONMENT=node
    -sNODERAWFS=1
    -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sSTACK_SIZE=1MB
    # The renderer is linked in (its GL calls are never made without a context).
    -sMAX_WEBGL_VERSION=2
    "SHELL:--pre-js ${BR_WEB_TEST_ENV}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${BR_WEB_TEST_ENV})
endfunction()
