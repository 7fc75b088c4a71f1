#pragma once
// Small helpers the library's files share: reading a document with a clear reason on failure,
// saving through the atomic writer, and the text forms of dates and flags.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <QByteArray>
#include <QString>

#include <climits>
#include <stdexcept>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace ToolsLib::Xml {

enum class LoadResult { Loaded, Missing, Failed };

// What a parse error of tinyxml2 means, in words a user can act on ("the file is empty").
QString ParseErrorInWords(int error);

// Reads and parses the file. Failed: reason names the file and what is wrong with it.
LoadResult Load(const CString& path, tinyxml2::XMLDocument& doc, CString& reason);
// Load in steps, for a reader that may parse the bytes its own way: the file's bytes (Failed when the
// file is too large or cannot be read), the markup check of the bytes that Load makes before it
// parses, and the bytes parsed as Load parses them.
LoadResult ReadBytes(const CString& path, QByteArray& bytes, CString& reason);
// It also refuses bytes that are not UTF-8: each read text would be saved with replacement marks.
bool CheckMarkup(const CString& path, const QByteArray& bytes, CString& reason);
// The line of the first bytes that are not UTF-8 (overlong forms and surrogate halves included); 0 when
// all are. NotUtf8Text says it in the readers' words.
int FirstBadUtf8Line(const QByteArray& bytes);
QString NotUtf8Text(int line);
bool Parse(const CString& path, const QByteArray& bytes, tinyxml2::XMLDocument& doc, CString& reason);
// Prints the document and replaces the file atomically; false with a reason when it failed.
bool Save(const CString& path, const tinyxml2::XMLDocument& doc, CString& reason);

QByteArray Utf8(const CString& text);
CString Text(const char* utf8);

// "yyyy-MM-ddTHH:mm:ss"; an empty text for a date that is not valid.
QByteArray DateText(const COleDateTime& date);
// Reads DateText's form (also a bare "yyyy-MM-dd"); a null date for an empty or bad text.
COleDateTime ParseDate(const char* text);

// A number in a file that is not a whole number of its field's range. Saving it back wrapped would
// change the data, so the readers throw this and the loader refuses the file with its text.
class BadValue : public std::runtime_error
{
public:
    explicit BadValue(const QString& what) : std::runtime_error(what.toStdString()) {}
    QString Text() const { return QString::fromStdString(what()); }
};

// Throws BadValue: the value of attribute name (or of a text) of e is not what is expected there.
[[noreturn]] void ThrowBadValue(const tinyxml2::XMLElement* e, const char* name, const char* text,
                                const QString& expected);

// Attribute and child-text readers with defaults (the default when the attribute is absent).
CString Attr(const tinyxml2::XMLElement* e, const char* name);
// Throws BadValue for a text that is not a whole number in [minimum, maximum].
int IntAttr(const tinyxml2::XMLElement* e, const char* name, int fallback = 0, int minimum = INT_MIN,
            int maximum = INT_MAX);
unsigned UnsignedAttr(const tinyxml2::XMLElement* e, const char* name, unsigned fallback = 0);
// The yes/no forms the files hold: "true" and "false" as tinyxml2 writes them (also capitalised or in
// capitals), and a whole number, non-zero meaning true, as the program's own words "1" and "0" are.
// False for anything else ("yes", "no", a blank added): such a value is not guessed.
bool ParseBool(const char* text, bool& value);
// Throws BadValue for a text that is not one of ParseBool's forms.
bool BoolAttr(const tinyxml2::XMLElement* e, const char* name, bool fallback = false);
COleDateTime DateAttr(const tinyxml2::XMLElement* e, const char* name);
// Throws BadValue for a text that is not a date: read as none, it would be saved as none. An empty
// text is no date where emptyIsNone; a field that always holds one (a meeting time) refuses it too.
COleDateTime CheckedDateAttr(const tinyxml2::XMLElement* e, const char* name, bool emptyIsNone = true);
// The same for a date the element must hold (the first day of a range): absent or empty throws too.
COleDateTime RequiredDateAttr(const tinyxml2::XMLElement* e, const char* name);
CString ChildText(const tinyxml2::XMLElement* e, const char* name);
// IntAttr and BoolAttr for the element's own text: the fallback when there is no element or text.
int IntText(const tinyxml2::XMLElement* e, int fallback = 0);
bool BoolText(const tinyxml2::XMLElement* e, bool fallback = false);
void SetAttr(tinyxml2::XMLElement* e, const char* name, const CString& value);
void SetDateAttr(tinyxml2::XMLElement* e, const char* name, const COleDateTime& value);
// A child element with a text (the text is left out when empty).
tinyxml2::XMLElement* AddTextChild(tinyxml2::XMLElement* parent, const char* name, const CString& text);

} // namespace ToolsLib::Xml
