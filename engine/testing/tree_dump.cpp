// Writes the node tree as JSON.
#include "engine/testing/tree_dump.h"

#include <cmath>
#include <cstdio>

#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/progress_bar.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/view.h"

namespace engine::testing {

namespace {

// Turns a node tree into JSON text by appending to one string, with no document built in between.
// dumpTree() hands the root to a Writer, which writes a node's fields and then calls itself for
// the children, in drawing order. Strings go through quoted() and floats through number(), so that
// names, texts and odd values still give valid JSON. dumpDirector() dumps the running scene and
// the overlay separately and wraps both texts in an outer object.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char raw : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass the test for
        // control characters below. As unsigned it is 195 and is copied unchanged.
        const auto c = static_cast<unsigned char>(raw);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += raw;
            }
        }
    }
    return out + "\"";
}

std::string number(float value) {
    // JSON has no way to write infinity or NaN.
    if (!std::isfinite(value)) return "0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
    std::string text = buffer;
    // Trim trailing zeros so that whole numbers read as such.
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    // The point stops the trimming, so 100.000 becomes "100." and then "100", not "1". A value of
    // -0.0004 prints as -0.000 and is cut to "-0", which the next line turns into "0".
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

class Writer {
public:
    explicit Writer(bool prettyOutput) : pretty(prettyOutput) {}

    // Writes the node at the current end of out, with no line break before or after: the caller
    // has already placed it. The closing brace lines up with depth, the fields go one level deeper
    // and the children two.
    void node(Node* n, int depth) {
        out += "{";
        field(depth + 1, "type", quoted(n->typeName()), true);
        field(depth + 1, "name", quoted(n->getName()));
        field(depth + 1, "tag", std::to_string(n->getTag()));
        if (auto* sprite = dynamic_cast<Sprite*>(n)) field(depth + 1, "frame", quoted(sprite->getSpriteFrameName()));
        if (auto* label = dynamic_cast<Label*>(n)) field(depth + 1, "text", quoted(label->getString()));
        const Rect box = n->getWorldBoundingBox();
        field(depth + 1, "bounds",
              "{\"x\": " + number(box.origin.x) + ", \"y\": " + number(box.origin.y) +
                  ", \"width\": " + number(box.size.width) + ", \"height\": " + number(box.size.height) + "}");
        field(depth + 1, "opacity", std::to_string(n->getDisplayedOpacity()));
        field(depth + 1, "visible", n->isVisible() ? "true" : "false");
        if (auto* button = dynamic_cast<ImageButton*>(n)) {
            field(depth + 1, "enabled", button->isEnabled() ? "true" : "false");
            // What takes its touches, in world coordinates, and whether it takes them now.
            const Rect touch = button->getTouchBox();
            field(depth + 1, "touchBox",
                  "{\"x\": " + number(touch.origin.x) + ", \"y\": " + number(touch.origin.y) +
                      ", \"width\": " + number(touch.size.width) + ", \"height\": " + number(touch.size.height) + "}");
            field(depth + 1, "takesTouches", button->takesTouches() ? "true" : "false");
        }
        if (auto* bar = dynamic_cast<ProgressBar*>(n)) field(depth + 1, "percentage", number(bar->getPercentage()));
        // The children are appended straight to out as they are visited, so field(), which needs a
        // finished value, cannot write them. The comma is written here in the same way as there.
        if (pretty)
            out += ",";
        else
            out += ", ";
        newline(depth + 1);
        out += "\"children\": [";
        const RefVector<Node>& children = n->sortedChildren();
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (i > 0) out += pretty ? "," : ", ";
            newline(depth + 2);
            node(children[i], depth + 2);
        }
        // Skipped for a leaf, so that its list stays "[]" on one line.
        if (!children.empty()) newline(depth + 1);
        out += "]";
        newline(depth);
        out += "}";
    }

    void field(int depth, const char* key, const std::string& value, bool first = false) {
        if (!first) out += pretty ? "," : ", ";
        newline(depth);
        out += quoted(key) + ": " + value;
    }

    void newline(int depth) {
        if (!pretty) return;
        out += "\n";
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
    }

    std::string out;

private:
    bool pretty = true;
};

} // namespace

std::string dumpTree(Node* node, bool pretty) {
    if (node == nullptr) return "null";
    Writer writer(pretty);
    writer.node(node, 0);
    return writer.out;
}

std::string dumpDirector(bool pretty) {
    Director& director = Director::getInstance();
    const char* gap = pretty ? "\n  " : " ";
    std::string sceneText = dumpTree(director.getRunningScene(), pretty);
    std::string overlayText = dumpTree(director.getOverlay(), pretty);
    if (pretty) {
        // Indent the nested trees one level.
        for (std::string* text : {&sceneText, &overlayText}) {
            // quoted() escapes line breaks inside names and texts, so each one found here is
            // layout, and indenting after it cannot alter a value. The first line needs none, as
            // it follows its key.
            std::string indented;
            for (const char c : *text) {
                indented += c;
                if (c == '\n') indented += "  ";
            }
            *text = indented;
        }
    }
    const View* view = director.getView();
    // Without a view the scale is written as 1, so the key is always there.
    const std::string unitsPerDp = number(view != nullptr ? view->getDesignUnitsPerDp() : 1.0f);
    return std::string("{") + gap + "\"scene\": " + sceneText + "," + gap + "\"overlay\": " + overlayText + "," + gap +
           "\"unitsPerDp\": " + unitsPerDp + (pretty ? "\n}" : " }");
}

} // namespace engine::testing
