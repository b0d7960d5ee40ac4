#pragma once
// The desktop program's one optional argument: the protected executable to
// open, as a file manager's "Open with" or a drop on the program's icon
// hands it over. Without it the program starts as always.

#include <QString>
#include <QStringList>

// The full path of the file named by the first argument after the program's
// own name (a path, relative to the current folder or absolute, or a
// "file:" address of this computer); empty when there is none or the
// address was refused.
QString ExeFileFromArguments(const QStringList& arguments);
// The first argument when it is an address the program cannot open (another
// computer's, another kind); empty otherwise.
QString RefusedExeArgument(const QStringList& arguments);
