// Assertions and checked inputs, in the manner of Box2D and Jolt: a value that enters the engine from
// game code is checked where it enters.
//
//   SLING_ASSERT(cond, "format {}", args...)  a programming error inside the engine. Live in debug
//                                             builds (no NDEBUG: the debug and asan presets), compiled
//                                             out of release builds (the condition is not evaluated).
//   SLING_CHECK_INPUT(cond, component, call)  a value handed to the engine by game code. True when the
//                                             condition holds. Otherwise a debug build stops at the
//                                             assertion; a release build writes one error line naming
//                                             the object and the call and yields false, so that the
//                                             caller refuses the call and the object keeps its state.
//
//   void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
//       if (!SLING_CHECK_INPUT(IsFinite(force), *this, "AddForce(force)")) return;
//       ...
//   }
//
// A release build writes a refusal once per object and call: a script that repeats the same bad
// call every frame gives one line, not one a frame.
#pragma once

#include <fmt/format.h>

#include <cmath>
#include <string_view>

#if !defined(NDEBUG) || defined(SLING_FORCE_ASSERTS)
#define SLING_ASSERTS_ENABLED 1
#else
#define SLING_ASSERTS_ENABLED 0
#endif

namespace sling {

class Component;

/// Whether a number, or every component of a vector or quaternion, is finite (neither NaN nor ±∞).
inline bool IsFinite(float v) {
    return std::isfinite(v);
}
template <class V>
requires requires(const V& v) {
    v.x + v.y + v.z;
}
bool IsFinite(const V& v) {
    if constexpr (requires { v.w; })
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
    else
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

namespace assert_detail {

/// Writes the failed condition, where it failed and the message to stderr, then aborts.
[[noreturn]] void Fail(const char* condition, const char* file, int line, std::string_view message = {});
/// A checked input failed in a build with live asserts: reports the object and the call, then aborts.
[[noreturn]] void FailInput(const char* condition, const char* file, int line, const Component& who,
                            std::string_view call);
/// A checked input failed in a release build: writes the refusal line (once per object and call)
/// and returns false.
bool Refuse(const Component& who, std::string_view call);
/// The object a refusal line names: `Type "path/of/object"`.
std::string Describe(const Component& who);

}  // namespace assert_detail
}  // namespace sling

#if SLING_ASSERTS_ENABLED

#define SLING_ASSERT(cond, ...)                   \
    (__builtin_expect(static_cast<bool>(cond), 1) \
         ? static_cast<void>(0)                   \
         : ::sling::assert_detail::Fail(#cond, __FILE__, __LINE__ __VA_OPT__(, ::fmt::format(__VA_ARGS__))))

#define SLING_CHECK_INPUT(cond, who, call)           \
    (__builtin_expect(static_cast<bool>(cond), 1) || \
     (::sling::assert_detail::FailInput(#cond, __FILE__, __LINE__, (who), (call)), false))

#else

#define SLING_ASSERT(cond, ...) static_cast<void>(sizeof((cond) ? 1 : 0))

#define SLING_CHECK_INPUT(cond, who, call) \
    (__builtin_expect(static_cast<bool>(cond), 1) || ::sling::assert_detail::Refuse((who), (call)))

#endif
