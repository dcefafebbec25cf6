#pragma once

#include <QList>
#include <QStringList>

// Value types shared by the helper classes.

// A date-time is a count of days since 30/12/1899; the fraction is the time of day. Before
// that day the value is negative and the fraction still counts forward from midnight
// (-1.25 is 29/12/1899 06:00). The value 0 is the empty date.
using TDateTime = double;
using TDate = double;
using TTime = double;

// Dynamic arrays of texts and integers.
using TArrayOFstring = QStringList;
using TArrayString = QStringList;
using TArrayInteger = QList<int>;

// The edit masks that KVString::FormatMask lays values into.
enum class TFormatMask {
    fmRegistroANS,
    fmCNPJ,
    fmCPF,
    fmCEP,
    fmTelefone,
    fmTrimestre,
    fmHora,
    fmHoraCurta,
    fmPlaca,
};
