# The browser build's page: index.html, index.js, index.wasm and index.data (the level files and
# the fonts, preloaded at the paths the desktop build reads them from). The fonts are cut down to
# the glyphs the game can show (scripts/web-fonts), which checks every string of the code and
# the levels against them.
set(BR_WEB_PAGE ${PROJECT_SOURCE_DIR}/apps/web)
set(BR_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(BR_WEB_FONTS ${CMAKE_BINARY_DIR}/fonts)
file(GLOB_RECURSE BR_TEXT_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/game/*.h
  ${PROJECT_SOURCE_DIR}/content/*.cpp ${PROJECT_SOURCE_DIR}/content/*.h
  ${PROJECT_SOURCE_DIR}/engine/*.cpp ${PROJECT_SOURCE_DIR}/engine/*.h
  ${PROJECT_SOURCE_DIR}/apps/*.cpp ${PROJECT_SOURCE_DIR}/assets/levels/*.json)
add_custom_command(
  OUTPUT ${BR_WEB_FONTS}/DejaVuSans.ttf ${BR_WEB_FONTS}/DejaVuSans-Bold.ttf
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/web-fonts ${BR_WEB_FONTS}
    ${BR_FONT_DIR}/DejaVuSans.ttf ${BR_FONT_DIR}/DejaVuSans-Bold.ttf
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/web-fonts ${BR_TEXT_SOURCES}
  COMMENT "Fonts cut down to the game's glyphs"
  VERBATIM)
add_custom_target(web_fonts DEPENDS ${BR_WEB_FONTS}/DejaVuSans.ttf ${BR_WEB_FONTS}/DejaVuSans-Bold.ttf)
add_dependencies(balloon_race web_fonts)
set_target_properties(balloon_race PROPERTIES OUTPUT_NAME index SUFFIX ".html")
target_link_options(balloon_race PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sSTACK_SIZE=1MB
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  -sMAX_WEBGL_VERSION=2
  -sMIN_WEBGL_VERSION=2
  # SDL's browser audio needs autoResumeAudioContext and dynCall (it resumes the audio once the
  # page has had a gesture).
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,addRunDependency,removeRunDependency,ccall,FS,IDBFS,autoResumeAudioContext,dynCall
  -sFORCE_FILESYSTEM=1
  -sMINIFY_HTML=0
  -lidbfs.js
  "SHELL:--shell-file ${BR_WEB_PAGE}/index.html"
  "SHELL:--pre-js ${BR_WEB_PAGE}/page.js"
  "SHELL:--exclude-file *.py"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets/levels@/assets/levels"
  "SHELL:--preload-file ${BR_WEB_FONTS}/DejaVuSans.ttf@${BR_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${BR_WEB_FONTS}/DejaVuSans-Bold.ttf@${BR_FONT_DIR}/DejaVuSans-Bold.ttf")
set_property(TARGET balloon_race APPEND PROPERTY LINK_DEPENDS
  ${BR_WEB_PAGE}/index.html ${BR_WEB_PAGE}/page.js
  ${BR_WEB_FONTS}/DejaVuSans.ttf ${BR_WEB_FONTS}/DejaVuSans-Bold.ttf)

# The icons, drawn by the game's icon code in a small program run under node at build time.
add_executable(web_icons ${BR_WEB_PAGE}/web_icons.cpp)
target_compile_options(web_icons PRIVATE ${BR_WARNINGS})
target_link_libraries(web_icons PRIVATE br_content)
target_link_options(web_icons PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1 -sMAX_WEBGL_VERSION=2)
set(BR_WEB_ICONS ${CMAKE_BINARY_DIR}/icons)
set(BR_WEB_ICON_FILES ${BR_WEB_ICONS}/icon-192.png ${BR_WEB_ICONS}/icon-512.png
  ${BR_WEB_ICONS}/icon-maskable-512.png ${BR_WEB_ICONS}/apple-touch-icon.png
  ${BR_WEB_ICONS}/favicon-32.png)
add_custom_command(
  OUTPUT ${BR_WEB_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BR_WEB_ICONS}
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:web_icons> ${BR_WEB_ICONS}
  DEPENDS web_icons
  COMMENT "The page's icons"
  VERBATIM)

# The site to deploy (site/): file names with their content's hash (cached for a year), the
# page, its manifest and service worker (never cached without asking), brotli and gzip copies
# of each, and the sizes printed.
add_custom_target(web_site ALL
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/web-site ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/site
  DEPENDS balloon_race ${BR_WEB_ICON_FILES} ${PROJECT_SOURCE_DIR}/scripts/web-site
    ${BR_WEB_PAGE}/sw.js ${BR_WEB_PAGE}/manifest.webmanifest
  COMMENT "The site: hashed names, compressed copies, manifest and service worker"
  VERBATIM)
