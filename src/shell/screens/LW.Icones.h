#pragma once

#include <QIcon>
#include <QString>

// The pictures of the shell's commands and tree entries by resource name ("KV_FILENEW16",
// "LW_OPSCOMPETENCIA32"): the program's picture of that name at the size its name ends with
// (16 when it names none). Every name the program uses is carried (see
// src/resources/images/icones.txt); an unknown name gives no picture.
class TLWIcones
{
public:
    TLWIcones() = delete;
    static QIcon Icone(const QString& resourceName);
    // True when the program carries a picture of that name.
    static bool Existe(const QString& resourceName);
};
