#pragma once
// A small read-only XML tree for the game's own data files (the language
// files). Parsing never throws and never crashes on bad input: a document that
// is not well-formed comes back as an error result with a readable reason.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rj {

/// One attribute of an element: its name and its value with entities resolved.
struct XmlAttribute {
  std::string name;
  std::string value;
};

/// One element of a parsed document. Owns its attributes and child elements;
/// the whole tree is owned by the XmlDocument it came from.
class XmlElement {
 public:
  /// The element's tag name, as written (case is kept).
  const std::string& Name() const { return name_; }

  /// The attributes in document order.
  const std::vector<XmlAttribute>& Attributes() const { return attributes_; }

  /// The value of the first attribute called `name` (exact, case-sensitive),
  /// or null when the element has none. The pointer lives as long as the tree.
  const std::string* Attribute(std::string_view name) const;

  /// The child elements in document order (text, comments and processing
  /// instructions are not elements).
  const std::vector<XmlElement>& Children() const { return children_; }

  /// All text inside the element, its descendants' included, concatenated in
  /// document order (character data and CDATA sections; entities resolved).
  /// Text made only of whitespace between tags is not kept.
  std::string Text() const;

 private:
  friend class XmlDocument;

  // Text and child elements interleaved, so Text() can rebuild document order.
  // A piece with child >= 0 stands for children_[child]; otherwise it is text.
  struct Piece {
    std::string text;
    std::ptrdiff_t child = -1;
  };

  void AppendText(std::string& out) const;

  std::string name_;
  std::vector<XmlAttribute> attributes_;
  std::vector<XmlElement> children_;
  std::vector<Piece> content_;
};

/// The result of parsing a text as an XML document: either a root element, or
/// an error message. Copyable value.
class XmlDocument {
 public:
  /// Deepest element nesting accepted; deeper documents are refused so that
  /// walking the tree can never exhaust the stack.
  static constexpr int kMaxDepth = 256;

  /// Parses `text` (UTF-8; a byte-order mark is allowed). Never throws.
  static XmlDocument Parse(std::string_view text);

  /// True when the text was a well-formed document with exactly one root element.
  bool ok() const { return ok_; }
  /// Why parsing failed (empty when ok()).
  const std::string& error() const { return error_; }
  /// The document element. When !ok() it is an empty element with no name.
  const XmlElement& root() const { return root_; }

 private:
  bool ok_ = false;
  std::string error_;
  XmlElement root_;
};

}  // namespace rj
