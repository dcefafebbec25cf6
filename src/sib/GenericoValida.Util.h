#pragma once

// Small helpers shared by the rule files of the critique engine.

#include <QDate>
#include <QString>
#include <cmath>

#include "KV.System.Date.h"
#include "KV.System.Strings.h"

namespace kvgv {

// Dates are compared by day: a time part never makes two equal days differ.
inline double Dia(TDate d) { return std::floor(d); }

inline TDate Data(int ano, int mes, int dia) { return KVDate::FromQDate(QDate(ano, mes, dia)); }

inline QString DataTexto(TDate d) { return KVDate::ToString(d); }

inline QString Espacos(int n) { return KVString::Space(n); }

inline QString MascaraCNPJ(const QString& cnpj)
{
    return KVString::Empty(cnpj) ? cnpj : KVString::FormatMask(cnpj, TFormatMask::fmCNPJ);
}

inline QString MascaraCPF(const QString& cpf)
{
    return KVString::Empty(cpf) ? cpf : KVString::FormatMask(cpf, TFormatMask::fmCPF);
}

} // namespace kvgv
