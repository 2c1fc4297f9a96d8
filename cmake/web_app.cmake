# The browser build's page: index.html, index.js, index.wasm and index.data (the level files and
# the fonts, preloaded at the paths the desktop build reads them from).
set(BR_WEB_PAGE ${PROJECT_SOURCE_DIR}/apps/web)
set(BR_FONT_DIR /usr/share/fonts/truetype/dejavu)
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
  "SHELL:--preload-file ${BR_FONT_DIR}/DejaVuSans.ttf@${BR_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${BR_FONT_DIR}/DejaVuSans-Bold.ttf@${BR_FONT_DIR}/DejaVuSans-Bold.ttf")
set_property(TARGET balloon_race APPEND PROPERTY LINK_DEPENDS
  ${BR_WEB_PAGE}/index.html ${BR_WEB_PAGE}/page.js)
