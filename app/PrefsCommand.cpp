/*
 * Defines the arguments of the preference tool and carries out one parsed action on the store. The
 * constructor binds the arguments to fields, parsing fills them, and Run then checks a value for
 * `set`, opens the store, acts and closes it. Printed keys and string values go through one
 * escaping function, so a tab or newline inside them cannot be taken for a separator of the dump.
 */
#include "app/PrefsCommand.h"

#include "app/Output.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"

using sling::Prefs;
using sling::PrefType;

std::string EscapePrefText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\\': out += "\\\\"; break;
            default:
                // A well-formed sequence is copied whole: for a two-byte character n is 2 and i
                // moves by 2. The `continue` skips the shared ++i below, which would otherwise
                // drop the byte after it.
                if (std::size_t n = Utf8SequenceAt(text, i); n > 0) {
                    out.append(text.substr(i, n));
                    i += n;
                    continue;
                }
                out += PrintableText(text.substr(i, 1));  // \xNN
        }
        ++i;
    }
    return out;
}

namespace {

// Used by both `get` and `dump`, so a value reads the same in either.
std::string ValueText(const sling::PrefEntry& e) {
    switch (e.type) {
        case PrefType::Int: return std::to_string(e.intValue);
        case PrefType::Float: return sling::NumberText::Shortest(e.floatValue);
        case PrefType::String: return EscapePrefText(e.stringValue);
    }
    return {};
}

}  // namespace

PrefsCommand::PrefsCommand(CLI::App& app) {
    sub = app.add_subcommand("prefs", "Read and edit the preference store");
    // Exactly one action must be named, so Run can test them in an if/else chain.
    sub->require_subcommand(1);
    sub->fallthrough();

    dump_ = sub->add_subcommand("dump", "Print every key: key<TAB>type<TAB>value, sorted by key");
    get_ = sub->add_subcommand("get", "Print the value of KEY; status 1 when it is absent");
    // KEY of `get`, `set` and `delete` fills the same key_; they cannot clash because one command
    // line holds one action.
    get_->add_option("KEY", key_, "the key")->required();
    set_ = sub->add_subcommand("set", "Store VALUE under KEY as an int, float or string");
    set_->add_option("KEY", key_, "the key")->required();
    set_->add_option("TYPE", type_, "int, float or string")
        ->required()
        ->check(CLI::IsMember({"int", "float", "string"}));
    set_->add_option("VALUE", value_, "the value")->required();
    delete_ = sub->add_subcommand("delete", "Delete KEY (an absent key is fine)");
    delete_->add_option("KEY", key_, "the key")->required();
    reset_ = sub->add_subcommand("reset", "Delete every key");
    for (CLI::App* s : {dump_, get_, set_, delete_, reset_}) s->fallthrough();
}

int PrefsCommand::Run(const std::string& dataDir, std::ostream& out, std::ostream& err) {
    // Check the value before touching the store, so a bad command changes nothing.
    std::optional<std::int32_t> intValue;
    // These two also carry the chosen type to the write below: neither set means string. `set K
    // float 3` fills only floatValue, because type_ is tested before ParseInt is tried, so 3 is
    // stored as a float.
    std::optional<float> floatValue;
    if (set_->parsed()) {
        if (type_ == "int" && !(intValue = sling::NumberText::ParseInt(value_))) {
            err << "prefs set: \"" << PrintableText(value_) << "\" is not a 32-bit integer\n";
            return 2;
        }
        if (type_ == "float" && !(floatValue = sling::NumberText::ParseFloat(value_))) {
            err << "prefs set: \"" << PrintableText(value_) << "\" is not a 32-bit float\n";
            return 2;
        }
    }
    // A store that cannot be opened has said why in its own line. One that can be read but not
    // written still answers reads; a write to it is a failed write.
    if (!Prefs::Open(dataDir) && !Prefs::IsReadOnly()) {
        Prefs::Close();
        return 3;
    }

    int status = 0;
    // Stays true for `dump` and `get`, so the status a read has set is left alone.
    bool written = true;
    if (dump_->parsed()) {
        for (const sling::PrefEntry& e : Prefs::All())
            out << EscapePrefText(e.key) << '\t' << sling::PrefTypeName(e.type) << '\t' << ValueText(e)
                << '\n';
    } else if (get_->parsed()) {
        if (auto found = Prefs::Find(key_))
            out << ValueText(*found) << '\n';
        else
            status = 1;
    } else if (set_->parsed()) {
        if (intValue)
            written = Prefs::SetInt(key_, *intValue);
        else if (floatValue)
            written = Prefs::SetFloat(key_, *floatValue);
        else
            written = Prefs::SetString(key_, value_);
    } else if (delete_->parsed()) {
        written = Prefs::DeleteKey(key_);
    } else if (reset_->parsed()) {
        written = Prefs::DeleteAll();
    }
    // The store has reported the failure in its one line (or, for a read-only store, at Open).
    if (!written) status = 1;
    out.flush();
    Prefs::Close();
    return status;
}
