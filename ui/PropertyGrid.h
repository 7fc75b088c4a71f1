#pragma once
// The program's property grid: groups of named values in two columns (name, value) with a
// description pane below, edited in place. Values are texts, yes/no, integers, colours, files or
// folders; a property may offer a fixed list of options, be read-only, disabled, or hide its text
// behind a password character. A change made by the user is reported to the owner.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "ui/DarkModeBase.h"

#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QSplitter;

class CMyPropertyGridCtrl;

class CMFCPropertyGridProperty
{
public:
    enum class Kind { Group, Text, Bool, Integer, Colour, File, Folder };

    // A group: a caption with sub-items.
    explicit CMFCPropertyGridProperty(const CString& groupName, DWORD_PTR data = 0);
    // A value: a text (CString/QString), yes/no (bool) or integer (int) by the variant's type.
    CMFCPropertyGridProperty(const CString& name, const QVariant& value, const CString& description = CString(),
                             DWORD_PTR data = 0);
    virtual ~CMFCPropertyGridProperty();
    CMFCPropertyGridProperty(const CMFCPropertyGridProperty&) = delete;
    CMFCPropertyGridProperty& operator=(const CMFCPropertyGridProperty&) = delete;

    Kind GetKind() const { return m_kind; }
    bool IsGroup() const { return m_kind == Kind::Group; }

    // Takes ownership; FALSE (and the item deleted) for a value property as parent or a null item.
    BOOL AddSubItem(CMFCPropertyGridProperty* item);
    int GetSubItemsCount() const { return static_cast<int>(m_subItems.size()); }
    CMFCPropertyGridProperty* GetSubItem(int index) const;
    CMFCPropertyGridProperty* GetParent() const { return m_pParent; }

    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name);
    const CString& GetDescription() const { return m_strDescription; }
    void SetDescription(const CString& text) { m_strDescription = text; }
    DWORD_PTR GetData() const { return m_dwData; }
    void SetData(DWORD_PTR data) { m_dwData = data; }

    const QVariant& GetValue() const { return m_value; }
    // Set by code: shown, never reported as a change.
    void SetValue(const QVariant& value);
    // The value as the grid shows it.
    virtual CString FormatProperty() const;
    // Takes a text typed or chosen in the in-place editor; false when it does not fit the kind.
    virtual bool TextToValue(const CString& text, QVariant& value) const;

    void Enable(BOOL enable = TRUE);
    BOOL IsEnabled() const { return m_bEnabled; }
    // Without edit the value is read-only (or, with options, chosen from the list only).
    void AllowEdit(BOOL allow = TRUE) { m_bAllowEdit = allow; }
    BOOL IsAllowEdit() const { return m_bAllowEdit; }
    BOOL AddOption(const CString& option, BOOL insertUnique = TRUE);
    void RemoveAllOptions() { m_options.clear(); }
    int GetOptionCount() const { return static_cast<int>(m_options.size()); }
    CString GetOption(int index) const;
    void Expand(BOOL expand = TRUE);
    BOOL IsExpanded() const { return m_bExpanded; }

    CMyPropertyGridCtrl* GetGrid() const { return m_pWndList; }

    // The in-place editor of this property; null when the value cannot be edited in place.
    virtual QWidget* CreateInPlaceEdit(QWidget* parent);
    // Reads the editor back; false when the text does not fit.
    virtual bool ReadInPlaceEdit(QWidget* editor, QVariant& value) const;

protected:
    CMFCPropertyGridProperty(const CString& name, Kind kind, const QVariant& value, const CString& description,
                             DWORD_PTR data);

    Kind m_kind;
    CString m_strName;
    CString m_strDescription;
    QVariant m_value;
    DWORD_PTR m_dwData = 0;
    BOOL m_bEnabled = TRUE;
    BOOL m_bAllowEdit = TRUE;
    BOOL m_bExpanded = TRUE;
    std::vector<CString> m_options;

private:
    friend class CMyPropertyGridCtrl;
    void Attach(CMyPropertyGridCtrl* grid, QTreeWidgetItem* item);
    void Refresh();

    CMFCPropertyGridProperty* m_pParent = nullptr;
    std::vector<std::unique_ptr<CMFCPropertyGridProperty>> m_subItems;
    CMyPropertyGridCtrl* m_pWndList = nullptr;
    QTreeWidgetItem* m_pItem = nullptr;
};

// A text property whose in-place edit has a length limit (0: none) and a password character
// (0: the text is shown).
class CMFCPropertyGridEditProperty : public CMFCPropertyGridProperty
{
public:
    CMFCPropertyGridEditProperty(const CString& name, const CString& value, const CString& description = CString(),
                                 DWORD_PTR data = 0);

    UINT m_nTextLimit = 0;
    UINT m_nPasswordChar = 0;

    CString FormatProperty() const override;
    QWidget* CreateInPlaceEdit(QWidget* parent) override;
};

