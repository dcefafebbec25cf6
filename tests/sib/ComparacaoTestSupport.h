#pragma once

#include <QDate>

#include "SIBDatabaseTest.h"

// Two registers of the working operator for the comparison tests: ANA differs in name and
// birth date, BIA only in case and blanks, CAIO has no birth date in the operator's register
// and is cancelled in the copy, 4 has no counterpart (another operator's row has its key), 15
// is in the copy only.
class ComparacaoTest : public SIBDatabaseTest
{
protected:
    void Ops(int id, const QString& cco, const QString& nome, const QVariant& nascimento, const QString& situacao = "1",
             const QString& operadora = kOperadora)
    {
        Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", id}, {"ID_OPERADORA", operadora}, {"CCO", cco},
                                                {"ID_BENEFICIARIO", "C" + cco}, {"NOME", nome},
                                                {"DATA_NASCIMENTO", nascimento}, {"SITUACAO", situacao}, {"TEMERRO", "N"}});
    }
    void Ans(int id, const QString& cco, const QString& nome, const QVariant& nascimento, const QString& situacao = "1",
             const QString& operadora = kOperadora)
    {
        Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", id}, {"ID_OPERADORA", operadora}, {"CCO", cco},
                                                    {"ID_BENEFICIARIO", "C" + cco}, {"NOME", nome},
                                                    {"DATA_NASCIMENTO", nascimento}, {"SITUACAO", situacao},
                                                    {"TEMERRO", "N"}});
    }
    QStringList Criticas(const QString& tabela)
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select BENEFICIARIOID || '|' || ERROID || '|' || CONTEUDOCAMPO from ")
                                        + tabela + QStringLiteral(" order by 1")))
            r << v.toString();
        return r;
    }
    void SetUp() override
    {
        SIBDatabaseTest::SetUp();
        Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", "999999"}, {"ID_TRIMESTRE", kTrimestre}, {"NOME", "OUTRA"}});
        const QDate d(1980, 2, 1);
        Ops(1, "000000000001", "ANA SILVA", d);
        Ans(11, "000000000001", "ANA SOUZA", QDate(1980, 2, 2));
        Ops(2, "000000000002", "  bia  ", d);
        Ans(12, "000000000002", "BIA", d);
        Ops(3, "000000000003", "CAIO", QVariant());
        Ans(13, "000000000003", "CAIO", d, "3");
        Ops(4, "000000000004", "SEM PAR", d);
        Ans(14, "000000000002", "OUTRA", d, "1", "999999");   // another operator's row is no counterpart
        Ans(15, "000000000005", "SO NA ANS", d);
        Insert(QStringLiteral("BeneficiarioErro"), {{"BENEFICIARIOERROID", 1}, {"BENEFICIARIOID", 2}, {"ERROID", "1001"}});
    }
};

