#pragma once
// Starting a program that outlives this one (the restarter, and through it the program again).
#include <QString>
#include <QStringList>

// Starts the program detached, in the folder, with nothing of this process open in it but the three
// standard channels: a descriptor it inherited (a browser engine's socket, a lock) would keep what
// is behind it alive for as long as the new program runs.
bool StartDetachedAlone(const QString& program, const QStringList& arguments, const QString& folder);
