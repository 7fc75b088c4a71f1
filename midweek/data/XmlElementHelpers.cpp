#include "midweek/data/XmlElementHelpers.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/afx/Exceptions.h"
#include "services/XmlFile.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

// Element names are the program's own, a few hundred at most: each is kept once for the whole
// process and every element points at it. Copied per element, the names were a third of a report
// document's heap blocks, each allocated, printed from and freed on its own. Beyond the cap (names
// made from data) an element copies its name as before. Never freed: documents of any thread may
// point into it until the process ends.
constexpr std::size_t kMaxInternedNames = 4096;

struct NameHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct InternedNames
{
    std::mutex mutex;
    std::unordered_set<std::string, NameHash, std::equal_to<>> names;
};

InternedNames& Interned()
{
    static InternedNames* interned = new InternedNames;
    return *interned;
}

// The process's copy of the name; null when the cap is reached.
const char* InternName(const char* name)
{
    // The same literal comes again and again: a per-thread cache of pointers answers most calls
    // without the lock. An entry counts only while the text there is still the same (the
    // caller's buffer may be a temporary that held another name).
    struct CacheEntry
    {
        const char* key = nullptr;
        const char* interned = nullptr;
    };
    constexpr unsigned kCacheBits = 10;
    thread_local CacheEntry cache[1u << kCacheBits];
    const std::uint64_t spread = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name)) * 0x9E3779B97F4A7C15u;
    CacheEntry& entry = cache[spread >> (64 - kCacheBits)];
    if (entry.key == name && std::strcmp(entry.interned, name) == 0)
        return entry.interned;

    InternedNames& interned = Interned();
    const char* kept = nullptr;
    {
        std::lock_guard lock(interned.mutex);
        auto found = interned.names.find(std::string_view(name));
        if (found != interned.names.end())
            kept = found->c_str();
        else if (interned.names.size() < kMaxInternedNames)
            kept = interned.names.emplace(name).first->c_str();
    }
    if (kept != nullptr)
        entry = {name, kept};
    return kept;
}

tinyxml2::XMLElement* NewAppendedElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent,
                                         const char* name)
{
    const char* interned = name != nullptr ? InternName(name) : nullptr;
    tinyxml2::XMLElement* element = document.NewElement(interned != nullptr ? "" : name);
    if (element == nullptr)
        AfxThrowMemoryException();
    if (interned != nullptr)
        element->SetName(interned, true);
    // Appends only when the parent is of the same document, as tinyxml2 decides.
    if (parent != nullptr)
        parent->InsertEndChild(element);
    return element;
}

// The UTF-8 form of a text for one tinyxml2 call. Most texts of a report are short and ASCII; they
// are copied into a buffer on the stack instead of a new byte array each.
class Utf8Text
{
public:
    explicit Utf8Text(const CString& text)
    {
        const int length = text.GetLength();
        // constData, not utf16(): that makes a copy of a text that is not its own (a literal's).
        const QChar* units = text.ToQString().constData();
        if (length < static_cast<int>(sizeof m_small)) {
            int i = 0;
            for (; i < length && units[i].unicode() < 0x80; ++i)
                m_small[i] = static_cast<char>(units[i].unicode());
            if (i == length) {
                m_small[length] = 0;
                return;
            }
        }
        m_large = text.ToUtf8();
        m_text = m_large.constData();
    }
    Utf8Text(const Utf8Text&) = delete;
    Utf8Text& operator=(const Utf8Text&) = delete;

    const char* c_str() const { return m_text; }

private:
    char m_small[128];
    QByteArray m_large;
    const char* m_text = m_small;
};

// An int as "%d" prints it.
class IntText
{
public:
    explicit IntText(int value) { *std::to_chars(m_text, m_text + sizeof m_text - 1, value).ptr = 0; }
    const char* c_str() const { return m_text; }

private:
    char m_text[16];
};

const char* BoolText(bool value)
{
    return value ? CScopedXmlBoolSerialization::CurrentTrue() : CScopedXmlBoolSerialization::CurrentFalse();
}

