#pragma once
// An edit control with a browse button for a folder or a file.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <QIcon>
#include <QLineEdit>

#include <functional>

class QAction;

namespace DarkModeTools {

class CDarkModeEditBrowseCtrl : public QLineEdit
{
public:
    enum BrowseMode { BrowseMode_None, BrowseMode_Default, BrowseMode_File, BrowseMode_Folder };

    explicit CDarkModeEditBrowseCtrl(QWidget* parent = nullptr);

    // Created by code rather than from a template: the text is read-only, only the button changes it.
    BOOL Create(const QRect& rect, QWidget* parent, UINT id);

    void EnableBrowseButton(BOOL enable = TRUE, const CString& buttonText = CString(u"..."));
    void EnableFileBrowseButton(const CString& defaultExt = CString(), const CString& filter = CString());
    void EnableFolderBrowseButton();
    BrowseMode GetMode() const { return m_mode; }
    const CString& GetDefaultExt() const { return m_defaultExt; }
    const CString& GetFilter() const { return m_filter; }
    void SetBrowseButtonImage(const QIcon& icon);

    virtual void OnBrowse();
    // After the browse button put a new path into the control.
    std::function<void()> m_onAfterUpdate;
    // The folder picker; replaceable so that the browse step can be driven without a window.
    std::function<QString(QWidget* parent, const QString& initialFolder)> m_folderPicker;

private:
    void UpdateButton();

    BrowseMode m_mode = BrowseMode_None;
    CString m_defaultExt;
    CString m_filter;
    CString m_buttonText;
    QIcon m_icon;
    QAction* m_pButton = nullptr;
};

}  // namespace DarkModeTools
