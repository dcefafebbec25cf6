#include <gtest/gtest.h>

#include "RetornoTestDatabase.h"
#include "RpxFazerApontamento.h"

namespace {

// Keeps the texts and maximums the task shows; cancels at the n-th notification when asked to.
class TTextos : public IObserver
{
public:
    explicit TTextos(int cancelarNa = -1) : m_cancelarNa(cancelarNa) {}
    void Update(TSubject* s) override
    {
        ++chamadas;
        if (!s->SubjectInfo().VarText.isEmpty())
            textos << s->SubjectInfo().VarText;
        if (maximos.isEmpty() || maximos.back() != s->SubjectInfo().Max)
            maximos << s->SubjectInfo().Max;
    }
    bool UserCanceled() const override { return m_cancelarNa >= 0 && chamadas >= m_cancelarNa; }
    QStringList textos;
    QList<int> maximos;
    int chamadas = 0;

private:
    int m_cancelarNa;
};

class RpxFazerApontamentoTest : public RetornoDatabaseTest
{
protected:
    void Protocolo(const QString& protocolo, const QString& trimestre = QStringLiteral("202401"))
    {
        Exec(QStringLiteral("insert into RPX_PROTOCOLO (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO) values ('005711', ?, ?)"),
             {trimestre, protocolo});
    }
    void Incluido(const QString& protocolo, const QString& codigo, const QString& cco,
                  const QString& trimestre = QStringLiteral("202401"))
    {
        Exec(QStringLiteral("insert into RPX_INCLUIDOS (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO, ID_BENEFICIARIO, CCO) "
                            "values ('005711', ?, ?, ?, ?)"),
             {trimestre, protocolo, codigo, cco});
    }
    void Beneficiario(int id, const QString& codigo, const QString& operadora = QStringLiteral("005711"))
    {
        Exec(QStringLiteral("insert into Beneficiario (BeneficiarioID, ID_OPERADORA, ID_BENEFICIARIO) values (?, ?, ?)"),
             {id, operadora, codigo});
    }
    void Movimento(int id, const QString& codigo, const QString& tipo, const QString& trimestre = QStringLiteral("202401"))
    {
        Exec(QStringLiteral("insert into Movimento (MovimentoID, ID_OPERADORA, ID_TRIMESTRE, ID_BENEFICIARIO, "
                            "ID_TIPO_MOVIMENTO, PROCESSADO) values (?, '005711', ?, ?, ?, 'S')"),
             {id, trimestre, codigo, tipo});
    }
};

TEST_F(RpxFazerApontamentoTest, VincularCCOMatchesCodesExactly)
{
    Protocolo(QStringLiteral("P1"));
    Protocolo(QStringLiteral("P2"));
    Incluido(QStringLiteral("P1"), QStringLiteral("X"), QStringLiteral("000000000001"));
    Incluido(QStringLiteral("P2"), QStringLiteral("D"), QStringLiteral("000000000002"));
    Beneficiario(1, QStringLiteral("x"));    // other case
    Beneficiario(2, QStringLiteral("X "));   // trailing blank
    Beneficiario(3, QStringLiteral("X"));
    Beneficiario(4, QStringLiteral("D"));    // duplicated code: only the first gets it
    Beneficiario(5, QStringLiteral("D"));
    Beneficiario(6, QStringLiteral("X"), QStringLiteral("999999"));   // another operator

    TRpxFazerApontamento ap{kPar};
    EXPECT_TRUE(ap.VincularCCO());
    EXPECT_EQ(ap.Resultado(), TKVResultadoProcesso::rpSucesso);
    EXPECT_EQ(ap.QtdAlterados(), 2);
    EXPECT_EQ(Rows(QStringLiteral("select BeneficiarioID, CCO from Beneficiario order by BeneficiarioID")),
              (QStringList{QStringLiteral("1|<null>"), QStringLiteral("2|<null>"), QStringLiteral("3|000000000001"),
                           QStringLiteral("4|000000000002"), QStringLiteral("5|<null>"), QStringLiteral("6|<null>")}));
}

TEST_F(RpxFazerApontamentoTest, MarcarProcessadosMarksTheFirstMovementOfIncludedBeneficiaries)
{
    AddOperadora(QStringLiteral("005711"), QStringLiteral("202402"));
    Protocolo(QStringLiteral("P1"));
    Protocolo(QStringLiteral("P2"));
    Incluido(QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("1"));
    Incluido(QStringLiteral("P2"), QStringLiteral("B"), QStringLiteral("2"));
    Movimento(10, QStringLiteral("A"), QStringLiteral("2"));   // rectification stays N
    Movimento(11, QStringLiteral("A"), QStringLiteral("1"));   // inclusion becomes S
    Movimento(12, QStringLiteral("B"), QStringLiteral("1"));   // from the second return
    Movimento(13, QStringLiteral("R"), QStringLiteral("1"));   // only rejected / nowhere
    Movimento(14, QStringLiteral("a"), QStringLiteral("1"));   // other case
    Movimento(15, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("202402"));   // other competence untouched

    TRpxFazerApontamento ap{kPar};
    EXPECT_TRUE(ap.MarcarProcessados());
    EXPECT_EQ(ap.QtdAlterados(), 2);
    EXPECT_EQ(Rows(QStringLiteral("select MovimentoID, PROCESSADO from Movimento order by MovimentoID")),
              (QStringList{QStringLiteral("10|N"), QStringLiteral("11|S"), QStringLiteral("12|S"), QStringLiteral("13|N"),
                           QStringLiteral("14|N"), QStringLiteral("15|S")}));
}

TEST_F(RpxFazerApontamentoTest, ProgressEveryFiveHundred)
{
    Protocolo(QStringLiteral("P1"));
    for (int i = 0; i < 1234; ++i)
        Incluido(QStringLiteral("P1"), QStringLiteral("C%1").arg(i), QStringLiteral("1"));
    for (const bool vincular : {true, false}) {
        SCOPED_TRACE(vincular ? "VincularCCO" : "MarcarProcessados");
        TRpxFazerApontamento ap{kPar};
        TTextos obs;
        ap.AddObserver(&obs);
        if (vincular)
            ap.VincularCCO();
        else
            ap.MarcarProcessados();
        // the walk, then the writing of nothing
        EXPECT_EQ(obs.maximos, (QList<int>{1234, 0}));
        EXPECT_EQ(obs.textos, (QStringList{QStringLiteral("500 de 1.234"), QStringLiteral("1.000 de 1.234")}));
    }
}

// A large task notifies while it writes, not only while it walks, and a cancel there undoes it.
TEST_F(RpxFazerApontamentoTest, TheWritingIsNotifiedAndCanBeCancelled)
{
    Protocolo(QStringLiteral("P1"));
    for (int i = 0; i < 1234; ++i) {
        Incluido(QStringLiteral("P1"), QStringLiteral("C%1").arg(i), QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')));
        Beneficiario(i + 1, QStringLiteral("C%1").arg(i));
        Movimento(i + 1, QStringLiteral("C%1").arg(i + 1000), QStringLiteral("1"));   // 234 of them included
    }
    const QString ccos = QStringLiteral("select count(*) from Beneficiario where CCO is not null");
    const QString marcas = QStringLiteral("select count(*) from Movimento where PROCESSADO = 'N'");
    for (const bool vincular : {true, false}) {
        SCOPED_TRACE(vincular ? "VincularCCO" : "MarcarProcessados");
        const QStringList escrita = vincular ? QStringList{QStringLiteral("500 de 1.234"), QStringLiteral("1.000 de 1.234")}
                                             : QStringList{QStringLiteral("500 de 1.000"), QStringLiteral("1.000 de 1.000")};
        {
            // the start, two of the walk, the start of the writing, then its first 500
            TRpxFazerApontamento ap{kPar};
            TTextos obs(5);
            ap.AddObserver(&obs);
            EXPECT_FALSE(vincular ? ap.VincularCCO() : ap.MarcarProcessados());
            EXPECT_TRUE(ap.Cancelado());
            EXPECT_EQ(obs.textos.size(), 3);
            EXPECT_EQ(Scalar(vincular ? ccos : marcas).toInt(), 0);
        }
        TRpxFazerApontamento ap{kPar};
        TTextos obs;
        ap.AddObserver(&obs);
        EXPECT_TRUE(vincular ? ap.VincularCCO() : ap.MarcarProcessados());
        EXPECT_EQ(obs.textos, (QStringList{QStringLiteral("500 de 1.234"), QStringLiteral("1.000 de 1.234")} + escrita));
        EXPECT_EQ(Scalar(vincular ? ccos : marcas).toInt(), vincular ? 1234 : 1000);
    }
}

} // namespace
