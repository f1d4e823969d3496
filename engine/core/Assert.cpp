/*
 * Handles failed assertions and refused inputs. Fail prints to stderr and aborts, and FailInput
 * reaches it with a message built by Describe. Refuse lets the program go on: it logs the first
 * refusal of each component and call, remembered in a mutex-guarded set, and returns false as the
 * value of the check.
 */
#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace sling::assert_detail {

namespace {

/// Refusals already written, by object and call. Only faulty input lands here; past the limit the
/// set starts again rather than grow without bound.
struct Refusals {
    std::mutex mutex;
    std::set<std::pair<uint64_t, std::string>, std::less<>> written;
};

Refusals& TheRefusals() {
    static Refusals r;
    return r;
}

constexpr size_t kMaxRemembered = 4096;

uint64_t Key(const Component& who) {
    const ObjectId id = who.objectId();
    // Index in the high half, generation in the low: index 3, generation 2 gives 0x300000002. A
    // reused index with a new generation therefore counts as a different component.
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

}  // namespace

std::string Describe(const Component& who) {
    const GameObject* g = who.gameObject();
    return fmt::format("{} \"{}\"", who.GetType().name(), g ? g->DebugName() : std::string("?"));
}

void Fail(const char* condition, const char* file, int line, std::string_view message) {
    // A string_view need not end in a null character, so its length is passed to %.*s.
    std::fprintf(stderr, "assertion failed: %s (%s:%d)%s%.*s\n", condition, file, line,
                 message.empty() ? "" : ": ", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

void FailInput(const char* condition, const char* file, int line, const Component& who,
               std::string_view call) {
    Fail(condition, file, line, fmt::format("{}: {} given a value that is not finite", Describe(who), call));
}

bool Refuse(const Component& who, std::string_view call) {
    Refusals& r = TheRefusals();
    {
        std::lock_guard lock(r.mutex);
        if (r.written.size() >= kMaxRemembered) r.written.clear();
        // A pair already in the set returns here without logging. The lock ends with this block,
        // before the line is formatted and written.
        if (!r.written.emplace(Key(who), std::string(call)).second) return false;
    }
    Log::Errorf("{}: {} refused, not a finite value", Describe(who), call);
    return false;
}

}  // namespace sling::assert_detail
