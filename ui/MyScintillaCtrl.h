#pragma once
// CMyScintillaCtrl: the text editor of the template editors (Script Editor, Script Builder) and of
// the log viewer: highlighting of CSS, HTML, JSON, XML and XSL in the light or dark look, XSL completion
// and tips, automatic indentation, loading and saving with the file's byte-order mark, and the
// state of its owner's editor menu and title.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include "ui/ScintillaCtrl.h"

#include <QByteArray>
#include <QMenuBar>
#include <QPointer>

#include <map>

class QAction;

// Commands of the editor menu.
inline constexpr UINT ID_FILE_SAVE = 57603;
inline constexpr UINT ID_FILE_SAVE_AS_FILE = 32829;
inline constexpr UINT ID_EDIT_UNDO = 57643;
inline constexpr UINT ID_EDIT_REDO = 57644;
inline constexpr UINT ID_EDIT_CUT = 57635;
inline constexpr UINT ID_EDIT_COPY = 57634;
inline constexpr UINT ID_EDIT_PASTE = 57637;
inline constexpr UINT ID_EDIT_SELECT_ALL = 57642;
inline constexpr UINT ID_EDIT_INDENT_INCREASE = 7111;
inline constexpr UINT ID_EDIT_INDENT_DECREASE = 7112;
inline constexpr UINT ID_EDIT_INDENT_SETTINGS = 7274;
inline constexpr UINT ID_EDIT_SET_READ_ONLY = 7109;
inline constexpr UINT ID_EDIT_CLEAR_READ_ONLY = 7110;
inline constexpr UINT ID_EDIT_FIND = 57636;
inline constexpr UINT ID_EDIT_REPEAT = 57640;
inline constexpr UINT ID_EDIT_REPLACE = 57641;
inline constexpr UINT ID_VIEW_TOGGLE_FOLD = 33048;
inline constexpr UINT ID_VIEW_TOGGLE_ALL_FOLDS = 33050;
inline constexpr UINT ID_VIEW_FULL_SCREEN = 33052;
inline constexpr UINT ID_VIEW_WORD_WRAP = 33053;
inline constexpr UINT ID_VIEW_ZOOM_IN = 33054;
inline constexpr UINT ID_VIEW_ZOOM_OUT = 33055;
inline constexpr UINT ID_VIEW_ZOOM_RESET = 33056;
inline constexpr UINT ID_VIEW_WHITESPACE = 33032;
inline constexpr UINT ID_VIEW_END_OF_LINE = 33037;
inline constexpr UINT ID_VIEW_INDENT_GUIDES = 33038;
inline constexpr UINT ID_VIEW_LINE_NUMBERS = 33039;
inline constexpr UINT ID_VIEW_FOLD_MARGIN = 33040;
// The view toggles of both editor menus, which every owner routes to ToggleView.
inline constexpr UINT kViewToggleIds[] = {ID_VIEW_WHITESPACE,   ID_VIEW_END_OF_LINE,  ID_VIEW_INDENT_GUIDES,
                                          ID_VIEW_LINE_NUMBERS, ID_VIEW_FOLD_MARGIN, ID_VIEW_WORD_WRAP};

// Notification codes of the component.
inline constexpr int SCN_CHARADDED_CODE = 2001;
inline constexpr int SCN_SAVEPOINTREACHED_CODE = 2002;
inline constexpr int SCN_SAVEPOINTLEFT_CODE = 2003;
inline constexpr int SCN_DWELLSTART_CODE = 2016;
inline constexpr int SCN_DWELLEND_CODE = 2017;
inline constexpr int SCN_AUTOCCOMPLETED_CODE = 2030;

// A notification of the control, as the owner's handler sees it.
struct ScintillaNotification
{
    int code = 0;        // the SCN_ value
    int ch = 0;          // SCN_CHARADDED
    long position = -1;  // SCN_DWELLSTART, SCN_AUTOCCOMPLETED (start of the word)
    QByteArray text;     // SCN_AUTOCCOMPLETED: the item chosen
};

class CMyScintillaCtrl : public Scintilla::CScintillaCtrl
{
    Q_OBJECT

public:
    explicit CMyScintillaCtrl(QWidget* pOwner, QWidget* parent = nullptr);
    ~CMyScintillaCtrl() override;

    // Installs the lexer and the styles of a kind (0 CSS, 1 HTML, 2 JSON, 3 XML, 4 XSL) and gives
    // the editor menu to the owner. Always 0.
    int SetupLexer(int nKind);
    // True when handled; every notification of this control is.
    bool HandleNotification(const ScintillaNotification& notification);
    // False when the file could not be read (the user has been told).
    bool LoadFile(const CString& path);
    bool SaveFile(const CString& path);
    void UpdateContextMenu(bool bFileItems);
    void AttachEditorMenu();
    void LoadIndentSettings();
    void SaveIndentSettings();
    void ConvertIndentation(int nTabWidth, bool bUseTabs);
    void SetAStyle(int style, COLORREF fore, COLORREF back, int size = -1, const char* face = nullptr);
    void SetAStyleEx(int style, COLORREF fore, COLORREF back, bool bold, bool eolFilled, bool italic);
    void DefineMarker(int marker, int symbol, COLORREF back);
    // The view toggles of the menus (33032 ... 33053); false for another id.
    bool ToggleView(UINT commandId);

    QMenuBar* GetEditorMenu() const { return m_menu.data(); }
    QAction* FindMenuAction(UINT commandId) const;
    bool IsDarkLook() const { return m_bDark; }

    int m_nLexerKind = 3;
    CString m_strFilePath;
    QWidget* m_pOwner = nullptr;
    bool m_bViewMenuOnly = false;
    int m_nEncoding = 0;
    int m_nLoadBlockSize = 4096;

private:
    void BuildMenu(bool viewOnly);
    void GiveMenuToOwner();
    void ApplyCommonStyles();
    void ApplyKindStyles(int kind);
    void OnCharAdded(int ch);
    void OnAutoCompleted(const QByteArray& item, long wordStart);
    void OnDwellStart(long position);
    void SetOwnerTitleMark(bool modified);

    QPointer<QMenuBar> m_menu;
    std::map<UINT, QPointer<QAction>> m_actions;
    bool m_bDark = false;
};
