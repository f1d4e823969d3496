/*
 * Reads strict JSON in one forward pass, either into a nlohmann document or straight into the
 * scene skeleton, and holds the helpers that convert between the two and word the error lines. One
 * Reader serves one text: Value picks a parser by the next byte, and each parser moves p_ past
 * what it read or returns false, which its callers pass up. A syntax error stops the read; a
 * repeated key is only noted, the rest is still read, and the result is false at the end. path_
 * tracks the current place so that a repeated key can be located.
 */
#include "engine/core/StrictJson.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace sling {
namespace {

using namespace std::string_view_literals;

using json = nlohmann::json;

// Byte classes, one look-up per byte in the loops that see most of the text.
constexpr std::array<bool, 256> MakeSpace() {
    std::array<bool, 256> t{};
    t[' '] = t['\n'] = t['\r'] = t['\t'] = true;
    return t;
}
/// Bytes a string run goes on over: not the quote, the backslash, a control byte or non-ASCII.
constexpr std::array<bool, 256> MakePlain() {
    std::array<bool, 256> t{};
    // Byte 0x7f counts as plain: JSON bars only the control bytes below 0x20 from strings.
    for (int c = 0x20; c < 0x80; ++c) t[c] = c != '"' && c != '\\';
    return t;
}
constexpr std::array<bool, 256> kSpace = MakeSpace();
constexpr std::array<bool, 256> kPlain = MakePlain();

// A strict JSON reader (RFC 8259: no comments, no trailing commas, UTF-8 text) that builds
// nlohmann's document directly. It is several times faster than going through nlohmann's own lexer,
// which matters for scenes of thousands of objects, and a repeated key falls out of the map insert.
class Reader {
public:
    // Keeps pointers into `text` and a reference to `problem`, so both must outlive the reader.
    Reader(const std::string& text, JsonProblem& problem)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), problem_(problem) {}

    // False with a full `out` means a repeated key; false after a syntax error leaves whatever was
    // built so far.
    bool Document(json& out) {
        if (!Value(out, 0)) return false;
        SkipSpace();
        if (p_ != end_) return Fail("text after the end of the document");
        return !duplicate_;
    }

    // Reads the same grammar as Document, but sorts the top object's members: an "objects" array
    // goes to doc.objects, and anything else, including an "objects" that is not an array, goes to
    // doc.members.
    bool Scene(SceneDocument& doc) {
        SkipSpace();
        if (p_ >= end_ || *p_ != '{') {
            // A top value that is not an object is still read in full, so that bad syntax in it is
            // reported; its content is dropped and only isObject tells the caller.
            json ignored;
            doc.isObject = false;
            if (!Value(ignored, 0)) return false;
        } else {
            ++p_;
            bool ok = Members([&](std::string& key) {
                if (key == "objects"sv && Peek('[')) {
                    // The key may have come before as an array, which sets the flag, or as another
                    // kind of value, which landed in members, so both are checked.
                    if (doc.hasObjects || Has(doc.members, key)) Duplicate(key);
                    doc.hasObjects = true;
                    return Entries(doc.objects, 1);
                }
                if ((key == "objects"sv && doc.hasObjects) || Has(doc.members, key)) Duplicate(key);
                doc.members.emplace_back(key, nullptr);
                return Value(doc.members.back().second, 1);
            });
            if (!ok) return false;
        }
        SkipSpace();
        if (p_ != end_) return Fail("text after the end of the document");
        return !duplicate_;
    }

private:
    static constexpr int kMaxDepth = kMaxJsonDepth;

    // One step of the path. The key is borrowed from the parser that pushed it, so a step is good
    // only until it is popped; a recorded problem copies the text.
    struct Step {
        const std::string* key;  // null inside an array
        size_t index;
    };

