#pragma once
// Find in the congregation manager: the congregations of its list with their fields, speakers,
// talks and last-invited dates; a match is shown as a user's selection would show it.
#include "databases/DatabaseFindDlg.h"
#include "databases/core/DatabaseFindCongregations.h"

class CCongregationDlg;

class CCongregationFind : public IFindTarget
{
public:
    explicit CCongregationFind(CCongregationDlg& window);

    IFindSource& GetFindSource() override { return m_source; }
    int GetFindSelectedRecord() const override;
    void ShowFindMatch(const FindMatch& match, CMyFindDialog* findDialog) override;

private:
    CCongregationDlg& m_window;
    CCongregationFindSource m_source;
};
