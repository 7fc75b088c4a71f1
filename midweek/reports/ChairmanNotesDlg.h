#pragma once
// The chairman's own notes of a week for the chairman's worksheet: comments, a note per part,
// announcements at the start and at the end, and whether next week's students are listed.
#include "platform/afx/String.h"
#include "ui/ResizingDialog.h"

#include <functional>
#include <vector>

class CChristianLifeMinistryEntry;

class CChristianLifeMinistryChairmanNotesDlg : public CResizingDialog
{
    Q_OBJECT

public:
    explicit CChristianLifeMinistryChairmanNotesDlg(QWidget* parent = nullptr);

    // Edits a list of announcements (the announcements dialog); true on OK with the edited list.
    using AnnouncementsEditor = std::function<bool(QWidget* parent, std::vector<CString>& lines)>;
    static void SetAnnouncementsEditor(AnnouncementsEditor editor);

    // The week's notes in and out.
    void LoadFromWeek(const CChristianLifeMinistryEntry& week);
    void StoreToWeek(CChristianLifeMinistryEntry& week) const;

    int m_nLivingParts = 1;
    CString m_strOpeningComments;
    CString m_strClosingComments;
    CString m_strTreasures1;
    CString m_strTreasures2;
    CString m_strLiving1;
    CString m_strLiving2;
    CString m_strLiving3;
    std::vector<CString> m_vecOpeningAnnouncements;
    std::vector<CString> m_vecClosingAnnouncements;
    BOOL m_bIncludeNextWeeksStudents = FALSE;

    void OnAnnouncements(bool opening);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void UpdateAnnouncementsButton(int id, const std::vector<CString>& lines);
};
