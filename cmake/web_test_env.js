// The test programs under node see the environment they were started with (emscripten otherwise
// gives a made-up one), so ctest's SDL_*DRIVER and BR_SOURCE_DIR reach them.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  Object.assign(ENV, process.env);
});
