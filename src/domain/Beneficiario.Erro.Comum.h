#pragma once

#include <QString>
#include <vector>

#include "KV.Dominio.Lote.h"

// The batch insert shared by the two critique tables of the registers.
namespace KVBeneficiarioErroComum {

struct TLinha
{
    int Chave;
    int BeneficiarioID;
    QString ErroID;
    QString ConteudoCampo;
    QString TipoAlerta;
};

// All of the rows or none (KVGravarLote), ConteudoCampo cut to 100 characters.
TKVGravacaoLote SalvarLista(const QString& tabela, const QString& chave, const std::vector<TLinha>& linhas);

} // namespace KVBeneficiarioErroComum
