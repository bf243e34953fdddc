// Reads the host's --dump JSON back into a tree of nodes for the end-to-end tests: a small JSON
// reader (objects, arrays, strings, numbers, true, false, null) bounded in input size and depth,
// and lookups by name. A dump that does not parse reads as nothing, so a test cannot pass on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dumptest {

// --- Section: JSON values ---

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool flag = false;
    double number = 0.0;
    std::string text;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    // The member with that key, null when absent or when this is not an object.
    const JsonValue* member(const std::string& key) const {
        if (kind != Kind::Object) return nullptr;
        for (const auto& [name, value] : members)
            if (name == key) return &value;
        // Object keeps members in input order, so with a duplicate key the first one wins. The
        // pointer refers into this value's own vector and holds as long as the tree is left
        // unchanged.
        return nullptr;
    }
};

class JsonReader {
public:
    // A dump of the whole screen stays far below these; anything larger is not ours.
    static constexpr std::size_t kMaxInput = 16u * 1024u * 1024u;
    // The outermost value has depth 0 and each array or object adds one, so a value at depth 128
    // is still read and one at 129 is refused. The reader calls itself once per level, and this
    // bound keeps hostile nesting from using up the stack.
    static constexpr int kMaxDepth = 128;

    // Reads one value and then demands that nothing but whitespace is left. A failure anywhere
    // below comes back as false through all levels, and the half-filled value is dropped here.
    static std::optional<JsonValue> parse(const std::string& input) {
        if (input.size() > kMaxInput) return std::nullopt;
        JsonReader reader(input);
        JsonValue value;
        if (!reader.value(value, 0)) return std::nullopt;
        reader.skipSpace();
        // Text after the value makes the whole input invalid: for "{} {}" the reader stands at 3
        // after skipping the space, not at the size 5.
        if (reader.at != input.size()) return std::nullopt;
        return value;
    }

private:
    explicit JsonReader(const std::string& input) : text(input) {}

    void skipSpace() {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
            ++at;
    }

    bool literal(const char* word) {
        const std::string expected(word);
        // The position is at most the text's size, so compare cannot throw, and a rest shorter
        // than the word compares as unequal.
        if (text.compare(at, expected.size(), expected) != 0) return false;
        at += expected.size();
        return true;
    }

    // Picks the reader by the first character and leaves the position just past the value. The out
    // value must be freshly made: strings, items and members are appended to, and null writes
    // nothing.
    bool value(JsonValue& out, int depth) {
        if (depth > kMaxDepth) return false;
        skipSpace();
        if (at >= text.size()) return false;
        const char c = text[at];
        if (c == '{') return object(out, depth);
        if (c == '[') return array(out, depth);
        if (c == '"') {
            out.kind = JsonValue::Kind::String;
            return string(out.text);
        }
        if (c == 't' || c == 'f') {
            out.kind = JsonValue::Kind::Bool;
            out.flag = c == 't';
            return literal(out.flag ? "true" : "false");
        }
        // The kind stays at its default, Null, which is why no field is set here.
        if (c == 'n') return literal("null");
        // Whatever starts no other value is tried as a number, so a stray character such as ']' or
        // 'x' fails there for want of a digit.
        return numberValue(out);
    }

    // Called with the position on the opening brace, which value has already seen.
    bool object(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Object;
        ++at;
        skipSpace();
        // The empty object is handled before the loop, because inside it a key must follow. That
        // way {"a": 1,} is refused: after the comma comes a brace and not a quote.
        if (at < text.size() && text[at] == '}') {
            ++at;
            return true;
        }
        while (true) {
            skipSpace();
            std::string key;
            if (at >= text.size() || text[at] != '"' || !string(key)) return false;
            skipSpace();
            if (at >= text.size() || text[at] != ':') return false;
            ++at;
            JsonValue member;
            if (!value(member, depth + 1)) return false;
            out.members.emplace_back(std::move(key), std::move(member));
            skipSpace();
            if (at >= text.size()) return false;
            if (text[at] == '}') {
                ++at;
                return true;
            }
            if (text[at] != ',') return false;
            ++at;
        }
    }

