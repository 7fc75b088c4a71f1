/*
 * Keeps an append-only list of publisher renames in a small XML file. Recording loads the whole
 * document, adds one element at the end, checks the printed text and replaces the file in one
 * step; loading walks the same elements in file order. Both go through LoadRenamesDocument, so a
 * missing file behaves as an empty list, and both refuse a document with another root element.
 */
#include "services/PublisherRenames.h"

#include "platform/afx/AtomicFile.h"
#include "platform/xml/XmlLimits.h"
#include "services/DataFolders.h"
#include "services/XmlFile.h"

#include <QDir>
#include <QFileInfo>

#include <string_view>

#include <tinyxml2.h>

namespace {

constexpr const char* kRoot = "PublisherRenames";
constexpr const char* kRename = "Rename";

// The document of the file; a missing file is an empty one.
bool LoadRenamesDocument(const CString& path, tinyxml2::XMLDocument& document)
{
    if (!QFileInfo::exists(path.ToQString())) {
        document.InsertEndChild(document.NewDeclaration());
        document.InsertEndChild(document.NewElement(kRoot));
        return true;
    }
    return LoadXmlDocument(path, document);
}

}  // namespace

CString GetPublisherRenamesPath() { return GetAppDataFolder() + u"PublisherRenames.XML"; }

bool RecordPublisherRename(const CString& oldName, const CString& newName)
{
    // Nothing to record counts as success, and the file is not touched.
    if (oldName.IsEmpty() || newName.IsEmpty() || oldName == newName)
        return true;
    const CString path = GetPublisherRenamesPath();
    tinyxml2::XMLDocument document;
    if (!LoadRenamesDocument(path, document))
        return false;
    tinyxml2::XMLElement* root = document.RootElement();
    // The null test comes first because a string_view must not be built from a null pointer.
    if (!root || std::string_view(root->Name()) != kRoot)
        return false;
    // Earlier entries are not merged: A to B followed by B to C stays as two elements, and their
    // order carries the meaning. The document owns the new element.
    tinyxml2::XMLElement* rename = document.NewElement(kRename);
    rename->SetAttribute("Old", oldName.ToQString().toUtf8().constData());
    rename->SetAttribute("New", newName.ToQString().toUtf8().constData());
    root->InsertEndChild(rename);
    QDir().mkpath(GetAppDataFolder().ToQString());
    // A name the reader would refuse is not written: the list stays as it was.
    const QByteArray bytes = PrintXmlDocument(document);
    if (!XmlLimits::CheckXmlText(bytes.constData(), static_cast<std::size_t>(bytes.size())).isEmpty())
        return false;
    return WriteFileAtomically(path, bytes);
}

bool LoadPublisherRenames(std::vector<PublisherRename>& renames)
{
    // Emptied first, so that a failed load leaves no renames from an earlier call.
    renames.clear();
    tinyxml2::XMLDocument document;
    if (!LoadRenamesDocument(GetPublisherRenamesPath(), document))
        return false;
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root || std::string_view(root->Name()) != kRoot)
        return false;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(kRename); e; e = e->NextSiblingElement(kRename)) {
        // Attribute() gives null when the attribute is absent; it becomes an empty name, and the
        // entry is then skipped without failing the load.
        const CString oldName(QString::fromUtf8(e->Attribute("Old") ? e->Attribute("Old") : ""));
        const CString newName(QString::fromUtf8(e->Attribute("New") ? e->Attribute("New") : ""));
        if (!oldName.IsEmpty() && !newName.IsEmpty())
            renames.push_back({oldName, newName});
    }
    return true;
}
