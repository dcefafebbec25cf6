#pragma once

#include <QString>
#include <vector>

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

bool SalvarLista(const QString& tabela, const QString& chave, const std::vector<TLinha>& linhas);

} // namespace KVBeneficiarioErroComum
