#pragma once
// The scenes of one "Living as Christians" item: up to three demonstrations, interviews or
// soliloquies with their participants. A set always has three slots; each holds an item it owns,
// or nothing.
#include "platform/afx/Arrays.h"
#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CDemoItem : public CObject
{
    DECLARE_SERIAL(CDemoItem)
public:
    CDemoItem();
    ~CDemoItem() override = default;
    CDemoItem(const CDemoItem&) = delete;
    CDemoItem& operator=(const CDemoItem&) = delete;

    void Serialize(CArchive& ar) override;

    // 0 demonstration, 1 interview, 2 soliloquy.
    WORD Kind = 0;
    // Participants in use, 1 to 4.
    WORD ParticipantCount = 0;
    // Always four entries.
    CStringArray ParticipantNames;
    CStringArray ParticipantTypes;
    CString Prefix;
};

class CDemoInfo : public CObject
{
    DECLARE_SERIAL(CDemoInfo)
public:
    static constexpr int ItemCount = 3;
    static constexpr int ParticipantSlots = 4;

    CDemoInfo();
    ~CDemoInfo() override;
    CDemoInfo(const CDemoInfo&) = delete;
    // Copies the count and the items' texts and numbers into the items this set already holds.
    CDemoInfo& operator=(const CDemoInfo& other);

    // A new item in every slot (what the slots held before is deleted).
    void CreateItems();
    void DeleteItems();

    // Item 0-2, participant 0-3; an index beyond the arrays raises CInvalidArgException, an empty
    // slot is skipped.
    void SetItemPrefix(int nItem, CString text);
    void SetParticipantName(int nItem, int nParticipant, CString text);
    void SetParticipantType(int nItem, int nParticipant, CString text);

    // The item in the slot, or nullptr for an empty slot; an index beyond the array raises
    // CInvalidArgException.
    CDemoItem* GetItem(int nItem) const;

    void Serialize(CArchive& ar) override;

    // Items in use, 0-3.
    WORD Count = 0;
    CObArray Items;
};

// The name of a kind in the program language, as both XML forms of a week show it: the "SMLabels"
// label of a program language kept as a labels file, else strings 872-874. Empty for an unknown kind.
CString GetDemoKindName(WORD kind);