    // Works like object, without keys: the position is on the opening bracket at the start and
    // past the closing one at the end.
    bool array(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Array;
        ++at;
        skipSpace();
        if (at < text.size() && text[at] == ']') {
            ++at;
            return true;
        }
        while (true) {
            JsonValue item;
            // After a comma this call must find a value, so [1,] fails here: the bracket is taken
            // for a number without digits.
            if (!value(item, depth + 1)) return false;
            out.items.push_back(std::move(item));
            skipSpace();
            if (at >= text.size()) return false;
            if (text[at] == ']') {
                ++at;
                return true;
            }
            if (text[at] != ',') return false;
            ++at;
        }
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // A quoted string; \uXXXX escapes of the basic plane are written out as UTF-8.
    bool string(std::string& out) {
        // Steps over the opening quote, which the callers have checked. Characters are appended to
        // out, so it has to come in empty.
        ++at;
        while (at < text.size()) {
            const char c = text[at++];
            if (c == '"') return true;
            // Without the cast, the bytes of UTF-8 text from 0x80 up would be negative where char
            // is signed, and would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (at >= text.size()) return false;
            const char escape = text[at++];
            switch (escape) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '/': out.push_back('/'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u': {
                // The position is at most the size, so the subtraction cannot wrap around, and the
                // four reads below stay inside the text.
                if (text.size() - at < 4) return false;
                std::uint32_t code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hexDigit(text[at++]);
                    if (digit < 0) return false;
                    // Each digit shifts the earlier ones up by four bits: 00e9 gives 0, 0, 14 and
                    // then 14 * 16 + 9 = 233.
                    code = code * 16u + static_cast<std::uint32_t>(digit);
                }
                if (code < 0x80) {
                    out.push_back(static_cast<char>(code));
                } else if (code < 0x800) {
                    // Two bytes carry 5 and 6 bits: for 0xE9 the upper part is 3 and the lower
                    // 0x29, which gives C3 A9.
                    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
                    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
                } else {
                    // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
                    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
                    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
                    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
                }
                break;
            }
            default: return false;
            }
        }
        // The text ran out before the closing quote.
        return false;
    }

    // Walks over the number to check its form first, and converts afterwards. No digit at the
    // start, after the point or after the exponent means failure, so "-", "1." and "1e+" are all
    // refused.
    bool numberValue(JsonValue& out) {
        const std::size_t start = at;
        if (at < text.size() && text[at] == '-') ++at;
        const auto digits = [this] {
            const std::size_t first = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9')
                ++at;
            return at > first;
        };
        if (!digits()) return false;
        if (at < text.size() && text[at] == '.') {
            ++at;
            if (!digits()) return false;
        }
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            ++at;
            if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
            if (!digits()) return false;
        }
        out.kind = JsonValue::Kind::Number;
        // By now the slice holds just sign, digits, point and exponent, so the other forms strtod
        // accepts, such as "inf" or hexadecimal, cannot get this far.
        out.number = std::strtod(text.substr(start, at - start).c_str(), nullptr);
        return true;
    }

    // A reference to the caller's string, not a copy. The reader lives just inside parse, so the
    // string outlives it.
    const std::string& text;
    std::size_t at = 0;
};

// --- Section: the dumped node tree ---

struct Bounds {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    // The centre, for tests that tap a node: x 1.5 and width 30 give 16.5.
    double midX() const { return x + width / 2.0; }
    double midY() const { return y + height / 2.0; }
};

struct DumpNode {
    std::string type;
    std::string name;
    int tag = -1;
    std::string frame;
    std::string text;
    Bounds bounds;
    int opacity = 0;
    bool visible = false;
    // Stays false when the dump has no such key, so false can mean disabled or not stated.
    bool enabled = false;
    std::vector<DumpNode> children;

    // The first node with that name, depth first in drawing order, this one included.
    const DumpNode* find(const std::string& wanted) const {
        // The node is compared before its children, so a parent wins over a descendant of the same
        // name. The pointer is into this tree and must not outlive it.
        if (name == wanted) return this;
        for (const DumpNode& child : children)
            if (const DumpNode* found = child.find(wanted)) return found;
        return nullptr;
    }
    // Every node with that name under this one, in drawing order.
    void findAll(const std::string& wanted, std::vector<const DumpNode*>& out) const {
        // This node counts too. Matches are added to what out already holds, and the search goes
        // on below a match.
        if (name == wanted) out.push_back(this);
        for (const DumpNode& child : children)
            child.findAll(wanted, out);
    }
};

