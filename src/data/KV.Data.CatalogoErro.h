#pragma once

#include <QStringList>

// The critique catalogue the program carries: 223 lines code;field;message, in catalogue
// order, read from the resource ":/db/erro.csv" (made at build time). Empty when the resource
// is missing (resources not initialised).
QStringList KVCatalogoErroLines();
