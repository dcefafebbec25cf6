/*
 * Stores ready-made beneficiaries and critiques directly, so that tests of critique lists need no
 * validation run. The origin picks the table: obANS goes to the regulator's copy, any other value
 * to the operator's register. A critique refers to its beneficiary by id alone, so both have to be
 * given the same origin to belong together.
 */
#pragma once

#include "Dominio.Types.h"
#include "SIBDatabaseTest.h"

// Critiques of movements and beneficiaries of the working operator, as the validations leave
// them, for the critique lists and their readers.
class CriticasDatabaseTest : public SIBDatabaseTest
{
protected:
    void Beneficiario(int id, const char* nome, const char* situacao, const char* temErro,
                      TOrigemBeneficiario origem = obOPS, const char* operadora = nullptr)
    {
        // The id shapes the keys: 7 gives B7 and the CCO 000000000007. The CPF is the same in
        // every row and cannot tell them apart.
        Insert(origem == obANS ? QStringLiteral("Beneficiario_ANS") : QStringLiteral("Beneficiario"),
               {{"BENEFICIARIOID", id},
                {"ID_OPERADORA", operadora ? QString::fromLatin1(operadora) : kOperadora},
                {"NOME", QString::fromUtf8(nome)},
                {"ID_BENEFICIARIO", QStringLiteral("B%1").arg(id)},
                {"CCO", QStringLiteral("%1").arg(id, 12, 10, QLatin1Char('0'))},
                {"CPF", QStringLiteral("12345678909")},
                {"SITUACAO", QString::fromLatin1(situacao)},
                {"TEMERRO", QString::fromLatin1(temErro)}});
    }
    void CriticaBeneficiario(int id, int beneficiario, const char* erro, const char* conteudo, const char* tipo,
                             TOrigemBeneficiario origem = obOPS)
    {
        const bool ans = origem == obANS;
        // The name of the key column changes with the table, while BENEFICIARIOID is called the
        // same in both.
        Insert(ans ? QStringLiteral("BeneficiarioANSErro") : QStringLiteral("BeneficiarioErro"),
               {{ans ? "BENEFICIARIOANSERROID" : "BENEFICIARIOERROID", id},
                {"BENEFICIARIOID", beneficiario},
                {"ERROID", QString::fromLatin1(erro)},
                {"CONTEUDOCAMPO", QString::fromUtf8(conteudo)},
                {"TIPOALERTA", QString::fromLatin1(tipo)}});
    }
    void CriticaMovimento(int id, int movimento, const char* erro, const char* conteudo, const char* tipo,
                          const char* nome = "")
    {
        // The movement itself is not stored here.
        Insert(QStringLiteral("MovimentoErro"),
               {{"MOVIMENTOERROID", id}, {"MOVIMENTOID", movimento}, {"ERROID", QString::fromLatin1(erro)},
                {"CONTEUDOCAMPO", QString::fromUtf8(conteudo)}, {"TIPOALERTA", QString::fromLatin1(tipo)},
                {"NOME", QString::fromUtf8(nome)}});
    }
};
