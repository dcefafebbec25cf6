#pragma once

#include <QString>

#include "Dominio.ParTrabalho.h"

// The settings the import windows remember (the last file, the last movement format), written
// with targeted updates of the pair's settings row. A name that is blank or longer than
// its column is never stored (the remembered one stays), and a failed store is logged and never
// thrown: the outcome of the run is what the user must read.
namespace KVProcessoOpcao {

// The columns' width.
constexpr int kTamanhoCaminho = 255;

// The movement file formats; a stored value other than "SBX" (the old "SIB" text format,
// which has no importer, or anything unknown) reads as CSV.
enum class TFormatoMovimento { CSV, SBX };
TFormatoMovimento FormatoDoTexto(const QString& texto);
QString TextoDoFormato(TFormatoMovimento formato);

// A path that may be stored: not blank and no longer than the column.
bool PodeGuardar(const QString& caminho);

// The pair's last movement file and format; empty texts when there is no row.
struct TUltimoMovimento
{
    QString Arquivo;
    TFormatoMovimento Formato = TFormatoMovimento::CSV;
};
TUltimoMovimento LerUltimoMovimento(const TParTrabalho& par);
// True when both were stored.
bool GravarUltimoMovimento(const TParTrabalho& par, TFormatoMovimento formato, const QString& arquivo);

QString LerUltimoArquivoRPX(const TParTrabalho& par);
bool GravarUltimoArquivoRPX(const TParTrabalho& par, const QString& arquivo);

} // namespace KVProcessoOpcao
