// The GL entry points: through libepoxy on the desktop, straight from the browser's WebGL 2 (an
// OpenGL ES 3.0 subset) in the browser build.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
