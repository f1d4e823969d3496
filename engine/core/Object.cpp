#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace sling {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: it is the null id
    std::vector<uint32_t> freeList;
    size_t live = 0;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

}  // namespace

Object::Object() {
    SlotTable& t = Table();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    Slot& s = t.slots[index];
    s.object = this;
    s.generation += 1;
    id_ = {index, s.generation};
    ++t.live;
}

Object::~Object() {
    SlotTable& t = Table();
    Slot& s = t.slots[id_.index];
    s.object = nullptr;
    t.freeList.push_back(id_.index);
    --t.live;
}

Object* Object::Resolve(ObjectId id) {
    SlotTable& t = Table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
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
