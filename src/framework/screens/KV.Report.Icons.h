#pragma once

#include <QIcon>
#include <QString>

// The preview toolbar's pictures, drawn in code (the program carries no picture files for
// them): "print", "find", "save", "mail", "first", "previous", "next", "last", "goto",
// "zoomin", "zoomout", "zoom100", "exit". An unknown name gives an empty icon.
QIcon KVReportIcon(const QString& name);