    bool Fail(const std::string& what) {
        if (failed_) return false;
        failed_ = true;
        int line = 1, column = 1;
        for (const char* c = begin_; c < p_ && c < end_; ++c) {
            if (*c == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        problem_.message = fmt::format("bad JSON at line {}, column {}: {}", line, column, what);
        problem_.where.clear();
        return false;
    }

    // Names the byte at p_ for a message. Bytes outside printable ASCII are shown in hex, so that
    // the message stays one readable line.
    std::string Seen() const {
        if (p_ >= end_) return "the end of the file";
        unsigned char c = static_cast<unsigned char>(*p_);
        if (c < 0x20 || c >= 0x7f) return fmt::format("byte 0x{:02x}", c);
        return fmt::format("'{}'", static_cast<char>(c));
    }

    void SkipSpace() {
        while (p_ < end_ && kSpace[static_cast<unsigned char>(*p_)]) ++p_;
    }

    // Skips leading space, then leaves p_ just behind the value; space after it is the caller's to
    // skip. `depth` is the number of containers around the value, and the containers check it
    // against the limit.
    bool Value(json& out, int depth) {
        SkipSpace();
        if (p_ >= end_) return Fail("unexpected end of the file, expected a value");
        switch (*p_) {
            case '{': return Object(out, depth);
            case '[': return Array(out, depth);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't': return Literal("true", out, json(true));
            case 'f': return Literal("false", out, json(false));
            case 'n': return Literal("null", out, json(nullptr));
            default:
                if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return Number(out);
                return Fail("expected a value, got " + Seen());
        }
    }

    // ---- the scene skeleton ----

    bool Peek(char c) {
        // Skips space but does not consume `c`, so the parser called next still finds its opening
        // bracket at p_.
        SkipSpace();
        return p_ < end_ && *p_ == c;
    }

    // A linear search, meant for the short member lists of one object.
    static bool Has(const JsonMembers& members, const std::string& key) {
        for (const auto& m : members)
            if (m.first == key) return true;
        return false;
    }

    void Duplicate(const std::string& key) {
        // Only the first repeated key is kept. Reading goes on, and duplicate_ makes the final
        // result false.
        if (duplicate_) return;
        duplicate_ = true;
        problem_.message = fmt::format("duplicate key \"{}\"", key);
        problem_.where.clear();
        // The place is the object holding the key: the key itself is the last step of the path.
        for (size_t i = 0; i + 1 < path_.size(); ++i) {
            if (path_[i].key)
                problem_.where.emplace_back(*path_[i].key);
            else
                problem_.where.emplace_back(path_[i].index);
        }
    }

    // The members of an object whose '{' has been read: `member(key)` reads each value (the key is
    // on the path while it does).
    template <class Member>
    bool Members(Member&& member) {
        SkipSpace();
        // The empty object is accepted only here. After a comma the loop insists on another key,
        // which is what rejects a trailing comma.
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        for (;;) {
            SkipSpace();
            if (p_ >= end_ || *p_ != '"') return Fail("expected a key in quotes, got " + Seen());
            std::string key;
            if (!String(key)) return false;
            SkipSpace();
            if (p_ >= end_ || *p_ != ':') return Fail("expected ':' after a key, got " + Seen());
            ++p_;
            // The step points at the local `key`, so it must be popped before this turn of the
            // loop ends.
            path_.push_back({&key, 0});
            bool ok = member(key);
            path_.pop_back();
            if (!ok) return false;
            SkipSpace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            if (p_ < end_ && *p_ == '}') {
                ++p_;
                return true;
            }
            return Fail("expected ',' or '}' after a member, got " + Seen());
        }
    }

    // The items of an array whose '[' is next: `item(index)` reads each.
    template <class Item>
    bool Items(int depth, Item&& item) {
        // The same count as in Object and Array: the top object is depth 0, its "objects" array 1,
        // a node 2, its "components" array 3 and a component 4. Both ways of reading therefore
        // refuse the same nesting.
        if (depth >= kMaxDepth) return Fail("nested too deeply");
        ++p_;
        SkipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        for (size_t i = 0;; ++i) {
            path_.push_back({nullptr, i});
            bool ok = item();
            path_.pop_back();
            if (!ok) return false;
            SkipSpace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            if (p_ < end_ && *p_ == ']') {
                ++p_;
                return true;
            }
            return Fail("expected ',' or ']' in an array, got " + Seen());
        }
    }

    template <class T>
    static std::vector<T>& ScratchAt(std::vector<std::vector<T>>& pool, int depth) {
        // Growing the pool moves the lists it holds, so a reference to a list does not survive a
        // deeper call that grows it. A reference to an element does, because the moved list keeps
        // its buffer.
        if (pool.size() <= static_cast<size_t>(depth)) pool.resize(depth + 1);
        return pool[depth];
    }
    template <class T>
    static void TakeScratch(std::vector<std::vector<T>>& pool, int depth, std::vector<T>& out) {
        std::vector<T>& s = pool[depth];
        // The range's length is known, so `out` is allocated once at its exact size. Clearing the
        // scratch list keeps its capacity for the next sibling at this depth.
        out.assign(std::make_move_iterator(s.begin()), std::make_move_iterator(s.end()));
        s.clear();
    }

    bool Entries(std::vector<SceneEntryDoc>& out, int depth) {
        // Also makes sure the list exists: TakeScratch indexes the pool without growing it, and an
        // empty array adds nothing.
        ScratchAt(entryScratch_, depth).clear();
        bool ok = Items(depth, [&] {
            SceneEntryDoc& e = ScratchAt(entryScratch_, depth).emplace_back();
            // An entry that is not an object is kept as raw JSON with a null node, so the reader
            // of the document can tell the two apart.
            if (!Peek('{')) return Value(e.raw, depth + 1);
            e.node = std::make_unique<SceneNodeDoc>();
            return Node(*e.node, depth + 1);
        });
        if (ok) TakeScratch(entryScratch_, depth, out);
        return ok;
    }

    // Expects '{' at p_, which the caller has checked with Peek. Arrays under "components" and
    // "children" get typed lists; the other members stay as JSON in file order.
    bool Node(SceneNodeDoc& n, int depth) {
        if (depth >= kMaxDepth) return Fail("nested too deeply");
        ++p_;
        ScratchAt(memberScratch_, depth).clear();
        bool ok = Members([&](std::string& key) {
            const bool components = key == "components"sv, children = key == "children"sv;
            // A key seen before is either in the member list or, for the two typed arrays, marked
            // by its flag. Checking both catches "children" given once as an array and once as a
            // number.
            if (Has(memberScratch_[depth], key) || (components && n.hasComponents) ||
                (children && n.hasChildren))
                Duplicate(key);
            if (components && Peek('[')) {
                // The flag keeps an empty array apart from an absent key, which SceneNodeToJson
                // needs to write the node back.
                n.hasComponents = true;
                ScratchAt(componentScratch_, depth + 1).clear();
                bool read = Items(depth + 1, [&] {
                    SceneComponentDoc& c = ScratchAt(componentScratch_, depth + 1).emplace_back();
                    if (!Peek('{')) {
                        c.isObject = false;
                        return Value(c.raw, depth + 2);
                    }
                    return Component(c.members, depth + 2);
                });
                if (read) TakeScratch(componentScratch_, depth + 1, n.components);
                return read;
            }
            if (children && Peek('[')) {
                n.hasChildren = true;
                return Entries(n.children, depth + 1);
            }
            // Looked up again for each member, because reading a child node or a component may
            // have grown the pool and moved this list.
            JsonMembers& members = memberScratch_[depth];
            members.emplace_back(key, nullptr);
            return Value(members.back().second, depth + 1);
        });
        if (ok) TakeScratch(memberScratch_, depth, n.members);
        return ok;
    }

    // Expects '{' at p_. It shares memberScratch_ with Node, two levels below the node that owns
    // it, so the node's own list is not disturbed.
    bool Component(JsonMembers& out, int depth) {
        if (depth >= kMaxDepth) return Fail("nested too deeply");
        ++p_;
        ScratchAt(memberScratch_, depth).clear();
        bool ok = Members([&](std::string& key) {
            JsonMembers& members = memberScratch_[depth];
            if (Has(members, key)) Duplicate(key);
            members.emplace_back(key, nullptr);
            return Value(members.back().second, depth + 1);
        });
        if (ok) TakeScratch(memberScratch_, depth, out);
        return ok;
    }

    bool Literal(const char* word, json& out, json value) {
        size_t n = std::strlen(word);
        // Only the word itself is compared. In "truex" the word matches, and the x then fails in
        // the caller, which expects a comma, a closing bracket or the end.
        if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0)
            return Fail("expected a value, got " + Seen());
        p_ += n;
        out = std::move(value);
        return true;
    }

    bool Object(json& out, int depth) {
        if (depth >= kMaxDepth) return Fail("nested too deeply");
        ++p_;
        out = json::object();
        // The map is filled directly, so one emplace both stores the key and tells whether it was
        // there already.
        auto& members = *out.get_ptr<json::object_t*>();
        SkipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        for (;;) {
            SkipSpace();
            if (p_ >= end_ || *p_ != '"') return Fail("expected a key in quotes, got " + Seen());
            std::string key;
            if (!String(key)) return false;
            SkipSpace();
            if (p_ >= end_ || *p_ != ':') return Fail("expected ':' after a key, got " + Seen());
            ++p_;
            // `key` has been moved from after this, so the message and the path use the key held
            // in the map, whose address stays put while further members are added.
            auto [it, inserted] = members.emplace(std::move(key), nullptr);
            if (!inserted && !duplicate_) {
                // Read on: the document is still wanted to name the place by its objects' names.
                duplicate_ = true;
                problem_.message = fmt::format("duplicate key \"{}\"", it->first);
                problem_.where.clear();
                for (const Step& s : path_) {
                    if (s.key)
                        problem_.where.emplace_back(*s.key);
                    else
                        problem_.where.emplace_back(s.index);
                }
            }
            path_.push_back({&it->first, 0});
            // A repeated key's value is read aside and then replaces the earlier one, so the last
            // value wins in the document that is returned with the failure.
            json repeated;
            bool ok = Value(inserted ? it->second : repeated, depth + 1);
            path_.pop_back();
            if (!ok) return false;
            if (!inserted) it->second = std::move(repeated);
            SkipSpace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            if (p_ < end_ && *p_ == '}') {
                ++p_;
                return true;
            }
            return Fail("expected ',' or '}' after a member, got " + Seen());
        }
    }

    bool Array(json& out, int depth) {
        if (depth >= kMaxDepth) return Fail("nested too deeply");
        ++p_;
        SkipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            out = json::array();
            return true;
        }
        // Items gather in a scratch list of this depth, then move into an array of the exact size:
        // most arrays are short, and growing each one would cost an allocation per doubling.
        if (scratch_.size() <= static_cast<size_t>(depth)) scratch_.resize(depth + 1);
        for (;;) {
            // This reference is used only before the nested Value call; an array inside the item
            // may grow scratch_ and move the list, hence the fresh look-ups below.
            std::vector<json>& items = scratch_[depth];
            // The size before the item is added is the item's index.
            path_.push_back({nullptr, items.size()});
            items.emplace_back();
            bool ok = Value(scratch_[depth].back(), depth + 1);
            path_.pop_back();
            if (!ok) return false;
            SkipSpace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            if (p_ < end_ && *p_ == ']') {
                ++p_;
                std::vector<json>& done = scratch_[depth];
                out =
                    json::array_t(std::make_move_iterator(done.begin()), std::make_move_iterator(done.end()));
                // The items were moved out; the emptied list must be ready for the next array at
                // this depth, whose indices start from its size.
                done.clear();
                return true;
            }
            return Fail("expected ',' or ']' in an array, got " + Seen());
        }
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Moves p_ only when all four digits are good: "00e9" gives 0xe9.
    bool Hex4(unsigned& out) {
        if (end_ - p_ < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            int h = Hex(p_[i]);
            if (h < 0) return false;
            out = out * 16 + static_cast<unsigned>(h);
        }
        p_ += 4;
        return true;
    }

    // Appends one code point in one to four bytes: the lead byte holds the top bits and each
    // further byte holds six. 0xe9 becomes c3 a9, and 0x20ac becomes e2 82 ac.
    static void PutUtf8(std::string& s, unsigned cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xc0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xe0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            s += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            s += static_cast<char>(0xf0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            s += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }

    // One UTF-8 sequence starting at p_ (a byte >= 0x80); false when it is malformed.
    bool Utf8Sequence() {
        // `n` is the number of bytes after the lead. The lead ranges already leave out stray
        // continuation bytes, c0 and c1, which could only begin overlong forms, and f5 and up,
        // which lie past the last code point.
        const unsigned char c = static_cast<unsigned char>(*p_);
        int n;
        unsigned cp;
        if (c >= 0xc2 && c <= 0xdf)
            n = 1, cp = c & 0x1f;
        else if (c >= 0xe0 && c <= 0xef)
            n = 2, cp = c & 0x0f;
        else if (c >= 0xf0 && c <= 0xf4)
            n = 3, cp = c & 0x07;
        else
            return false;
        // The whole sequence takes n + 1 bytes, so one cut off by the end of the text is refused
        // before it is read.
        if (end_ - p_ <= n) return false;
        for (int i = 1; i <= n; ++i) {
            unsigned char d = static_cast<unsigned char>(p_[i]);
            if ((d & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        // Refuses what the lead byte alone can't show: overlong forms (e0 80 80), surrogates (ed
        // a0 80 is 0xd800) and values above 0x10ffff (f4 90 80 80 is 0x110000). p_ has not moved,
        // so the error points at the lead byte.
        if ((n == 2 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) ||
            (n == 3 && (cp < 0x10000 || cp > 0x10ffff)))
            return false;
        p_ += n + 1;
        return true;
    }

    bool String(std::string& out) {
        ++p_;  // the opening quote
        // Plain bytes are copied in whole runs. `run` marks the first byte not yet copied and must
        // be reset after each UTF-8 sequence or escape, or those bytes would be added twice.
        const char* run = p_;
        for (;;) {
            while (p_ < end_ && kPlain[static_cast<unsigned char>(*p_)]) ++p_;
            if (out.empty())
                out.assign(run, p_);
            else
                out.append(run, p_);
            if (p_ >= end_) return Fail("unexpected end of the file inside a string");
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return Fail("a control character inside a string (write it as an escape)");
            if (c >= 0x80) {
                // Checked first, then copied byte for byte; the text is not decoded and encoded
                // again.
                const char* start = p_;
                if (!Utf8Sequence()) return Fail("text that is not UTF-8");
                out.append(start, p_);
                run = p_;
                continue;
            }
            // An escape.
            ++p_;
            if (p_ >= end_) return Fail("unexpected end of the file inside a string");
            char e = *p_++;
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    unsigned cp;
                    if (!Hex4(cp)) return Fail("a \\u escape needs four hex digits");
                    // A low surrogate is valid only as the second half of a pair, and the branch
                    // below consumes those, so one met here stands alone.
                    if (cp >= 0xdc00 && cp <= 0xdfff) return Fail("a lone low surrogate in a \\u escape");
                    if (cp >= 0xd800 && cp <= 0xdbff) {
                        unsigned low;
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                            return Fail("a lone high surrogate in a \\u escape");
                        p_ += 2;
                        if (!Hex4(low) || low < 0xdc00 || low > 0xdfff)
                            return Fail("a lone high surrogate in a \\u escape");
                        cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
                    }
                    PutUtf8(out, cp);
                    break;
                }
                default:
                    // Steps back onto the unknown byte so that Seen and the column both refer to
                    // it.
                    --p_;
                    // The byte after the backslash is named as Seen names it: a line end or a control
                    // byte in the message would break its one line.
                    if (static_cast<unsigned char>(e) < 0x20 || static_cast<unsigned char>(e) >= 0x7f)
                        return Fail("an unknown escape: '\\' before " + Seen());
                    return Fail(fmt::format("an unknown escape \\{}", e));
            }
            run = p_;
        }
    }

    // Checks the grammar by hand while moving p_ to the end of the number, then converts the whole
    // stretch with from_chars, which does not depend on the locale.
    bool Number(json& out) {
        const char* start = p_;
        bool integer = true;
        auto digits = [&] {
            const char* d = p_;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
            return p_ > d;
        };
        if (*p_ == '-') ++p_;
        // A leading 0 ends the whole part, so "0.5" goes on to the fraction, while in "012" the 1
        // is left over and refused by the check after the exponent.
        if (p_ < end_ && *p_ == '0') {
            ++p_;
        } else if (!digits()) {
            return Fail("a number needs digits");
        }
        if (p_ < end_ && *p_ == '.') {
            integer = false;
            ++p_;
            if (!digits()) return Fail("a number needs digits after its '.'");
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            integer = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digits()) return Fail("a number needs digits in its exponent");
        }
        if (p_ < end_ && *p_ >= '0' && *p_ <= '9') return Fail("a number may not start with 0");
        if (integer) {
            // Negative whole numbers are stored signed and the others unsigned, so
            // 18446744073709551615 is still exact; one more no longer fits and becomes a double.
            if (*start == '-') {
                int64_t v;
                auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return true;
                }
            } else {
                uint64_t v;
                auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return true;
                }
            }
            // Too large for 64 bits: read as a float, as nlohmann does.
        }
        double d = 0.0;
        auto r = std::from_chars(start, p_, d);
        if (r.ptr != p_ || r.ec != std::errc()) {
            // Back to the first character, so that the reported column is where the number starts.
            p_ = start;
            return Fail("a number too large to read");
        }
        out = d;
        return true;
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    JsonProblem& problem_;
    /// The keys and indices from the top to the value being read (a fixed stack: it changes with
    /// every member and item). Deeper than the nesting limit it stops growing.
    struct PathStack {
        std::array<Step, kMaxDepth + 8> steps;
        size_t count = 0;
        void push_back(Step s) {
            // Steps past the array's end are counted but not stored, so each pop still matches its
            // push; size() is capped so that readers see only stored steps.
            if (count < steps.size()) steps[count] = s;
            ++count;
        }
        void pop_back() { --count; }
        size_t size() const { return std::min(count, steps.size()); }
        const Step& operator[](size_t i) const { return steps[i]; }
        const Step* begin() const { return steps.data(); }
        const Step* end() const { return steps.data() + size(); }
    };
    PathStack path_;
    // Per nesting depth: the members, entries and components of the object or array being read,
    // moved into a list of the exact size when it ends (most are short; growing each would cost an
    // allocation per doubling).
    std::vector<JsonMembers> memberScratch_;
    std::vector<std::vector<SceneEntryDoc>> entryScratch_;
    std::vector<std::vector<SceneComponentDoc>> componentScratch_;
    std::vector<std::vector<json>> scratch_;  ///< per depth: the items of the array being read
    bool duplicate_ = false;
    bool failed_ = false;
};

}  // namespace

