#pragma once
// XmlDocument: a read-only XML document on pugixml, with element-path selection ("MoreGames/Android/
// Game": the Game elements of the Android elements of the root MoreGames). The text usually comes from
// outside: a malformed or truncated document fails to parse and is never partly used; no DTD or entity
// is expanded and nothing outside the text is read. Nodes keep their document alive.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class XmlNode {
public:
    XmlNode() = default;
    // Return the element's name ("" for an empty node).
    std::string_view Name() const;
    // Return true when a child element called `name` exists.
    bool HasChild(std::string_view name) const;
    // Return the text of the first child element called `name`, its surrounding white space trimmed;
    // "" when there is no such child.
    std::string ChildText(std::string_view name) const;
    explicit operator bool() const { return node_ != nullptr; }

private:
    friend class XmlDocument;
    std::shared_ptr<const void> doc_;
    void* node_ = nullptr;  // pugi::xml_node_struct
};

class XmlDocument {
public:
    // Most element levels a document may nest; deeper ones are refused before parsing.
    static constexpr int kMaxDepth = 64;

    // Parse `text` (UTF-8), replacing what was held. Return false, and say why in `why` when given,
    // for a malformed, truncated or too deeply nested document; the document is empty then.
    bool Parse(std::string_view text, std::string* why = nullptr);
    // Return the elements at `path` (element names separated by '/', the first one the root), in
    // document order, at most `maxNodes` of them.
    std::vector<XmlNode> Select(std::string_view path, size_t maxNodes = 1u << 20) const;
    bool empty() const { return !doc_; }

private:
    std::shared_ptr<const void> doc_;  // pugi::xml_document
};

}  // namespace sky
