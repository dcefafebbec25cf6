#pragma once

#include <QIcon>
#include <QString>

// The pictures of the shell's commands and tree entries by resource name: the program's own
// picture when it carries one, else a standard icon of the desktop style with the same
// meaning, so that no command shows an empty button.
class TLWIcones
{
public:
    TLWIcones() = delete;
    static QIcon Icone(const QString& resourceName);
};
