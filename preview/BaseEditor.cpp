/*
 * Backs the report windows with temporary preview files, style sheet lists and installs, and a
 * menu of web browsers. The constructor makes the data folder and takes the five working file
 * names from it, and the destructor removes the files those members name. Templates take a
 * two-stage path: the chosen files and archives are first read into memory and sorted into pending
 * or refused, then the pending ones are written and their titles added to the combo. The browser
 * list comes from a process-wide callback, which has to be set before a menu is built for the menu
 * to get entries.
 */
#include "preview/BaseEditor.h"

#include "platform/afx/AtomicFile.h"
#include "platform/afx/MessageBox.h"
#include "preview/ScintillaEditorDlg.h"
#include "preview/core/PreviewStrings.h"
#include "preview/core/TemplateInstall.h"
#include "preview/core/TemplateText.h"
#include "services/HalvornApp.h"
#include "platform/com/ComError.h"
#include "services/ToolsAccess.h"
#include "services/DataFolders.h"
#include "services/FileDialogFolders.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBoxes.h"
#include "ui/MessageRouting.h"
#include "ui/UiTexts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>

#include <mutex>

namespace {

// Hands out a reference to one function-local static, so the setter and BuildBrowserMenu share the
// same callback. It is created on the first call and stays empty until SetInstalledBrowsersSource
// assigns it.
std::function<std::vector<BrowserMenuEntry>()>& BrowsersSource()
{
    static std::function<std::vector<BrowserMenuEntry>()> source;
    return source;
}

// A template ready to be written, from a chosen file or from an archive.
struct PendingTemplate
{
    QString source;    // what the user chose (the archive for an entry)
    QString fileName;  // the bare name in the target folder
    QByteArray data;
    // Decides how far a failed write reaches: the rest of the same archive for an entry, the whole
    // installation for a single file.
    bool fromArchive = false;
};

}  // namespace

void CBaseEditor::SetInstalledBrowsersSource(std::function<std::vector<BrowserMenuEntry>()> source)
{
    BrowsersSource() = std::move(source);
}

CBaseEditor::CBaseEditor(QWidget* pOwner) : m_pOwner(pOwner)
{
    const CString folder = GetAppDataFolder();
    QDir().mkpath(folder.ToQString());
    // Working files a crashed run left behind go at the first report window of the next run.
    static std::once_flag staleRemoved;
    // Runs once per process and before this window takes its own file names; later windows skip
    // it. The lambda may hold folder by reference because call_once runs it before returning.
    std::call_once(staleRemoved, [&folder] { RemoveStalePreviewFiles(folder, QDateTime::currentDateTime()); });
    const PreviewTempFiles files = PreviewTempFiles::MakeIn(folder);
    m_strTempPreviewHtml = files.previewHtml;
    m_strTempPreviewXml = files.previewXml;
    m_strTempSecondXml = files.secondXml;
    m_strTempReferenceXml = files.referenceXml;
    m_strTempReferenceHtml = files.referenceHtml;
}

CBaseEditor::~CBaseEditor()
{
    // The braces fill the struct by position, so the order here has to follow its fields. The
    // members are public, so what is removed is whatever paths they hold now.
    PreviewTempFiles{m_strTempPreviewHtml, m_strTempPreviewXml, m_strTempSecondXml, m_strTempReferenceXml,
                     m_strTempReferenceHtml}
        .Remove();
}

void CBaseEditor::EditTemplateFile(const CString& strPath)
{
    OpenTemplateEditor(m_pOwner, strPath);
}

bool CBaseEditor::TransformPreview(const CString& xmlPath, const CString& xslPath, const CString& htmlPath)
{
    CHalvornApp* app = AfxGetHalvornApp();
    bool ok = false;
    QString reason;
    try {
        // A missing application object leaves ok false with no reason, which the fallback text
        // further down then supplies.
        ok = app != nullptr && ToolsTransformXml(app->m_pToolsLibrary, xmlPath, xslPath, htmlPath);
    } catch (const _com_error& e) {
        reason = e.Description().ToQString();
    }
    if (ok)
        return true;
    // The style sheet is examined only after a failure, to find the most useful reason. A sheet
    // that cannot be opened or has a problem in its text replaces the COM error's description;
    // that description stands when the sheet passes both checks, and the general text is used when
    // there is none.
    QFile sheet(xslPath.ToQString());
    if (!sheet.open(QIODevice::ReadOnly)) {
        reason = sheet.errorString();
    } else if (const QString problem = CheckXmlText(sheet.readAll()); !problem.isEmpty()) {
        reason = problem;
    } else if (reason.isEmpty()) {
        reason = LoadPreviewString(app != nullptr && app->m_pToolsLibrary ? IDS_TRANSFORM_FAILED_DETAIL
                                                                           : IDS_TRANSFORM_NO_LIBRARY);
    }
    const QString name = QDir::toNativeSeparators(xslPath.ToQString());
    // Written to the same path the good page would have had, so a caller can show htmlPath
    // whatever the result.
    WriteFileAtomically(htmlPath, BuildTransformErrorPage(LoadPreviewString(IDS_TRANSFORM_FAILED_TITLE), name, reason));
    return false;
}

