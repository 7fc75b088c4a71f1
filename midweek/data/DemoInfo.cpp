/*
 * Keeps a fixed set of scenes and moves them in and out of a CArchive. CDemoInfo owns its
 * CDemoItem objects through raw pointers; the slots are null after construction until CreateItems
 * or a load fills them, so the setters and the copy skip null slots. Loading throws away the old
 * scenes, takes the stored ones one by one and brings the arrays back to their fixed sizes.
 * GetDemoKindName turns a kind number into its display text.
 */
#include "midweek/data/DemoInfo.h"

#include "platform/afx/Archive.h"
#include "platform/afx/Exceptions.h"
#include "services/HalvornApp.h"
#include "services/Labels.h"
#include "services/Languages.h"

#include <iterator>

IMPLEMENT_SERIAL(CDemoItem, CObject, 1)
IMPLEMENT_SERIAL(CDemoInfo, CObject, 1)

CDemoItem::CDemoItem()
{
    ParticipantNames.SetSize(CDemoInfo::ParticipantSlots);
    ParticipantTypes.SetSize(CDemoInfo::ParticipantSlots);
}

void CDemoItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << Kind << ParticipantCount << Prefix;
        ParticipantNames.Serialize(ar);
        ParticipantTypes.Serialize(ar);
    } else {
        ar >> Kind >> ParticipantCount >> Prefix;
        ParticipantNames.Serialize(ar);
        ParticipantTypes.Serialize(ar);
        // Whatever a damaged file said, the editors rely on four participants.
        ParticipantNames.SetSize(CDemoInfo::ParticipantSlots);
        ParticipantTypes.SetSize(CDemoInfo::ParticipantSlots);
    }
}

CDemoInfo::CDemoInfo() { Items.SetSize(ItemCount); }

CDemoInfo::~CDemoInfo() { DeleteItems(); }

// Leaves the array with no slots at all, so code that goes on using the set has to call SetSize
// again, as CreateItems and Serialize do.
void CDemoInfo::DeleteItems()
{
    for (INT_PTR i = 0; i < Items.GetSize(); ++i) {
        delete Items[i];
        Items[i] = nullptr;
    }
    Items.RemoveAll();
}

void CDemoInfo::CreateItems()
{
    DeleteItems();
    Items.SetSize(ItemCount);
    for (INT_PTR i = 0; i < ItemCount; ++i)
        Items[i] = new CDemoItem;
}

// The cast holds because CreateItems and Serialize store nothing but CDemoItem objects in Items.
// The result can be null, and nItem has to lie within the array.
CDemoItem* CDemoInfo::GetItem(int nItem) const
{
    return static_cast<CDemoItem*>(Items.GetAt(nItem));
}

void CDemoInfo::SetItemPrefix(int nItem, CString text)
{
    if (CDemoItem* item = GetItem(nItem))
        item->Prefix = std::move(text);
}

void CDemoInfo::SetParticipantName(int nItem, int nParticipant, CString text)
{
    if (CDemoItem* item = GetItem(nItem))
        item->ParticipantNames.SetAt(nParticipant, std::move(text));
}

void CDemoInfo::SetParticipantType(int nItem, int nParticipant, CString text)
{
    if (CDemoItem* item = GetItem(nItem))
        item->ParticipantTypes.SetAt(nParticipant, std::move(text));
}

CDemoInfo& CDemoInfo::operator=(const CDemoInfo& other)
{
    if (this == &other)
        return *this;
    Count = other.Count;
    for (int i = 0; i < ItemCount; ++i) {
        const CDemoItem* source = other.GetItem(i);
        CDemoItem* target = GetItem(i);
        // A slot that is null on either side is passed over, so a scene in the target survives
        // when the source has none there.
        if (!source || !target)
            continue;
        SetItemPrefix(i, source->Prefix);
        target->Kind = source->Kind;
        target->ParticipantCount = source->ParticipantCount;
        for (int p = 0; p < ParticipantSlots; ++p) {
            SetParticipantName(i, p, source->ParticipantNames.GetAt(p));
            SetParticipantType(i, p, source->ParticipantTypes.GetAt(p));
        }
    }
    return *this;
}

void CDemoInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << Count;
        Items.Serialize(ar);
        return;
    }

    ar >> Count;
    // The scenes are always read as three slots; a larger count would send every reader past them.
    if (Count > ItemCount)
        Count = ItemCount;

    const DWORD_PTR stored = ar.ReadCount();
    // Every slot takes two bytes at least (the null tag).
    ar.EnsureAvailable(stored, 2);

    // The old scenes go first. If reading fails midway, the slots filled so far belong to this set
    // and the rest stay null, so the destructor can still free them.
    DeleteItems();
    Items.SetSize(ItemCount);

    // Each item belongs to this set alone: a slot that points back at an object read before
    // (another slot, another week) would be deleted twice, so such a file is refused.
    const bool allowReferences = ar.GetAllowObjectReferences();
    ar.SetAllowObjectReferences(false);
    try {
        for (DWORD_PTR i = 0; i < stored; ++i) {
            // Asking for CDemoItem refuses any other class before it is created.
            CObject* object = ar.ReadObject(RUNTIME_CLASS(CDemoItem));
            CDemoItem* item = DYNAMIC_DOWNCAST(CDemoItem, object);
            if (object && !item) {
                delete object;
                AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName.ToQString());
            }
            // Scenes past the third are read and dropped rather than skipped, since the archive
            // position has to reach the data behind them; with fewer stored, the remaining slots
            // stay null.
            if (i < static_cast<DWORD_PTR>(ItemCount))
                Items[static_cast<INT_PTR>(i)] = item;
            else
                delete item;
        }
    } catch (...) {
        // The setting belongs to the archive, so both ways out restore it for whatever is read
        // next.
        ar.SetAllowObjectReferences(allowReferences);
        throw;
    }
    ar.SetAllowObjectReferences(allowReferences);
}

CString GetDemoKindName(WORD kind)
{
    struct KindName
    {
        UINT id;
        const char16_t* key;
    };
    // The row number is the stored kind: 1 gives the interview text, and 3 or more gives an empty
    // one. Reordering the rows would relabel existing scenes.
    static constexpr KindName kKinds[] = {{872, u"IDS_STR_CMB_DEMO_DEMONSTRATION"},
                                          {873, u"IDS_STR_CMB_DEMO_INTERVIEW"},
                                          {874, u"IDS_STR_CMB_DEMO_SOLILOQUY"}};
    if (kind >= std::size(kKinds))
        return CString();
    const CHalvornApp* app = AfxGetHalvornApp();
    const int language = app ? app->m_nProgramLanguage : LANGUAGE_ENGLISH;
    // Languages kept in the labels file are looked up by key, others in the string resources,
    // where a failed load returns LABEL_ERROR_TEXT.
    if (IsValidLanguageId(language) && IsLabelsFileLanguage(language))
        return GetLabelTextOrEnglish(u"SMLabels", kKinds[kind].key, kKinds[kind].id);
    CString text;
    if (!text.LoadString(kKinds[kind].id))
        return CString(LABEL_ERROR_TEXT);
    return text;
}
