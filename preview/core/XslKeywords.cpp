/*
 * Keeps the word tables of the template editor and answers what to offer while XSL is typed. One
 * table of XSLT elements is the source for the keyword list and for the two maps, which are built
 * from it at program start, so a new element is added in one place. Completion works in two steps:
 * the typed text picks a list of items, and the accepted item then picks the text to insert after
 * it, with the description map deciding whether the item is an XSLT element. The lexer word lists
 * are separate constants.
 */
#include "preview/core/XslKeywords.h"

namespace {

// One row of the element table. The pointers refer to string literals, so a row owns nothing and
// the table needs no construction at run time.
struct XslElement
{
    // Without the "xsl:" prefix, which the user has already typed when the names are offered. It
    // must hold no comma, since the completion list is joined with commas.
    const char* name;
    // Must be an empty string rather than null, because MakeAttributes reads its first character.
    const char* attributes;  // empty: none
    // A sentence without its subject, so that it reads well after the name and a colon in the tip.
    const char* description;
};

// The rows are in alphabetical order, and the completion list shows them in the order they stand
// here, so a new row belongs at its sorted place. A name entered twice would be offered twice,
// while the maps would keep the later row.
const XslElement kElements[] = {
    {"apply-imports", "", "Applies a template rule from an imported style sheet."},
    {"apply-templates", "select, mode", "Applies the matching templates to the selected nodes."},
    {"attribute", "name, namespace", "Adds an attribute to the current output element."},
    {"attribute-set", "name, use-attribute-sets", "Defines a named set of attributes."},
    {"call-template", "name", "Calls a named template."},
    {"choose", "", "Chooses one of several branches, with when and otherwise."},
    {"comment", "", "Writes a comment to the output."},
    {"copy", "use-attribute-sets", "Copies the current node without its children and attributes."},
    {"copy-of", "select", "Copies the selected nodes with their children and attributes."},
    {"decimal-format", "name, decimal-separator, grouping-separator, infinity, minus-sign, NaN, percent, per-mille, zero-digit, digit, pattern-separator",
     "Defines the characters used when numbers are formatted."},
    {"element", "name, namespace", "Creates an element in the output."},
    {"fallback", "", "Gives what to do when an instruction is not supported."},
    {"for-each", "select", "Repeats its content for each selected node."},
    {"if", "test", "Applies its content only when the test is true."},
    {"import", "href", "Imports another style sheet, whose rules rank lower."},
    {"include", "href", "Includes another style sheet as if written here."},
    {"key", "name, match, use, collation", "Declares a key for use with the key() function."},
    {"message", "terminate", "Writes a message and may stop the transformation."},
    {"namespace-alias", "stylesheet-prefix, result-prefix", "Maps a namespace of the style sheet to another in the output."},
    {"number", "value, format, lang, letter-value, grouping-separator, grouping-size", "Writes a formatted number."},
    {"otherwise", "", "Gives the branch of choose taken when no when applies."},
    {"output", "method, version, encoding, omit-xml-declaration, standalone, doctype-public, doctype-system, cdata-section-elements, indent, media-type",
     "Sets the format of the output."},
    {"param", "name, select", "Declares a parameter of a template or the style sheet."},
    {"preserve-space", "elements", "Keeps white-space text nodes of the named elements."},
    {"processing-instruction", "name", "Writes a processing instruction to the output."},
    {"sort", "select, order, data-type, case-order, lang, collation", "Sorts the output."},
    {"strip-space", "elements", "Removes white-space text nodes of the named elements."},
    {"stylesheet", "id, extension-element-prefixes, exclude-result-prefixes, version", "Is the root element of a style sheet."},
    {"template", "name, match, mode, priority", "Defines a template rule or a named template."},
    {"text", "disable-output-escaping", "Writes literal text to the output."},
    {"transform", "id, extension-element-prefixes, exclude-result-prefixes, version", "Is the root element of a style sheet, like stylesheet."},
    {"value-of", "select, disable-output-escaping", "Writes the text value of the selected expression."},
    {"variable", "name, select", "Declares a local or global variable."},
    {"when", "test", "Gives a branch of choose taken when its test is true."},
    {"with-param", "name, select", "Passes a parameter to a template."},
};

// Copies the names in table order; nothing sorts them afterwards.
std::vector<std::string> MakeKeywords()
{
    std::vector<std::string> out;
    for (const XslElement& e : kElements)
        out.emplace_back(e.name);
    return out;
}

// Turns the attribute column into ready text for display: "if" gives "Attributes: test", and
// "choose", whose column is empty, gives "No attributes".
std::map<std::string, std::string> MakeAttributes()
{
    std::map<std::string, std::string> out;
    for (const XslElement& e : kElements)
        out[e.name] = *e.attributes ? std::string("Attributes: ") + e.attributes : std::string("No attributes");
    return out;
}

// Besides supplying the tips, this map is what XslInsertAfterCompletion searches to tell an XSLT
// element from other items, so an element without a row here gets no closing tag.
std::map<std::string, std::string> MakeDescriptions()
{
    std::map<std::string, std::string> out;
    for (const XslElement& e : kElements)
        out[e.name] = e.description;
    return out;
}

// Puts the separator between items and not at the ends: "if" and "import" give "if,import". No
// items give an empty string.
std::string Join(const std::vector<std::string>& items, char separator)
{
    std::string out;
    for (const std::string& item : items) {
        // Text already written stands for "not the first item", which holds as long as the items
        // are not empty.
        if (!out.empty())
            out += separator;
        out += item;
    }
    return out;
}

}  // namespace

