/*
 * Keeps one program-wide change count, which starts at 0 and only grows.
 */
#include "platform/ui/hit_inputs.h"

namespace rj::ui_detail {

namespace {
std::uint64_t g_version = 0;
}  // namespace

std::uint64_t HitInputsVersion() { return g_version; }

void MarkHitInputsChanged() { ++g_version; }

}  // namespace rj::ui_detail
