#pragma once

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"

class TKVMemTable;

// The critique summary of the latest run: per critique code and alert type, how many critiques
// and their share of all of them, and a last row "Total" whose share is the sum of the rows'.
// Movements (Movimento and MovimentoErro) or one register's beneficiaries; limited to the working
// operator (movements to its competence too). One grouped statement and one read of the
// catalogue, whatever the number of codes.
class TResumoErros : public TComParTrabalho
{
public:
    explicit TResumoErros(TParTrabalho par) : TComParTrabalho(std::move(par)) {}

    // Replaces the table's columns and rows: ErroID (the code in the mask "##.##"), Descricao,
    // Quantidade, percentual (two decimals), TipoAlerta. Throws EKVDatabaseError, or EKVException
    // for an unknown origin of beneficiaries.
    void Carregar(TKVMemTable& tabela, TEntidade entidade, TOrigemBeneficiario origem) const;

    // Whether a row of the table is the "Total" row.
    static bool LinhaTotal(const TKVMemTable& tabela, int linha);
};
