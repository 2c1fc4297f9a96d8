/*
 * Numbers each object from one shared counter and creates the life token that Ref watches.
 */
#include "engine/core/object.h"

namespace eng {

namespace {
std::uint64_t g_nextId = 1;
}

Object::Object() : life_(std::make_shared<const char>(0)), id_(g_nextId++) {}
Object::~Object() = default;

}  // namespace eng
