/*
 * Resolves the context through one global pointer, which each scope saves and restores, so nested
 * scopes must end innermost first.
 */
#include "game/context.h"

namespace game {

namespace {

Context& Own() {
  static Context own;
  return own;
}

Context* installed = nullptr;

}  // namespace

Context& Ctx() {
  return installed ? *installed : Own();
}

ScopedContext::ScopedContext() : previous_(installed) {
  installed = &context_;
}

ScopedContext::~ScopedContext() {
  installed = previous_;
}

}  // namespace game
