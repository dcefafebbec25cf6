#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The named pictures of the framework's windows ("KV_ERROR32", "KV_TICKWARNING16"...): a
// picture ":/images/<name>.png" (name in lower case) when the program carries one, else the
// style's standard icon of that meaning (error, warning, question, information) at the
// requested size, else no picture. The one place the framework windows take pictures from.
QPixmap KVScreenImage(const QString& name, int size);
QIcon KVScreenIcon(const QString& name, int size);