// These three are filled during start-up, in this order, from a table that is constant and so
// ready before them. Start-up code in another source file must not read them, as the order between
// source files is not fixed.
const std::vector<std::string> XslKeywords = MakeKeywords();
const std::map<std::string, std::string> XslKeywordAttributes = MakeAttributes();
const std::map<std::string, std::string> XslKeywordDescriptions = MakeDescriptions();

namespace TemplateKeywords {

// A list's position is its meaning to the lexer, so lists must not be moved. Neighbouring literals
// join into one string: the space at the end of a line keeps its last word apart from the next
// line's first, and the comma ends a list. Without one of those commas two lists would merge, the
// later ones would move down and the last pointer would be null, with no compile error.
const char* const CssLists[8] = {
    "color background-color background-image background-repeat background-attachment background-position "
    "background font-family font-style font-variant font-weight font-size font word-spacing letter-spacing "
    "text-decoration vertical-align text-transform text-align text-indent line-height margin-top margin-right "
    "margin-bottom margin-left margin padding-top padding-right padding-bottom padding-left padding "
    "border-top-width border-right-width border-bottom-width border-left-width border-width border-top "
    "border-right border-bottom border-left border border-color border-style width height float clear display "
    "white-space list-style-type list-style-image list-style-position list-style",
    "link active visited first-child focus hover lang left right first empty enabled disabled checked not root "
    "target only-child last-child nth-child nth-last-child first-of-type last-of-type nth-of-type "
    "nth-last-of-type only-of-type valid invalid required optional default",
    "border-top-color border-right-color border-bottom-color border-left-color border-color border-top-style "
    "border-right-style border-bottom-style border-left-style border-style top right bottom left position "
    "z-index direction unicode-bidi min-width max-width min-height max-height overflow clip visibility content "
    "quotes counter-reset counter-increment marker-offset size marks page-break-before page-break-after "
    "page-break-inside page orphans widows font-stretch font-size-adjust unicode-range units-per-em src "
    "panose-1 stemv stemh slope cap-height x-height ascent descent widths bbox definition-src baseline "
    "centerline mathline topline text-shadow caption-side table-layout border-collapse border-spacing "
    "empty-cells speak-header cursor outline outline-width outline-style outline-color volume speak "
    "pause-before pause-after pause cue-before cue-after cue play-during azimuth elevation speech-rate "
    "voice-family pitch pitch-range stress richness speak-punctuation speak-numeral",
    "background-size border-radius border-top-right-radius border-bottom-right-radius border-bottom-left-radius "
    "border-top-left-radius box-shadow columns column-width column-count column-rule column-gap "
    "column-rule-color column-rule-style column-rule-width resize opacity word-wrap",
    "first-letter first-line before after selection",
    "^-moz- ^-webkit- ^-o- ^-ms- filter",
    "indeterminate default ^-moz- ^-webkit- ^-o- ^-ms-",
    "selection ^-moz- ^-webkit- ^-o- ^-ms-",
};

// The empty first list holds its place, so that the JavaScript words stay at 1 and the rest
// follow. Letter case is part of the data: the VBScript and PHP words are all lower case
// (addressof, stdclass), Python keeps the capitals of False, None and True, and the SGML words are
// upper case.
const char* const HypertextLists[6] = {
    "",
    "abstract boolean break byte case catch char class const continue debugger default delete do double else "
    "enum export extends final finally float for function goto if implements import in instanceof int "
    "interface long native new package private protected public return short static super switch "
    "synchronized this throw throws transient try typeof var void volatile while with",
    "addressof alias and as attribute base begin binary boolean byref byte byval call case cdbl cint clng "
    "compare const csng cstr currency date decimal declare defbool defbyte defcur defdate defdbl defdec defint "
    "deflng defobj defsng defstr defvar dim do double each else elseif empty end enum eqv erase error event "
    "exit explicit false for friend function get global gosub goto if imp implements in input integer is len "
    "let lib like load lock long loop lset me mid midb mod new next not nothing null object on option optional "
    "or paramarray preserve print private property public raiseevent randomize redim rem resume return rset "
    "seek select set single static step stop string sub text then time to true type typeof unload until "
    "variant wend while with withevents xor",
    "False None True and as assert async await break class continue def del elif else except finally for from "
    "global if import in is lambda nonlocal not or pass raise return try while with yield",
    "and array as bool boolean break case cfunction class const continue declare default die directory do "
    "double echo else elseif empty enddeclare endfor endforeach endif endswitch endwhile eval exit extends "
    "false float for foreach function global goto if include include_once int integer isset list namespace "
    "new null object old_function or parent print real require require_once resource return static stdclass "
    "string switch true unset use var while xor abstract catch clone exception final implements interface "
    "php_user_filter private protected public this throw try __class__ __dir__ __file__ __function__ __line__ "
    "__method__ __namespace__ __sleep __wakeup",
    "ELEMENT DOCTYPE ATTLIST ENTITY NOTATION",
};

}  // namespace TemplateKeywords

// Compares the whole text, case included, so "<x", "XSL:" or "xsl:i" gives an empty list.
// Narrowing the list as more letters are typed is not done here.
std::string XslCompletionListFor(const std::string& typed)
{
    // Accepting "xsl" from this list completes the prefix without its colon; once the colon is
    // there, the text matches the next test.
    if (typed == "<")
        return "!--,xsl";
    if (typed == "xsl:")
        return Join(XslKeywords, ',');
    return {};
}

// The result holds what follows the item, not the item itself. For "xsl" it is empty, as that is a
// prefix and not an element.
XslCompletionInsert XslInsertAfterCompletion(const std::string& item)
{
    // Tested before the lookup, because the comment opener is not in the element table. Offset 0
    // leaves the caret before the inserted "-->", ready for the comment's text.
    if (item == "!--")
        return {"-->", 0, {}};
    const auto found = XslKeywordDescriptions.find(item);
    if (found == XslKeywordDescriptions.end())
        return {};
    // For "if" the text is "></xsl:if>". Its first character ends the start tag, so offset 1 puts
    // the caret between "<xsl:if>" and "</xsl:if>". Elements without content, such as
    // apply-imports, get the same pair of tags.
    return {"></xsl:" + item + ">", 1, item + ": " + found->second};
}
