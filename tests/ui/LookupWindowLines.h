#pragma once
// What a lookup window shows: the lines the user reads in it, after the action that opens it.
#include "resources/dialogs/MidweekAssignDialogTemplates.h"
#include "ui/DemoLookupDlg.h"
#include "ui/FontStyleListBox.h"
#include "ui/UiTestSupport.h"

#include <QApplication>
#include <QStringList>

#include <functional>

// The lines of the lookup window that act opens, as the user reads them; {"no window"} when none
// opens.
inline QStringList LookupLinesAfter(const std::function<void()>& act)
{
    QStringList lines;
    bool opened = false;
    WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CDemoLookupDlg*>(w) != nullptr; },
                           [&](QWidget* w) {
                               opened = true;
                               auto* lookup = dynamic_cast<CDemoLookupDlg*>(w);
                               if (auto* list = lookup->GetDlgItemAs<CFontStyleListBox>(IDC_LOOKUP_LIST))
                                   for (int i = 0; i < list->count(); ++i)
                                       lines << list->item(i)->text();
                               static_cast<QDialog*>(lookup)->done(IDOK);
                           },
                           5000, QStringLiteral("the lookup window"));
    act();
    QApplication::processEvents();
    return opened ? lines : QStringList{QStringLiteral("no window")};
}
