/*
 * Reads the program's first argument through ReadExeArgument, once for the path it names and once
 * for whether it was refused.
 */
#include "qt/app/CommandLine.h"

#include "flow/ExeArgument.h"

#include <QDir>
#include <QFileInfo>

namespace {

TExeArgument FirstArgument(const QStringList& arguments)
{
    if (arguments.size() < 2 || arguments.at(1).isEmpty())
        return TExeArgument();
    return ReadExeArgument(arguments.at(1).toStdString());
}

}  // namespace

QString ExeFileFromArguments(const QStringList& arguments)
{
    const QString path = QString::fromStdString(FirstArgument(arguments).Path);
    // A relative path is made absolute from the current folder and cleaned of "." and ".." parts.
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString RefusedExeArgument(const QStringList& arguments)
{
    return FirstArgument(arguments).Refused ? arguments.at(1) : QString();
}
