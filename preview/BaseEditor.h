#pragma once
// CBaseEditor: what the report windows (midweek editor, duty rota editor, database report viewer)
// share beside their dialog base: the five working files of their preview, the style lists from the
// templates in the data folder, the installation of templates from files and zip archives, the menu
// that opens the preview in another web browser, and opening a file in the template editor.
#include "platform/afx/String.h"
#include "preview/core/PreviewTempFiles.h"

#include <QPixmap>

#include <functional>
#include <map>
#include <vector>

class QComboBox;
class QMenu;
class QWidget;

// One web browser of the computer, as the menu of browsers shows it.
struct BrowserMenuEntry
{
    UINT commandId = 0;
    CString name;
    CString version;
};

class CBaseEditor
{
public:
    explicit CBaseEditor(QWidget* pOwner);
    virtual ~CBaseEditor();
    CBaseEditor(const CBaseEditor&) = delete;
    CBaseEditor& operator=(const CBaseEditor&) = delete;

    virtual void SetMenuBitmaps() = 0;
    virtual void UpdateSpecialEventMarkers() = 0;
    // Opens the file in the Script Editor, modally.
    virtual void EditTemplateFile(const CString& strPath);

    // Transforms the report data with a style sheet into the preview page. When that fails the page
    // tells why (a style sheet that no longer parses names the place), so the preview never stays
    // blank or shows the last good report. False on failure.
    static bool TransformPreview(const CString& xmlPath, const CString& xslPath, const CString& htmlPath);

    // Fills the combo with the titles of the data folder's templates matching the pattern.
    static void PopulateTemplateList(QComboBox* pCombo, const CString& strPattern, const CString& strExclude);
    // Lets the user pick templates or zip archives of them and installs them into the folder. True
    // when the dialog was confirmed and nothing failed that stops the installation. The prefix and
    // strHidden are those of the combo's list (its pattern is prefix*.xsl, strHidden its excluded
    // title): only what the list shows afterwards is taken, so an installed style never drops out
    // of the list the next time it is filled.
    bool InstallCustomTemplate(QComboBox* pCombo, const CString& strDescription, const CString& strPrefix,
                               const CString& strTargetFolder, const CString& strHidden = CString());
    // The same for chosen files (filterIndex 2: zip archives).
    bool InstallTemplateFiles(QComboBox* pCombo, const QStringList& files, int filterIndex, const CString& strPrefix,
                              const CString& strTargetFolder, const CString& strHidden = CString());
    // Replaces the placeholder of the submenu at nSubMenu/nSubSubMenu by the computer's browsers.
    void BuildBrowserMenu(QMenu* pMenu, int nSubMenu, int nSubSubMenu);

    // Where the menu of browsers comes from (the application installs its list at start-up).
    static void SetInstalledBrowsersSource(std::function<std::vector<BrowserMenuEntry>()> source);

    CString m_strTempPreviewHtml;
    CString m_strTempPreviewXml;
    CString m_strTempSecondXml;
    CString m_strTempReferenceXml;
    CString m_strTempReferenceHtml;
    std::map<UINT, QPixmap> m_mapMenuBitmaps;
    QWidget* m_pOwner = nullptr;

private:
    void AddStyleTitle(QComboBox* pCombo, const QString& fileName);
};
