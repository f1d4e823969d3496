/*
 * Walks each type's chain of bases to answer type tests and to find fields and operations by name,
 * and keeps a map from type name to TypeInfo. The Argument converters at the end turn whichever
 * alternative the variant holds into the type the caller wants, falling back to zero, false or an
 * empty string.
 */
#include <map>
#include <mutex>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace sling {

bool TypeInfo::IsA(const TypeInfo& other) const {
    // Compares addresses, not names, so a type must have a single TypeInfo object. A type counts
    // as itself.
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    // Starts at the most derived type, so a field there hides a base field of the same name. The
    // result points into the type's own field list.
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const auto& f : t->fields_)
            if (f.name == n) return &f;
    return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
    // Bases go first, so inherited fields come before a type's own. Unlike FindField, this visits
    // a hidden base field as well.
    if (base_) base_->ForEachField(fn);
    for (const auto& f : fields_) fn(f);
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const auto& op : t->operations_)
            if (op.name == n) return &op;
    return nullptr;
}

namespace {
std::map<std::string, const TypeInfo*, std::less<>>& Registry() {
    // Built on first use, so types may register during static initialisation in whatever order.
    // The transparent comparator lets Find search with a string_view without building a string.
    static std::map<std::string, const TypeInfo*, std::less<>> registry;
    return registry;
}
}  // namespace

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

void TypeRegistry::Add(const TypeInfo& info) {
    // Stores only the address, so info must outlive its entry; a second type with the same name
    // replaces the first.
    Registry()[info.name()] = &info;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : Registry()) out.push_back(info);
    return out;
}

int ArgumentToInt(const Argument& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    // Truncates towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
    // Reads leading digits only: "12abc" gives 12, "abc" gives 0.
    if (auto* s = std::get_if<std::string>(&a)) return std::atoi(s->c_str());
    return 0;
}

float ArgumentToFloat(const Argument& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1.0f : 0.0f;
    if (auto* s = std::get_if<std::string>(&a)) return std::strtof(s->c_str(), nullptr);
    return 0.0f;
}

bool ArgumentToBool(const Argument& a) {
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* i = std::get_if<int>(&a)) return *i != 0;
    if (auto* f = std::get_if<float>(&a)) return *f != 0.0f;
    // Exact, case-sensitive match: "True" and "2" are false, although the int 2 is true.
    if (auto* s = std::get_if<std::string>(&a)) return *s == "true" || *s == "1";
    return false;
}

std::string ArgumentToString(const Argument& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&a)) return *b ? "true" : "false";
    // Prints six decimals, so 0.5 becomes "0.500000".
    if (auto* f = std::get_if<float>(&a)) return std::to_string(*f);
    return {};
}

}  // namespace sling
