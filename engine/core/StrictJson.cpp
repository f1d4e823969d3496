#include "engine/core/StrictJson.h"

#include <fmt/format.h>

namespace sling {
namespace {

using json = nlohmann::json;

// Builds the document like nlohmann's own DOM parser and checks each key against the keys already
// in its object. It reads on past a duplicate so the place can be named by the objects' names.
class StrictSax final : public nlohmann::json_sax<json> {
public:
    explicit StrictSax(json& root, JsonProblem& problem) : root_(root), problem_(problem) {}

    bool null() override { return Put(json(nullptr)); }
    bool boolean(bool v) override { return Put(json(v)); }
    bool number_integer(number_integer_t v) override { return Put(json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Put(json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Put(json(v)); }
    bool string(string_t& v) override { return Put(json(std::move(v))); }
    bool binary(binary_t& v) override { return Put(json::binary(std::move(v))); }

    bool start_object(std::size_t) override { return Open(json::object()); }
    bool start_array(std::size_t) override { return Open(json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& k) override {
        Level& top = stack_.back();
        if (!duplicate_ && top.node->contains(k)) {
            duplicate_ = true;
            problem_.message = fmt::format("duplicate key \"{}\"", k);
            problem_.where = Path();
        }
        top.key = std::move(k);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        // "[json.exception.parse_error.101] parse error at line 2, column 5: syntax error ..."
        std::string text = e.what();
        if (size_t at = text.find("parse error"); at != std::string::npos) text = text.substr(at);
        for (char& c : text)
            if (c == '\n' || c == '\r') c = ' ';
        problem_.message = "bad JSON: " + text;
        problem_.where.clear();
        syntax_ = true;
        return false;
    }

    bool failed() const { return syntax_ || duplicate_; }

private:
    struct Level {
        json* node;
        std::string key;                          // the key whose value comes next (objects)
        std::variant<std::string, size_t> entry;  // how this level was reached from its parent
    };

    json* Slot(std::variant<std::string, size_t>& entry) {
        if (stack_.empty()) return &root_;
        Level& top = stack_.back();
        if (top.node->is_array()) {
            entry = top.node->size();
            top.node->push_back(nullptr);
            return &top.node->back();
        }
        entry = top.key;
        return &(*top.node)[top.key];
    }
    bool Put(json&& v) {
        std::variant<std::string, size_t> entry;
        *Slot(entry) = std::move(v);
        return true;
    }
    bool Open(json&& v) {
        std::variant<std::string, size_t> entry;
        json* slot = Slot(entry);
        *slot = std::move(v);
        stack_.push_back({slot, {}, std::move(entry)});
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }
    JsonPath Path() const {
        JsonPath p;
        for (size_t i = 1; i < stack_.size(); ++i) p.push_back(stack_[i].entry);
        return p;
    }

    json& root_;
    JsonProblem& problem_;
    std::vector<Level> stack_;
    bool duplicate_ = false;
    bool syntax_ = false;
};

}  // namespace

bool ParseStrictJson(const std::string& text, nlohmann::json& out, JsonProblem& problem) {
    out = nullptr;
    StrictSax sax(out, problem);
    bool ok = json::sax_parse(text, &sax);
    return ok && !sax.failed();
}

std::string JsonPathText(const JsonPath& path) {
    std::string out;
    for (const auto& step : path) {
        if (const auto* key = std::get_if<std::string>(&step)) {
            if (!out.empty()) out += '.';
            out += *key;
        } else {
            out += fmt::format("[{}]", std::get<size_t>(step));
        }
    }
    return out;
}

}  // namespace sling
