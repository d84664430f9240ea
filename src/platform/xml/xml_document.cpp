#include "platform/xml/xml_document.h"

#include <new>
#include <pugixml.hpp>

namespace rj {

namespace {

// Copies one pugixml element into our tree. Returns false (with `error` set)
// when the nesting goes past the limit; recursion is bounded by that limit.
bool CopyElement(const pugi::xml_node& source, XmlElement& target, int depth, std::string& error,
                 auto& access) {
  if (depth > XmlDocument::kMaxDepth) {
    error = "elements nested deeper than " + std::to_string(XmlDocument::kMaxDepth) + " levels";
    return false;
  }
  access.SetName(target, source.name());
  for (const pugi::xml_attribute& attribute : source.attributes()) {
    access.AddAttribute(target, attribute.name(), attribute.value());
  }
  for (const pugi::xml_node& child : source.children()) {
    switch (child.type()) {
      case pugi::node_element:
        if (!CopyElement(child, access.AddChild(target), depth + 1, error, access)) return false;
        break;
      case pugi::node_pcdata:
      case pugi::node_cdata:
        access.AddText(target, child.value());
        break;
      default:  // comments, processing instructions, declarations: not content
        break;
    }
  }
  return true;
}

}  // namespace

const std::string* XmlElement::Attribute(std::string_view name) const {
  for (const XmlAttribute& attribute : attributes_) {
    if (attribute.name == name) return &attribute.value;
  }
  return nullptr;
}

std::string XmlElement::Text() const {
  std::string out;
  AppendText(out);
  return out;
}

void XmlElement::AppendText(std::string& out) const {
  for (const Piece& piece : content_) {
    if (piece.child >= 0) {
      children_[static_cast<std::size_t>(piece.child)].AppendText(out);
    } else {
      out += piece.text;
    }
  }
}

XmlDocument XmlDocument::Parse(std::string_view text) {
  // Gives the copy routine access to XmlElement's private parts without
  // exposing a mutating API on the public class.
  struct Access {
    void SetName(XmlElement& e, const char* name) { e.name_ = name; }
    void AddAttribute(XmlElement& e, const char* name, const char* value) {
      e.attributes_.push_back(XmlAttribute{name, value});
    }
    XmlElement& AddChild(XmlElement& e) {
      e.content_.push_back(XmlElement::Piece{{}, static_cast<std::ptrdiff_t>(e.children_.size())});
      return e.children_.emplace_back();
    }
    void AddText(XmlElement& e, const char* value) {
      e.content_.push_back(XmlElement::Piece{value, -1});
    }
  };

  XmlDocument document;
  try {
    pugi::xml_document parsed;
    const pugi::xml_parse_result result =
        parsed.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_auto);
    if (!result) {
      document.error_ =
          std::string(result.description()) + " at offset " + std::to_string(result.offset);
      return document;
    }

    // Parsed as a fragment so that stray top-level text is kept and can be
    // refused here: a well-formed document has exactly one root element and
    // nothing but markup and whitespace around it.
    pugi::xml_node root;
    for (const pugi::xml_node& node : parsed.children()) {
      if (node.type() == pugi::node_element) {
        if (root) {
          document.error_ = "more than one root element";
          return document;
        }
        root = node;
      } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
        document.error_ = "text outside the root element";
        return document;
      }
    }
    if (!root) {
      document.error_ = "no root element";
      return document;
    }

    Access access;
    XmlElement tree;
    std::string error;
    if (!CopyElement(root, tree, 1, error, access)) {
      document.error_ = error;
      return document;
    }
    document.root_ = std::move(tree);
    document.ok_ = true;
  } catch (const std::bad_alloc&) {
    document = XmlDocument{};
    document.error_ = "out of memory";
  }
  return document;
}

}  // namespace rj
