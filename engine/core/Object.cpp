#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace sling {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
    bool deferred = false;  ///< no object yet: the first Resolve makes it (Object::Defer)
    bool aliased = false;   ///< the object is also reached through other slots (materialized ones)
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: it is the null id
    std::vector<uint32_t> freeList;
    size_t live = 0;
    std::unordered_map<uint32_t, std::function<Object*()>> makers;  ///< by deferred slot
    std::unordered_map<uint32_t, std::vector<uint32_t>> aliases;    ///< object's slot -> slots naming it
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

uint32_t TakeSlot(SlotTable& t) {
    if (!t.freeList.empty()) {
        uint32_t index = t.freeList.back();
        t.freeList.pop_back();
        return index;
    }
    t.slots.push_back({});
    return static_cast<uint32_t>(t.slots.size() - 1);
}

void FreeSlot(SlotTable& t, uint32_t index) {
    Slot& s = t.slots[index];
    s.object = nullptr;
    s.deferred = false;
    s.aliased = false;
    t.freeList.push_back(index);
}

// Runs a deferred slot's maker once. The maker builds objects, so the table may grow under it:
// slots are looked up by index again afterwards.
Object* Materialize(SlotTable& t, uint32_t index) {
    auto it = t.makers.find(index);
    std::function<Object*()> make = std::move(it->second);
    t.makers.erase(it);
    t.slots[index].deferred = false;
    Object* made = make();
    if (!made) return nullptr;  // the maker said why; the handle reads null from now on
    const uint32_t target = made->objectId().index;
    t.slots[index].object = made;
    t.slots[target].aliased = true;
    t.aliases[target].push_back(index);
    return made;
}

}  // namespace

Object::Object() {
    SlotTable& t = Table();
    const uint32_t index = TakeSlot(t);
    Slot& s = t.slots[index];
    s.object = this;
    s.generation += 1;
    id_ = {index, s.generation};
    ++t.live;
}

Object::~Object() {
    SlotTable& t = Table();
    if (t.slots[id_.index].aliased) {
        // Handles made before the object existed die with it like its own.
        auto it = t.aliases.find(id_.index);
        for (uint32_t alias : it->second) FreeSlot(t, alias);
        t.aliases.erase(it);
    }
    FreeSlot(t, id_.index);
    --t.live;
}

Object* Object::Resolve(ObjectId id) {
    SlotTable& t = Table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    if (s.generation != id.generation) return nullptr;
    if (s.object || !s.deferred) return s.object;
    return Materialize(t, id.index);
}

ObjectId Object::Defer(std::function<Object*()> make) {
    SlotTable& t = Table();
    const uint32_t index = TakeSlot(t);
    Slot& s = t.slots[index];
    s.generation += 1;
    s.deferred = true;
    t.makers[index] = std::move(make);
    return {index, s.generation};
}

bool Object::Exists(ObjectId id) {
    SlotTable& t = Table();
    if (id.index == 0 || id.index >= t.slots.size()) return false;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation && (s.object || s.deferred);
}

bool Object::IsDeferred(ObjectId id) {
    SlotTable& t = Table();
    if (id.index == 0 || id.index >= t.slots.size()) return false;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation && s.deferred;
}

size_t Object::LiveCount() {
    return Table().live;
}

std::string Object::DebugName() const {
    return GetType().name();
}

void ThrowNullReference(const char* typeName) {
    // The log line names the type as the code does ("sling::Rigidbody" reads "Rigidbody").
    std::string name = typeName;
    int status = 0;
    if (char* readable = abi::__cxa_demangle(typeName, nullptr, nullptr, &status)) {
        name = readable;
        std::free(readable);
    }
    if (name.rfind("sling::", 0) == 0) name.erase(0, 7);
    throw NullReference("null reference to " + name);
}

}  // namespace sling
