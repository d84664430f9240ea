/*
 * Reads one language file in a single pass: document, root element, number, then one text per
 * child. Each check that fails writes its reason and returns at once. The result is built in a
 * local Language and moved to the caller only at the end, which is what keeps `out` untouched on
 * failure.
 */
#include "localization/language.h"

#include <optional>

#include "platform/text/parse.h"
#include "platform/xml/xml_document.h"

bool Language::Parse(std::string_view xmlText, Language& out, std::string& error) {
  const rj::XmlDocument document = rj::XmlDocument::Parse(xmlText);
  if (!document.ok()) {
    error = "not a well-formed XML document (" + document.error() + ")";
    return false;
  }
  const rj::XmlElement& root = document.root();
  if (root.Name() != "Language") {
    error = "the root element is \"" + root.Name() + "\", not \"Language\"";
    return false;
  }

  Language language;
  const std::string* id = root.Attribute("ID");
  if (id == nullptr) {
    error = "the \"Language\" element has no \"ID\" attribute";
    return false;
  }
  const std::optional<int32_t> number = rj::ParseInt32(*id);
  if (!number) {
    error = "the \"ID\" attribute \"" + *id + "\" is not a 32-bit integer";
    return false;
  }
  language.languageID = *number;
  if (const std::string* name = root.Attribute("LANG")) language.languageString = *name;

  language.textKeyValueList.reserve(root.Children().size());
  for (const rj::XmlElement& entry : root.Children()) {
    const std::string* key = entry.Attribute("key");
    if (key == nullptr) {
      // The position is counted from 1: after two texts have been read, the faulty one is reported
      // as number 3.
      error = "text number " + std::to_string(language.textKeyValueList.size() + 1) + " (<" +
              entry.Name() + ">) has no \"key\" attribute";
      return false;
    }
    language.textKeyValueList.push_back(TextKeyValue{*key, entry.Text()});
  }
  out = std::move(language);
  return true;
}
