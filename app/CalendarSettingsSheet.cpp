/*
 * Builds the calendar options sheet from its two pages and runs it modally. The constructor adds
 * the pages and their navigation pictures, SetForeignGroupMode hands the group to both pages, and
 * DoModal shows the result; the pages load their values for that group as they open, so the mode
 * must be set before.
 */
#include "app/CalendarSettingsSheet.h"

#include "ui/MenuBitmaps.h"

#include <QBitmap>
#include <QPixmap>

using namespace DarkModeTools;

namespace {

// The navigation pictures: the program's Outlook and Google calendar bitmaps at 32 pixels, their
// magenta key made transparent.
QIcon NavigationIcon(UINT bitmapId)
{
    const QImage image = LoadBitmapResource(bitmapId);
    if (image.isNull())
        return QIcon();
    // The mask is made at full size. Smooth scaling first would blend the key colour into its
    // neighbours, and those mixed pixels would no longer match it.
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(qRgb(255, 0, 255), Qt::MaskInColor)));
    return QIcon(pixmap.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

CCalendarSettingsSheet::CCalendarSettingsSheet(const CString& caption) : CDarkModeMFCPropertySheet(caption)
{
    // The pages are members of the sheet and live as long as it does. Their order must match that
    // of the icons below.
    AddPage(&m_outlookPage);
    AddPage(&m_googlePage);
    m_dwSheetFlags |= PSH_NOAPPLYNOW;
    SetIconsList({NavigationIcon(20216), NavigationIcon(20214)});
    SetLook(PropSheetLook_OutlookBar, 100);
}

CCalendarSettingsSheet::~CCalendarSettingsSheet() = default;

void CCalendarSettingsSheet::SetForeignGroupMode(bool foreignGroup)
{
    m_outlookPage.m_bForeignGroup = foreignGroup;
    m_googlePage.m_bForeignGroup = foreignGroup;
}

std::unique_ptr<CCalendarSettingsSheet> CreateCalendarSettingsSheet(const CString& caption)
{
    return std::make_unique<CCalendarSettingsSheet>(caption);
}

INT_PTR RunCalendarOptionsSheet(bool foreignGroup)
{
    const std::unique_ptr<CCalendarSettingsSheet> sheet = CreateCalendarSettingsSheet(LoadText(509));
    sheet->SetForeignGroupMode(foreignGroup);
    return sheet->DoModal();
}
