#pragma once
// Find in the Publishers Database window: the listed publishers (in list order) with their name and
// notes; a match selects the publisher as a click in the list does.
#include "databases/DatabaseFindDlg.h"

class CPublishersDatabaseDlg;

inline constexpr int PUBLISHER_FIND_FIELD_COUNT = 2; // 0 name, 1 notes

class CPublishersFind : public IFindTarget, public IFindSource
{
public:
    explicit CPublishersFind(CPublishersDatabaseDlg& window);

    IFindSource& GetFindSource() override { return *this; }
    int GetFindSelectedRecord() const override;
    void ShowFindMatch(const FindMatch& match, CMyFindDialog* findDialog) override;

    int GetFindRecordCount() override;
    int GetFindFieldCount() const override { return PUBLISHER_FIND_FIELD_COUNT; }
    bool GetFindRecordFields(int record, std::vector<CString>& fields) override;

private:
    CPublishersDatabaseDlg& m_window;
};
