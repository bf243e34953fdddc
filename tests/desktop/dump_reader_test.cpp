// Tests of the end-to-end tests' dump reader: a whole dump reads back with its nodes, names and
// escapes; a cut, padded, too deep or mistyped one reads as nothing, so that no test passes on it.
#include "tests/desktop/dump_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds one node's JSON by pasting the arguments in unescaped, so a caller can put escapes or
// broken text into the name. The extra text must begin with a comma, because it follows the tag's
// value directly.
std::string node(const std::string& name, const std::string& extra, const std::string& children) {
    return "{\"type\": \"Sprite\", \"name\": \"" + name + "\", \"tag\": 20" + extra +
           ", \"bounds\": {\"x\": 1.5, \"y\": -2, \"width\": 3e1, \"height\": 0.25}, \"opacity\": 128, "
           "\"visible\": true, \"enabled\": false, \"children\": [" +
           children + "]}";
}

TEST(DumpReaderTest, AWholeDumpReadsBackWithItsNodes) {
    const std::string json =
        "{\n  \"scene\": " +
        node("root", ", \"frame\": \"a.png\"", node("caption", ", \"text\": \"Say \\\"hi\\\"\\n\\u00e9\\u0041\"", "")) +
        ",\n  \"overlay\": " + node("overlay", "", "") + "\n}\n";
    // The root's bounds cover several number forms: 1.5 with a fraction, -2 with a sign and 3e1
    // with an exponent, which must read as 30.
    const std::optional<dumptest::HostDump> dump = dumptest::readHostDump(json);
    ASSERT_TRUE(dump);
    ASSERT_TRUE(dump->scene);
    EXPECT_EQ(dump->scene->frame, "a.png");
    EXPECT_EQ(dump->scene->tag, 20);
    EXPECT_EQ(dump->scene->opacity, 128);
    EXPECT_DOUBLE_EQ(dump->scene->bounds.x, 1.5);
    EXPECT_DOUBLE_EQ(dump->scene->bounds.y, -2.0);
    EXPECT_DOUBLE_EQ(dump->scene->bounds.width, 30.0);
    const dumptest::DumpNode* caption = dump->scene->find("caption");
    ASSERT_NE(caption, nullptr);
    // The literal is split because a hexadecimal escape takes in all hex digits that follow, and
    // the A would otherwise become part of it.
    EXPECT_EQ(caption->text, "Say \"hi\"\n\xC3\xA9"
                             "A");
    EXPECT_EQ(dump->overlay.name, "overlay");
    EXPECT_EQ(dump->scene->find("nothing"), nullptr);

    // No scene ran: the overlay alone.
    const std::optional<dumptest::HostDump> empty =
        dumptest::readHostDump("{\"scene\": null, \"overlay\": " + node("overlay", "", "") + "}");
    // Stops the test here when nothing was read, since the next line dereferences the optional.
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->scene);
}

// The text with the first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Just the first match changes, which in the cases below is in the scene's node, so the
    // overlay stays well-formed. Without a match the text comes back whole, and the case using it
    // would fail.
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(DumpReaderTest, WhatIsNotAWholeDumpReadsAsNothing) {
    // Most cases are this dump with one thing broken, so that the named defect is what gets it
    // refused. Its last three characters are "]}}", so the cut one ends inside the overlay's open
    // children array.
    const std::string whole = "{\"scene\": " + node("a", "", "") + ", \"overlay\": " + node("b", "", "") + "}";
    // The scene's value is at depth 1, so the brackets reach depth 129 at the 129th, well before
    // the 200 run out.
    std::string deep = "{\"scene\": ";
    for (int i = 0; i < 200; ++i)
        deep += "[";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut short", whole.substr(0, whole.size() - 3)},
        {"something after it", whole + " {}"},
        {"nesting past the bound", deep},
        {"an unknown escape", "{\"scene\": " + node("a\\q", "", "") + ", \"overlay\": " + node("b", "", "") + "}"},
        {"a raw control character", "{\"scene\": " + node("a\n", "", "") + ", \"overlay\": " + node("b", "", "") + "}"},
        {"a cut \\u escape", "{\"scene\": " + node("\\u00", "", "") + ", \"overlay\": " + node("b", "", "") + "}"},
        {"no overlay", "{\"scene\": " + node("a", "", "") + "}"},
        {"a node without bounds", "{\"scene\": {\"type\": \"Node\", \"name\": \"\", \"tag\": -1, \"opacity\": 1, "
                                  "\"visible\": true, \"children\": []}, \"overlay\": " +
                                      node("b", "", "") + "}"},
        {"a tag that is text", replaced(whole, "\"tag\": 20", "\"tag\": \"x\"")},
        {"children that are no array", replaced(whole, "\"children\": []", "\"children\": {}")},
        {"a number without digits", "{\"scene\": 1., \"overlay\": " + node("b", "", "") + "}"},
        {"nothing at all", ""},
    };
    for (const auto& [what, json] : cases) {
        SCOPED_TRACE(what);
        // A non-fatal check, so one accepted case does not hide the others, and the trace names
        // the case that failed.
        EXPECT_FALSE(dumptest::readHostDump(json));
    }
}

} // namespace