const tinyxml2::XMLElement* FindRequiredChild(const tinyxml2::XMLElement* parent, const char* name)
{
    return parent->FirstChildElement(name);
}

}  // namespace

tinyxml2::XMLElement* AddIntElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name,
                                    int value)
{
    tinyxml2::XMLElement* element = NewAppendedElement(document, parent, name);
    element->SetText(IntText(value).c_str());
    return element;
}

tinyxml2::XMLElement* AddBoolElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name,
                                     bool value)
{
    tinyxml2::XMLElement* element = NewAppendedElement(document, parent, name);
    element->SetText(BoolText(value));
    return element;
}

tinyxml2::XMLElement* AddTextElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name,
                                     const CString& value)
{
    tinyxml2::XMLElement* element = NewAppendedElement(document, parent, name);
    element->SetText(Utf8Text(value).c_str());
    return element;
}

void SetTextAttribute(tinyxml2::XMLElement* element, const char* name, const CString& value)
{
    element->SetAttribute(name, Utf8Text(value).c_str());
}

void SetIntAttribute(tinyxml2::XMLElement* element, const char* name, int value)
{
    element->SetAttribute(name, IntText(value).c_str());
}

void SetBoolAttribute(tinyxml2::XMLElement* element, const char* name, bool value)
{
    element->SetAttribute(name, BoolText(value));
}

tinyxml2::XMLElement* AddChildElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent,
                                      const char* name)
{
    return NewAppendedElement(document, parent, name);
}

void CChristianLifeMinistryEntry::ThrowWorkbookError(const char* name, const CString& errorText,
                                                     UINT messageId) const
{
    const CString date = WeekDate.Format(VAR_DATEVALUEONLY);
    CString message;
    if (messageId == 931)
    {
        message.Format(messageId, date);
    }
    else
    {
        CString code;
        if (errorText.IsEmpty())
            code = CString::FromUtf8(name);
        else
            code.Format(errorText, CString::FromUtf8(name));
        message.Format(messageId, date, code);
    }
    throw CChristianLifeMinistryEntryException(message);
}

CString CChristianLifeMinistryEntry::ReadTextElement(const tinyxml2::XMLElement* parent, const char* name,
                                                     bool bHistory) const
{
    if (parent == nullptr)
        return CString();
    const tinyxml2::XMLElement* element = FindRequiredChild(parent, name);
    if (element == nullptr)
        ThrowWorkbookError(name, CString(), bHistory ? 934 : 932);
    const char* text = element->GetText();
    return text == nullptr ? CString() : CString::FromUtf8(text);
}

void CChristianLifeMinistryEntry::ReadIntElement(const tinyxml2::XMLElement* parent, const char* name,
                                                 int& value) const
{
    if (parent == nullptr)
        return;
    const tinyxml2::XMLElement* element = FindRequiredChild(parent, name);
    if (element == nullptr)
        ThrowWorkbookError(name, CString(), 932);
    int read = 0;
    if (element->QueryIntText(&read) != tinyxml2::XML_SUCCESS)
        ThrowWorkbookError(name, CString(u"%s (QueryIntText)"), 932);
    if (read < 0)
    {
        CString detail;
        detail.Format(CString(u"(QueryIntText value %d)"), read);
        ThrowWorkbookError(name, CString(u"%s ") + detail, 932);
    }
    value = read;
}

void CChristianLifeMinistryEntry::ReadBoolElement(const tinyxml2::XMLElement* parent, const char* name,
                                                  bool& value) const
{
    if (parent == nullptr)
        return;
    const tinyxml2::XMLElement* element = FindRequiredChild(parent, name);
    if (element == nullptr)
        ThrowWorkbookError(name, CString(), 932);
    bool read = false;
    if (element->QueryBoolText(&read) != tinyxml2::XML_SUCCESS)
        ThrowWorkbookError(name, CString(u"%s (QueryBoolText)"), 932);
    value = read;
}
