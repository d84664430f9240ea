/*
 * Checks that XML text is either parsed into a tree of elements or refused with an error. Parse
 * returns a document in both cases, so a caller has to look at ok() before using root(). The first
 * tests read names, attributes and text from valid input. The later ones feed broken, very deep
 * and cut-off input, where the parser must report failure and leave an unnamed root.
 */
#include "platform/xml/xml_document.h"

#include <gtest/gtest.h>

#include <string>

namespace rj {
namespace {

TEST(XmlDocument, ReadsNamesAttributesChildrenAndText) {
  const XmlDocument doc = XmlDocument::Parse(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<!-- language file -->\n"
      "<Language ID=\"2\" LANG=\"Fran&#231;ais\">\n"
      "  <text key=\"A\">Appuyez &amp; tenez</text>\n"
      "  <other key='B'>  spaced  </other>\n"
      "</Language>\n");
  ASSERT_TRUE(doc.ok()) << doc.error();
  const XmlElement& root = doc.root();
  EXPECT_EQ(root.Name(), "Language");
  // A missing attribute comes back as a null pointer, so this is asserted before the pointer is
  // dereferenced.
  ASSERT_NE(root.Attribute("ID"), nullptr);
  EXPECT_EQ(*root.Attribute("ID"), "2");
  // Character reference 231 is U+00E7, the two bytes C3 A7 in UTF-8. The literal is split because
  // the "a" that follows would otherwise be read as another hex digit of the escape.
  EXPECT_EQ(*root.Attribute("LANG"), "Fran\xC3\xA7" "ais");
  EXPECT_EQ(root.Attribute("id"), nullptr) << "attribute names are case-sensitive";
  // The line breaks and indentation between the elements do not count as children.
  ASSERT_EQ(root.Children().size(), 2u);
  EXPECT_EQ(root.Children()[0].Name(), "text");
  EXPECT_EQ(root.Children()[0].Text(), "Appuyez & tenez");
  EXPECT_EQ(*root.Children()[1].Attribute("key"), "B");
  EXPECT_EQ(root.Children()[1].Text(), "  spaced  ") << "text inside an element keeps its spaces";
}

TEST(XmlDocument, TextConcatenatesDescendantsInDocumentOrder) {
  const XmlDocument doc =
      XmlDocument::Parse("<r>one <b>two <i>three</i></b><![CDATA[ <four> ]]>five<!-- no -->six</r>");
  ASSERT_TRUE(doc.ok()) << doc.error();
  // The CDATA part is taken literally, with its spaces and angle brackets. The comment adds
  // nothing, not even a gap, so "five" and "six" join up.
  EXPECT_EQ(doc.root().Text(), "one two three <four> fivesix");
  // Only direct child elements are listed: <i> belongs to <b>, and the CDATA section is text.
  ASSERT_EQ(doc.root().Children().size(), 1u);
  EXPECT_EQ(doc.root().Children()[0].Text(), "two three");
}

TEST(XmlDocument, AcceptsByteOrderMarkAndEmptyRoot) {
  const XmlDocument doc = XmlDocument::Parse("\xEF\xBB\xBF<Language ID=\"0\"/>");
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.root().Name(), "Language");
  EXPECT_TRUE(doc.root().Children().empty());
  EXPECT_EQ(doc.root().Text(), "");
}

TEST(XmlDocument, RefusesDocumentsThatAreNotWellFormed) {
  struct Case {
    const char* why;
    // A std::string with an explicit length, because the last row holds a zero byte. Built from a
    // plain literal it would end at "<a>" and be refused for the unclosed tag instead.
    std::string text;
  };
  const Case cases[] = {
      {"empty text", ""},
      {"only whitespace", "  \n "},
      {"only a declaration", "<?xml version=\"1.0\"?>"},
      {"plain text", "hello"},
      {"unclosed root", "<Language ID=\"0\">"},
      {"mismatched end tag", "<a><b></a></b>"},
      {"unquoted attribute", "<a key=x/>"},
      {"two roots", "<a/><b/>"},
      {"text after the root", "<a/>tail"},
      {"bad character in a name", "<a><1b/></a>"},
      {"embedded zero byte", std::string("<a>\0</a>", 8)},
  };
  for (const Case& c : cases) {
    const XmlDocument doc = XmlDocument::Parse(c.text);
    EXPECT_FALSE(doc.ok()) << c.why;
    EXPECT_FALSE(doc.error().empty()) << c.why;
    // The root stays readable after a failure and shows nothing of a partly parsed tree.
    EXPECT_TRUE(doc.root().Name().empty()) << c.why;
  }
}

TEST(XmlDocument, DepthLimitRefusesDeepNestingWithoutCrashing) {
  // Builds `depth` elements inside one another, the root included, so the limit counts the root as
  // level one.
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e>";
    text += "x";
    for (int i = 0; i < depth; ++i) text += "</e>";
    return text;
  };
  const XmlDocument atLimit = XmlDocument::Parse(nested(XmlDocument::kMaxDepth));
  ASSERT_TRUE(atLimit.ok()) << atLimit.error();
  EXPECT_EQ(atLimit.root().Text(), "x");

  EXPECT_FALSE(XmlDocument::Parse(nested(XmlDocument::kMaxDepth + 1)).ok());
  // Far past the limit: the parser must neither recurse nor overflow.
  EXPECT_FALSE(XmlDocument::Parse(nested(200000)).ok());
}

TEST(XmlDocument, EveryTruncationOfAValidDocumentIsAnErrorNotACrash) {
  const std::string text =
      "<?xml version=\"1.0\"?><Language ID=\"9\" LANG=\"Deutsch\">"
      "<t key=\"K\">Gr\xC3\xB6\xC3\x9F" "e &lt;3</t><t key=\"L\"><![CDATA[x]]></t></Language>";
  // Shows that the full text is valid, so each failure below comes from the cut alone.
  ASSERT_TRUE(XmlDocument::Parse(text).ok());
  // Stops one byte short of the full text. Even that prefix lacks the final ">" and leaves the
  // root open; others end inside a tag, an entity or a two-byte character.
  for (std::size_t length = 0; length < text.size(); ++length) {
    // The view ends at the cut, but the rest of the document still follows in memory. A parser
    // that ran on to the terminating zero would accept it and fail here.
    EXPECT_FALSE(XmlDocument::Parse(std::string_view(text).substr(0, length)).ok())
        << "prefix of " << length << " bytes";
  }
}

}  // namespace
}  // namespace rj
