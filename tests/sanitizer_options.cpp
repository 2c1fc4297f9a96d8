// Defaults of the sanitized test programs (the environment's ASAN_OPTIONS still win flag by flag).
// The leak checker's tracking of dynamic thread-local storage misreads the GL driver's (loaded at
// run time) with this glibc and crashes at exit depending on the memory layout; leak roots in that
// storage are not needed to find our leaks.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