// A colour (COLORREF); the editor offers the named colours and, with "Other", the colour dialog.
class CMFCPropertyGridColorProperty : public CMFCPropertyGridProperty
{
public:
    CMFCPropertyGridColorProperty(const CString& name, COLORREF colour, const CString& description = CString(),
                                  DWORD_PTR data = 0);

    COLORREF GetColor() const;
    void SetColor(COLORREF colour) { SetValue(static_cast<qulonglong>(colour)); }
    void EnableOtherButton(const CString& text) { m_strOther = text; }

    CString FormatProperty() const override;
    bool TextToValue(const CString& text, QVariant& value) const override;
    QWidget* CreateInPlaceEdit(QWidget* parent) override;

    // The colour picker of "Other"; replaceable so tests need no modal window.
    std::function<bool(QWidget* parent, COLORREF& colour)> m_colourPicker;

private:
    CString m_strOther;
};

// A file or folder path with a browse button.
class CMFCPropertyGridFileProperty : public CMFCPropertyGridProperty
{
public:
    // A file (open dialog with the default extension and filter; the browse button only opens, so
    // the open/save flag callers give is not kept).
    CMFCPropertyGridFileProperty(const CString& name, BOOL openFileDialog, const CString& path,
                                 const CString& defaultExt = CString(), const CString& filter = CString(),
                                 const CString& description = CString(), DWORD_PTR data = 0);
    // A folder.
    CMFCPropertyGridFileProperty(const CString& name, const CString& folder, DWORD_PTR data = 0,
                                 const CString& description = CString());

    QWidget* CreateInPlaceEdit(QWidget* parent) override;

private:
    CString m_strDefaultExt;
    CString m_strFilter;
};

class CMyPropertyGridCtrl : public QWidget, public DarkModeTools::IPropertyGridColours
{
    Q_OBJECT

public:
    explicit CMyPropertyGridCtrl(QWidget* parent = nullptr);
    ~CMyPropertyGridCtrl() override;

    // Takes ownership of a top-level property; returns its index, -1 for a null one.
    int AddProperty(CMFCPropertyGridProperty* property, BOOL redraw = TRUE, BOOL adjustLayout = TRUE);
    void RemoveAll();
    int GetPropertyCount() const { return static_cast<int>(m_properties.size()); }
    CMFCPropertyGridProperty* GetProperty(int index) const;
    // The first property (in depth-first order) carrying that data word, or null.
    CMFCPropertyGridProperty* FindItemByData(DWORD_PTR data) const;
    void ExpandAll(BOOL expand = TRUE);

    void SetBoolLabels(const CString& trueText, const CString& falseText);
    const CString& GetTrueText() const { return m_strTrue; }
    const CString& GetFalseText() const { return m_strFalse; }
    void EnableDescriptionArea(BOOL enable = TRUE);
    void SetDescriptionRows(int rows);
    void SetLeftColumnWidth(int width);
    int GetLeftColumnWidth() const;

    void SetCurSel(CMFCPropertyGridProperty* property, BOOL redraw = TRUE);
    CMFCPropertyGridProperty* GetCurSel() const;
    // Opens the in-place editor of a property; false when it cannot be edited.
    bool EditItem(CMFCPropertyGridProperty* property);
    // Ends in-place editing: with update, the editor's value is taken (a change is reported).
    bool EndEditItem(bool updateData = true);
    bool IsEditing() const;
    QWidget* GetInPlaceEditor() const;

    // IPropertyGridColours
    void SetVSDotNetLook(bool on) override { m_bDotNetLook = on; }
    DarkModeTools::PropertyGridColours GetCustomColours() const override { return m_colours; }
    void SetCustomColours(const DarkModeTools::PropertyGridColours& colours) override;

    // What the user changed; the owner may also watch the signal.
    std::function<void(CMFCPropertyGridProperty*)> m_onPropertyChanged;

    QTreeWidget* GetTreeWidget() const { return m_pTree; }

signals:
    void propertyChanged(CMFCPropertyGridProperty* property);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CMFCPropertyGridProperty;
    void AttachTree(CMFCPropertyGridProperty* property, QTreeWidgetItem* parentItem);
    CMFCPropertyGridProperty* PropertyOf(QTreeWidgetItem* item) const;
    void OnFocusChanged(QWidget* old, QWidget* now);
    void UpdateDescription();
    void ApplyColours();
    void ReportChange(CMFCPropertyGridProperty* property);

    QTreeWidget* m_pTree = nullptr;
    QLabel* m_pDescription = nullptr;
    std::vector<std::unique_ptr<CMFCPropertyGridProperty>> m_properties;
    CString m_strTrue;
    CString m_strFalse;
    DarkModeTools::PropertyGridColours m_colours;
    bool m_bDotNetLook = false;
    int m_nDescriptionRows = 3;
    CMFCPropertyGridProperty* m_pEditing = nullptr;
    QWidget* m_pEditor = nullptr;
};
