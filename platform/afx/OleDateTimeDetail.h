#pragma once
// The calendar and locale helpers that the date formatter (OleDateTime.cpp) and the date parser
// (OleDateTimeParse.cpp) share. Not for use outside these two files.
#include "platform/afx/OleDateTime.h"

#include <QChar>
#include <QLocale>
#include <QString>

namespace afx_oledatetime {

int DaysInMonth(int year, int month);
// OLE day number: 0 = 1899-12-30.
long long OleDayFromCivil(int year, int month, int day);
DATE DateFromDayAndSeconds(long long day, long long seconds);
// The locale's short date as a Qt picture, and the separator of its time.
QString ShortDatePicture(const QLocale& locale);
QChar TimeSeparator(const QLocale& locale);

// VarDateFromStr's reading of a text in the given locale.
HRESULT ParseText(const QString& source, const QLocale& locale, ULONG flags, DATE& result);

} // namespace afx_oledatetime
