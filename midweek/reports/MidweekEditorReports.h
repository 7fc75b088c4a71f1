#pragma once
// The report side of the midweek editor: puts the preview pane beside the editor's form and gives
// the editor's menu, keys and form buttons the report commands (print, export, zoom, page breaks,
// labels, chairman's notes, week lock, review question).
class CChristianLifeMinistryEditorDlg;
class CMidweekPreviewPane;

// Call once the editor's controls exist and before the first week is shown. The pane lives as long
// as the editor.
CMidweekPreviewPane* AttachMidweekReports(CChristianLifeMinistryEditorDlg& editor, bool withBrowser = true);
