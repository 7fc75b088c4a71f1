#pragma once
// The user's short date as a Qt picture: the form COleDateTime::Format(VAR_DATEVALUEONLY) writes,
// for controls that show a date the way the rest of the program does.
#include <QString>

QString UserShortDatePicture();
