#pragma once
// The word tables of the template editor: the XSLT elements with their attributes and a short
// description (completion lists and tips), the lexers' keyword lists, and what the editor offers
// while XSL is typed.
#include <map>
#include <string>
#include <vector>

extern const std::vector<std::string> XslKeywords;
extern const std::map<std::string, std::string> XslKeywordAttributes;
extern const std::map<std::string, std::string> XslKeywordDescriptions;

// Keyword lists of the lexers, numbered as the lexers number them.
namespace TemplateKeywords {
extern const char* const CssLists[8];
// HTML, XML and XSL: list 0 empty, then JavaScript, VBScript, Python, PHP and SGML words.
extern const char* const HypertextLists[6];
}  // namespace TemplateKeywords

// The completion list (items joined with ",") for the text from the start of the previous word to
// the caret: "<" gives "!--" and "xsl", "xsl:" every XSLT element; anything else none.
std::string XslCompletionListFor(const std::string& typed);

// What accepting a completion item inserts at the caret, and where the caret goes from the insertion
// point: "!--" closes the comment after the caret; an XSLT element gets its closing tag with the
// caret between the tags. Empty for other items.
struct XslCompletionInsert
{
    std::string text;
    int caretOffset = 0;
    std::string tip;  // "if: Tests a condition ..." for an element
};
XslCompletionInsert XslInsertAfterCompletion(const std::string& item);