void CBaseEditor::PopulateTemplateList(QComboBox* pCombo, const CString& strPattern, const CString& strExclude)
{
    if (pCombo == nullptr)
        return;
    pCombo->clear();
    pCombo->addItems(ListTemplateTitles(GetAppDataFolder(), strPattern, strExclude));
}

void CBaseEditor::AddStyleTitle(QComboBox* pCombo, const QString& fileName)
{
    if (pCombo == nullptr || !IsStyleSheetName(fileName))
        return;
    // Cuts the last suffix only: "Week.large.xsl" gives the title "Week.large".
    const QString title = QFileInfo(fileName).completeBaseName();
    // A title already listed, as after replacing a template, is not added twice, and the current
    // selection stays as it is. The comparison is exact, including case.
    if (pCombo->findText(title, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return;
    // A sorted combo puts the title in its place, not at the end.
    pCombo->addItem(title);
    pCombo->setCurrentIndex(pCombo->findText(title, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

bool CBaseEditor::InstallCustomTemplate(QComboBox* pCombo, const CString& strDescription, const CString& strPrefix,
                                        const CString& strTargetFolder, const CString& strHidden)
{
    const QStringList filters = MfcFilterToNameFilters(BuildTemplateFilter(strDescription, strPrefix));
    QFileDialog dialog(m_pOwner);
    PrepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("XSL"));
    const CString kind = FileDialogKind(u"XSL");
    dialog.setDirectory(GetFileDialogStart(kind, CString()).folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    RememberFileDialogFolder(kind, dialog.selectedFiles().constFirst());
    // Turns the zero-based position into the one-based index InstallTemplateFiles expects: the
    // second filter gives 1 + 1 = 2, which means archives. A filter not found gives -1 + 1 = 0,
    // and then the suffix of each file decides.
    const int filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return InstallTemplateFiles(pCombo, dialog.selectedFiles(), filterIndex, strPrefix, strTargetFolder, strHidden);
}

bool CBaseEditor::InstallTemplateFiles(QComboBox* pCombo, const QStringList& files, int filterIndex,
                                       const CString& strPrefix, const CString& strTargetFolder,
                                       const CString& strHidden)
{
    // Brought to forward slashes with one at the end, because file names are appended directly
    // below: "C:\Data" becomes "C:/Data/".
    QString target = QString(strTargetFolder.ToQString()).replace(u'\\', u'/');
    if (!target.endsWith(u'/'))
        target += u'/';
    QDir().mkpath(target);

    // Everything is read and checked first, so the user is asked once about replacing files.
    std::vector<PendingTemplate> pending;
    QStringList refused;
    for (const QString& path : files) {
        const QFileInfo info(path);
        // With filter 2 every chosen file is read as an archive whatever its suffix; otherwise a
        // zip suffix in any case is enough, so one selection may mix both kinds.
        if (filterIndex == 2 || info.suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0) {
            const TemplateArchiveContents contents = ReadTemplateArchive(CString(path), strPrefix);
            // An unreadable archive is reported at once and passed over; the other files go on and
            // the return value is not affected.
            if (!contents.opened) {
                AfxMessageBox(LoadPreviewString(IDS_TEMPLATE_ZIP_UNREADABLE).arg(QDir::toNativeSeparators(path), contents.error),
                              MB_ICONERROR);
                continue;
            }
            for (const TemplateArchiveRefusal& refusal : contents.refused)
                refused << QStringLiteral("%1 (%2): %3").arg(refusal.entryName, info.fileName(), refusal.reason);
            for (const TemplateArchiveFile& file : contents.files) {
                if (IsHiddenStyleSheetName(file.fileName, strHidden))
                    refused << QStringLiteral("%1 (%2): %3").arg(file.fileName, info.fileName(),
                                                                 LoadPreviewString(IDS_TEMPLATE_HIDDEN_STYLE));
                else
                    pending.push_back({path, file.fileName, file.data, true});
            }
            continue;
        }
        if (!IsInstallableTemplateName(info.fileName(), strPrefix)) {
            refused << LoadPreviewString(IDS_TEMPLATE_NOT_TEMPLATE).arg(info.fileName(), strPrefix.ToQString());
            continue;
        }
        // The list never shows this one: it would be selected now and gone at the next drop-down.
        if (IsHiddenStyleSheetName(info.fileName(), strHidden)) {
            refused << QStringLiteral("%1: %2").arg(info.fileName(), LoadPreviewString(IDS_TEMPLATE_HIDDEN_STYLE));
            continue;
        }
        QFile file(path);
        // Leaves before the writing stage, so the target folder still has none of the chosen
        // templates, including those already read.
        if (!file.open(QIODevice::ReadOnly)) {
            ShowTaskDialogMessage(IDS_TEMPLATE_INSTALL_TITLE,
                                  LoadPreviewString(IDS_TEMPLATE_COPY_FAILED)
                                      .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(target), file.errorString()),
                                  0);
            return false;
        }
        pending.push_back({path, info.fileName(), file.readAll(), false});
    }

    QStringList existing;
    for (const PendingTemplate& t : pending) {
        if (QFileInfo::exists(target + t.fileName))
            existing << t.fileName;
    }
    bool replace = true;
    if (!existing.isEmpty())
        replace = AfxMessageBox(LoadPreviewString(IDS_TEMPLATE_REPLACE).arg(existing.join(u'\n')), MB_YESNO | MB_ICONQUESTION) == IDYES;

    bool ok = true;
    QString failedArchive;
    for (const PendingTemplate& t : pending) {
        // Answering No holds back just the names that existed. With A.xsl present and B.xsl new,
        // B.xsl is still installed and the result is still true.
        if (!replace && existing.contains(t.fileName))
            continue;
        // Remembering one archive is enough, because the entries of an archive were queued in one
        // go and stand next to each other in pending.
        if (t.fromArchive && t.source == failedArchive)
            continue;
        CFileException error;
        if (!WriteFileAtomically(CString(target + t.fileName), t.data, &error)) {
            ShowTaskDialogMessage(IDS_TEMPLATE_INSTALL_TITLE,
                                  LoadPreviewString(IDS_TEMPLATE_COPY_FAILED)
                                      .arg(QDir::toNativeSeparators(t.fromArchive ? t.source + u'/' + t.fileName : t.source),
                                           QDir::toNativeSeparators(target + t.fileName), error.ErrorText()),
                                  0);
            // Files written before this point stay installed. A failed single file makes the
            // result false, whereas a failed archive entry leaves it true.
            if (!t.fromArchive) {
                ok = false;
                break;
            }
            // The rest of that archive is left out; other chosen files go on.
            failedArchive = t.source;
            continue;
        }
        // Each title new to the combo becomes the selection, so after several the last one added
        // stays selected.
        AddStyleTitle(pCombo, t.fileName);
    }
    // Refusals are gathered into one message after the writing, and they do not change the result.
    if (!refused.isEmpty())
        AfxMessageBox(LoadPreviewString(IDS_TEMPLATE_REFUSED).arg(refused.join(u'\n')), MB_ICONWARNING);
    return ok;
}

void CBaseEditor::BuildBrowserMenu(QMenu* pMenu, int nSubMenu, int nSubSubMenu)
{
    // Both indexes are zero-based positions among the menu's actions, and separators count too, so
    // inserting an item ahead of the submenu shifts them.
    if (pMenu == nullptr || nSubMenu < 0 || nSubMenu >= pMenu->actions().size())
        return;
    QMenu* sub = pMenu->actions().at(nSubMenu)->menu();
    if (sub == nullptr || nSubSubMenu < 0 || nSubSubMenu >= sub->actions().size())
        return;
    QMenu* browsers = sub->actions().at(nSubSubMenu)->menu();
    if (browsers == nullptr)
        return;
    if (!browsers->actions().isEmpty()) {
        // Just the first action goes, so this expects a submenu that still holds its placeholder.
        // It is taken out of the menu first and deleted only when the submenu owns it; an action
        // with another parent is left to that parent.
        QAction* placeholder = browsers->actions().constFirst();
        browsers->removeAction(placeholder);
        if (placeholder->parent() == browsers)
            delete placeholder;
    }
    // Without a source the submenu stays empty. The check is needed because calling an empty
    // std::function throws.
    if (!BrowsersSource())
        return;
    const QPixmap picture = QApplication::style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(16, 16);
    // The first pair of parentheses fetches the callback and the second runs it, so the list is
    // asked for anew at each build.
    for (const BrowserMenuEntry& entry : BrowsersSource()()) {
        QString text = entry.name.ToQString();
        if (!entry.version.IsEmpty())
            text += QStringLiteral(" (%1)").arg(entry.version.ToQString());
        // Qt reads an ampersand in an action's text as a mnemonic marker, hence the detour through
        // EscapeMnemonics for browser names.
        QAction* action = CreateCommandAction(EscapeMnemonics(CString(text)), entry.commandId, browsers);
        m_mapMenuBitmaps[entry.commandId] = picture;
        action->setIcon(QIcon(picture));
        browsers->addAction(action);
    }
}
