#pragma once

#include <QString>

#include "Dominio.Types.h"
#include "KV.Data.h"
#include "KV.Patterns.h"

// Deletes beneficiaries of one register (the operator's, or the regulator's copy) together with
// their critique rows, so that no critique outlives its record (ids are drawn again as max+1,
// and a new beneficiary must not inherit an old one's critiques).
class TExclusaoBeneficiario : public TSubject
{
public:
    explicit TExclusaoBeneficiario(TOrigemBeneficiario origem);

    // Every beneficiary of the operator in the register, critiques first, in chunks inside one
    // transaction, notifying after each chunk; a cancel rolls everything back. Throws
    // EKVDatabaseError (rolled back) on a database failure.
    bool Executar(const QString& operadora);
    qint64 Excluidos() const { return FExcluidos; }
    // Rows deleted per statement.
    int TamanhoLote = KVData::kTamanhoLote;

    // One beneficiary and its critiques, in one transaction; false when there was no such row.
    bool ExcluirBeneficiario(int BeneficiarioID);

    const QString& NomeTabela() const { return FTabela; }
    const QString& NomeTabelaErro() const { return FTabelaErro; }

private:
    QString FTabela;
    QString FTabelaErro;
    qint64 FExcluidos = 0;
};
