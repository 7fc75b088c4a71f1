#pragma once
// One memo page of the congregation manager's tabs: the Notes and Memo 1 to Memo 5 of a
// congregation, its talk coordinator or a speaker, with the captions the user chose for that kind.
#include "databases/core/CongregationRecord.h"
#include "ui/DarkModeDialogEx.h"

#include <functional>

class CMemoInfoPage : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    CMemoInfoPage();

    // "Cong", "TalkCoord" or "Speaker"; set before the page is created.
    CString m_strLabelPrefix;
    // Called when the user edits a text (the owner marks its record modified).
    std::function<void()> m_onModified;

    // The texts in the edits' order (Notes, Memo 1 to Memo 5).
    void SetTexts(const MemoTexts& texts);
    MemoTexts GetTexts() const;
    void SetReadOnly(bool readOnly);

protected:
    BOOL OnInitDialog() override;

private:
    bool m_bLoading = false;
};