// Converts a value and everything below it, or nothing at all: a missing required key, a wrong
// type or one bad child gives up the whole tree. The recursion is bounded by the depth the parser
// let through.
inline std::optional<DumpNode> toNode(const JsonValue& value) {
    if (value.kind != JsonValue::Kind::Object) return std::nullopt;
    DumpNode node;
    const auto text = [&value](const char* key, std::string& out, bool required) {
        const JsonValue* member = value.member(key);
        // An absent optional text leaves the field empty and counts as success, while one that is
        // present with another type fails below.
        if (member == nullptr) return !required;
        if (member->kind != JsonValue::Kind::String) return false;
        out = member->text;
        return true;
    };
    const auto number = [](const JsonValue* member, double& out) {
        // Accepts null so that the result of member can be passed straight in, which makes a
        // missing number and a mistyped one fail alike.
        if (member == nullptr || member->kind != JsonValue::Kind::Number) return false;
        out = member->number;
        return true;
    };
    if (!text("type", node.type, true) || !text("name", node.name, true) || !text("frame", node.frame, false) ||
        !text("text", node.text, false))
        return std::nullopt;
    double tag = 0.0;
    double opacity = 0.0;
    if (!number(value.member("tag"), tag) || !number(value.member("opacity"), opacity)) return std::nullopt;
    node.tag = static_cast<int>(tag);
    node.opacity = static_cast<int>(opacity);
    const JsonValue* bounds = value.member("bounds");
    // If bounds is not an object, member returns null for x and the check fails there, so its kind
    // needs no test of its own.
    if (bounds == nullptr || !number(bounds->member("x"), node.bounds.x) ||
        !number(bounds->member("y"), node.bounds.y) || !number(bounds->member("width"), node.bounds.width) ||
        !number(bounds->member("height"), node.bounds.height))
        return std::nullopt;
    const JsonValue* visible = value.member("visible");
    if (visible == nullptr || visible->kind != JsonValue::Kind::Bool) return std::nullopt;
    node.visible = visible->flag;
    if (const JsonValue* enabled = value.member("enabled")) {
        if (enabled->kind != JsonValue::Kind::Bool) return std::nullopt;
        node.enabled = enabled->flag;
    }
    const JsonValue* children = value.member("children");
    // Required even for a leaf, which has to give an empty array.
    if (children == nullptr || children->kind != JsonValue::Kind::Array) return std::nullopt;
    for (const JsonValue& child : children->items) {
        std::optional<DumpNode> converted = toNode(child);
        if (!converted) return std::nullopt;
        node.children.push_back(std::move(*converted));
    }
    return node;
}

// The host's dump: the running scene's tree (absent when no scene ran) and the overlay's.
struct HostDump {
    std::optional<DumpNode> scene;
    DumpNode overlay;
};

// Both keys must be there: a missing scene is an error, and just an explicit null means that no
// scene ran. A root that is no object fails the same way, since member finds nothing in it.
inline std::optional<HostDump> readHostDump(const std::string& json) {
    const std::optional<JsonValue> root = JsonReader::parse(json);
    if (!root) return std::nullopt;
    const JsonValue* scene = root->member("scene");
    const JsonValue* overlay = root->member("overlay");
    if (scene == nullptr || overlay == nullptr) return std::nullopt;
    HostDump dump;
    if (scene->kind != JsonValue::Kind::Null) {
        dump.scene = toNode(*scene);
        // Returning here keeps a broken scene from passing for one that did not run, as both leave
        // the optional empty.
        if (!dump.scene) return std::nullopt;
    }
    std::optional<DumpNode> overlayNode = toNode(*overlay);
    if (!overlayNode) return std::nullopt;
    dump.overlay = std::move(*overlayNode);
    return dump;
}

} // namespace dumptest