bool ParseSceneDocument(const std::string& text, SceneDocument& out, JsonProblem& problem) {
    // Clears what an earlier parse left, since the reader only adds to the document.
    out = SceneDocument();
    Reader reader(text, problem);
    return reader.Scene(out);
}

// Searches `members` only, so "components" and "children" given as arrays are not found here. The
// pointer is valid while the member list is unchanged.
const nlohmann::json* SceneNodeDoc::Find(std::string_view key) const {
    for (const auto& m : members)
        if (m.first == key) return &m.second;
    return nullptr;
}

namespace {

// Gives the same split as the reader: objects become nodes, and any other value is kept raw with a
// null node.
void EntriesFromJson(const json& array, std::vector<SceneEntryDoc>& out) {
    out.reserve(array.size());
    for (const auto& v : array) {
        SceneEntryDoc& e = out.emplace_back();
        if (v.is_object())
            e.node = std::make_unique<SceneNodeDoc>(SceneNodeFromJson(v));
        else
            e.raw = v;
    }
}

}  // namespace

// Builds from parsed JSON what Reader::Node builds from text, calling itself through
// EntriesFromJson for children. Members come in the order the JSON object iterates them, which for
// nlohmann's default map is by key and not by file position.
SceneNodeDoc SceneNodeFromJson(const json& object) {
    SceneNodeDoc n;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const json& v = it.value();
        // "components" that is not an array falls through to the plain members, as it does in the
        // reader.
        if (it.key() == "components"sv && v.is_array()) {
            n.hasComponents = true;
            n.components.reserve(v.size());
            for (const auto& c : v) {
                SceneComponentDoc& doc = n.components.emplace_back();
                if (!c.is_object()) {
                    doc.isObject = false;
                    doc.raw = c;
                    continue;
                }
                for (auto f = c.begin(); f != c.end(); ++f) doc.members.emplace_back(f.key(), f.value());
            }
        } else if (it.key() == "children"sv && v.is_array()) {
            n.hasChildren = true;
            EntriesFromJson(v, n.children);
        } else {
            n.members.emplace_back(it.key(), v);
        }
    }
    return n;
}

