/*
 * Wraps pugixml so that its types stay out of the header: nodes travel as untyped pointers and
 * become pugixml handles again here. Parse measures the nesting with a cheap text scan, builds the
 * tree, and stores it only once the checks have passed. Select walks that tree one path level at a
 * time and hands out nodes that share ownership of it, so they outlive the XmlDocument and a later
 * Parse.
 */
#include "engine/xml/xml_document.h"

#include <pugixml.hpp>

namespace sky {
namespace {

pugi::xml_node NodeOf(void* p) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p)); }

std::string Trim(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    // Cannot fail here, since a non-blank character was found above. For " hi " b is 1 and e is 2,
    // so two characters are kept.
    const size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// Return the deepest element nesting of `text`, stopping early past `limit`. A rough scan is enough:
// it only has to keep an absurdly deep document away from the parser and its tree.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '<') continue;
        const char next = text[i + 1];
        if (next == '/') {
            // A stray closing tag must not push the count below zero, or the opening tags after it
            // would be undercounted.
            if (depth > 0) --depth;
        } else if (next != '?' && next != '!') {
            const size_t close = text.find('>', i);
            if (close == std::string_view::npos) break;
            // A self-closing tag adds no level: "<a><b/></a>" gives 1.
            if (text[close - 1] != '/' && ++depth > deepest) deepest = depth;
            if (deepest > limit) break;
            i = close;
        }
    }
    return deepest;
}

}  // namespace

std::string_view XmlNode::Name() const { return node_ ? NodeOf(node_).name() : ""; }

bool XmlNode::HasChild(std::string_view name) const {
    if (!node_) return false;
    for (pugi::xml_node c : NodeOf(node_).children())
        if (c.type() == pugi::node_element && name == c.name()) return true;
    return false;
}

std::string XmlNode::ChildText(std::string_view name) const {
    if (!node_) return {};
    for (pugi::xml_node c : NodeOf(node_).children())
        if (c.type() == pugi::node_element && name == c.name()) return Trim(c.text().get());
    return {};
}

bool XmlDocument::Parse(std::string_view text, std::string* why) {
    // Dropped first so that a failing return leaves the document empty instead of holding the
    // previous text. Nodes selected earlier still keep the old tree.
    doc_.reset();
    if (NestingDepth(text, kMaxDepth) > kMaxDepth) {
        if (why) *why = "nested deeper than " + std::to_string(kMaxDepth) + " elements";
        return false;
    }
    auto doc = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result r =
        doc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) {
        if (why) *why = std::string(r.description()) + " at byte " + std::to_string(r.offset);
        return false;
    }
    if (!doc->document_element()) {
        if (why) *why = "no root element";
        return false;
    }
    doc_ = std::move(doc);
    return true;
}

std::vector<XmlNode> XmlDocument::Select(std::string_view path, size_t maxNodes) const {
    std::vector<XmlNode> out;
    if (!doc_ || path.empty()) return out;
    const auto* doc = static_cast<const pugi::xml_document*>(doc_.get());
    // The walk starts at the document node, whose child is the root element, so the first name in
    // the path has to match the root.
    std::vector<pugi::xml_node> level{*doc};
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        // Without a slash this was the last name, and the emptied path ends the loop.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        std::vector<pugi::xml_node> next;
        for (pugi::xml_node n : level)
            for (pugi::xml_node c : n.children())
                if (c.type() == pugi::node_element && name == c.name() && next.size() < maxNodes)
                    next.push_back(c);
        level.swap(next);
    }
    for (pugi::xml_node n : level) {
        XmlNode x;
        x.doc_ = doc_;
        x.node_ = n.internal_object();
        out.push_back(std::move(x));
    }
    return out;
}

}  // namespace sky
