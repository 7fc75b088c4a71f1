/*
 * Makes editors for a new or a saved schedule, hands out references to them and keeps the
 * ownership. Dates or file path are set first, and only then does Keep create the window. A
 * reference stays good until its editor is closed, also when more editors are opened.
 */
#pragma once
// The editor windows a test opens, destroyed in reverse order when the test closes them or ends.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "platform/afx/OleDateTime.h"

#include <QString>

#include <memory>
#include <vector>

namespace editor_test {

class EditorOwner
{
public:
    ~EditorOwner() { CloseEditors(); }

    CChristianLifeMinistryEditorDlg& NewEditor(const COleDateTime& start, const COleDateTime& end)
    {
        auto editor = std::make_unique<CChristianLifeMinistryEditorDlg>();
        editor->GetSchedule().m_dateStart = start;
        editor->GetSchedule().m_dateEnd = end;
        return Keep(std::move(editor));
    }

    CChristianLifeMinistryEditorDlg& OpenEditor(const QString& path)
    {
        auto editor = std::make_unique<CChristianLifeMinistryEditorDlg>();
        editor->m_bOpenExisting = true;
        editor->m_strSchedulePath = CString(path);
        return Keep(std::move(editor));
    }

    void CloseLastEditor()
    {
        if (m_editors.empty())
            return;
        // The window is destroyed while its object still lives; pop_back then deletes the object.
        m_editors.back()->DestroyWindow();
        m_editors.pop_back();
    }

    void CloseEditors()
    {
        while (!m_editors.empty())
            CloseLastEditor();
    }

private:
    CChristianLifeMinistryEditorDlg& Keep(std::unique_ptr<CChristianLifeMinistryEditorDlg> editor)
    {
        editor->Create();
        m_editors.push_back(std::move(editor));
        // The parameter is empty after the move, so the reference is taken from the list.
        return *m_editors.back();
    }

    std::vector<std::unique_ptr<CChristianLifeMinistryEditorDlg>> m_editors;
};

} // namespace editor_test