SceneDocument SceneDocumentFromJson(const json& doc) {
    SceneDocument d;
    if (!doc.is_object()) {
        // The other value is not kept; the caller sees only the flag.
        d.isObject = false;
        return d;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() == "objects"sv && it.value().is_array()) {
            d.hasObjects = true;
            EntriesFromJson(it.value(), d.objects);
        } else {
            d.members.emplace_back(it.key(), it.value());
        }
    }
    return d;
}

// The reverse of SceneNodeFromJson. The flags decide whether the two lists are written, so an
// empty array comes back as an empty array and an absent key stays absent.
json SceneNodeToJson(const SceneNodeDoc& node) {
    json out = json::object();
    for (const auto& [key, value] : node.members) out[key] = value;
    if (node.hasComponents) {
        json& list = out["components"] = json::array();
        for (const auto& c : node.components) {
            if (!c.isObject) {
                list.push_back(c.raw);
                continue;
            }
            json& obj = list.emplace_back(json::object());
            for (const auto& [key, value] : c.members) obj[key] = value;
        }
    }
    if (node.hasChildren) {
        json& list = out["children"] = json::array();
        for (const auto& e : node.children) list.push_back(e.node ? SceneNodeToJson(*e.node) : e.raw);
    }
    return out;
}

// Only the document form of the reader is used here; on false, `problem` holds either a syntax
// error without a path or a repeated key with one.
bool ParseStrictJson(const std::string& text, nlohmann::json& out, JsonProblem& problem) {
    out = nullptr;
    Reader reader(text, problem);
    return reader.Document(out);
}

