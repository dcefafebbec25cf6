#pragma once

#include "ImportaErro.h"
#include "ImportaTestDatabase.h"
#include "Movimento.Base.Entity.h"

// The store as an import of two rejected movement lines leaves it: line 3 with a free-text
// error, a catalogued warning and an error whose code the catalogue lacks; line 7 with one
// catalogued error.
class ImportaErroLeituraDatabase : public ImportaTestDatabase
{
protected:
    void GravarRejeitados()
    {
        TImportaErro store;
        TMovimentoModel m;
        m.NOME = QStringLiteral("ANA");
        m.ID_BENEFICIARIO = QStringLiteral("B1");
        m.CCO = QStringLiteral("000000000001");
        m.CPF = QStringLiteral("12345678909");
        m.ID_TIPO_MOVIMENTO = QStringLiteral("1");
        store.SalvarErro(3, QStringLiteral("ANA;B1;31/02/1990;x"), m);
        store.SalvarErroLancamento(QStringLiteral("Linha com colunas a mais"), QStringLiteral("Erro"), 0, 0);
        store.SalvarErroLancamento(QStringLiteral("0201"), QStringLiteral("31/02/1990"), 0, 0, QStringLiteral("Aviso"));
        store.SalvarErroLancamento(QStringLiteral("9999"), QStringLiteral("valor lido"), 0, 0, QStringLiteral("Erro"));
        m.NOME = QStringLiteral("BIA");
        m.ID_TIPO_MOVIMENTO = QStringLiteral("4");
        store.SalvarErro(7, QStringLiteral(";B2;01/01/2000"), m);
        store.SalvarErroLancamento(QStringLiteral("0101"), QString(), 0, 0, QStringLiteral("Erro"));
        store.CommitUpdates();
    }
};