bool ParseJsonFile(const std::string& text, const std::string& file, nlohmann::json& out,
                   std::string& error) {
    JsonProblem problem;
    if (ParseStrictJson(text, out, problem)) return true;
    // A syntax error has an empty path because its message already holds line and column. A
    // repeated key gives a line such as: car.json: objects[2]: duplicate key "name".
    const std::string where = JsonPathText(problem.where);
    error = where.empty() ? fmt::format("{}: {}", file, problem.message)
                          : fmt::format("{}: {}: {}", file, where, problem.message);
    return false;
}

namespace {

// Writes `v` as compact JSON until `out` holds more than `limit` characters: a value of megabytes
// (or one nested deeper than any file may be) costs no more than its excerpt.
void WriteExcerpt(const json& v, std::string& out, size_t limit) {
    // Every nested container writes its opening bracket before going deeper, so this check also
    // bounds the recursion: past `limit` levels the text is already too long.
    if (out.size() > limit) return;
    switch (v.type()) {
        case json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end() && out.size() <= limit; ++it) {
                if (!first) out += ',';
                first = false;
                // A key goes through the string case for its quotes and escapes, and is cut first
                // so that a huge key isn't copied whole.
                WriteExcerpt(json(std::string_view(it.key()).substr(0, limit)), out, limit);
                out += ':';
                WriteExcerpt(it.value(), out, limit);
            }
            // Also written when the loop stopped early; the text is then over the limit, and
            // JsonExcerpt cuts the bracket off with the rest.
            out += '}';
            break;
        }
        case json::value_t::array: {
            out += '[';
            bool first = true;
            for (auto it = v.begin(); it != v.end() && out.size() <= limit; ++it) {
                if (!first) out += ',';
                first = false;
                WriteExcerpt(*it, out, limit);
            }
            out += ']';
            break;
        }
        case json::value_t::string: {
            const std::string& s = v.get_ref<const std::string&>();
            // The cut may fall inside a UTF-8 sequence. The `replace` handler puts a replacement
            // character there, where the default handler would throw.
            const json head = s.size() > limit ? json(s.substr(0, limit)) : v;
            out += head.dump(-1, ' ', false, json::error_handler_t::replace);
            break;
        }
        default: out += v.dump(); break;
    }
}

}  // namespace

std::string JsonExcerpt(const nlohmann::json& value, size_t limit) {
    std::string out;
    WriteExcerpt(value, out, limit);
    // Up to the limit the text is complete. Beyond it, room is left for the dots: with a limit of
    // 10, at most 7 bytes are kept before "...". A limit of 3 or less gives only the dots.
    if (out.size() <= limit) return out;
    // Cut at the start of a character, never inside a UTF-8 sequence.
    size_t cut = limit > 3 ? limit - 3 : 0;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xc0) == 0x80) --cut;
    out.resize(cut);
    return out + "...";
}

// Keys are joined with dots and indices put in brackets: "objects", 2, "components", 0 becomes
// objects[2].components[0]. An empty path gives an empty string, which ParseJsonFile takes as "no
// place to name".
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
