/*
 * Seeds movements and their critiques in two competences and checks how TErroMovimento lists,
 * describes and counts them. The same facts are read in two ways, through a query the object fills
 * and through statements run by a keyset reader, and both have to agree on rows and order. Some
 * loads also leave counters in the object, such as QtdErro or MovimentoComErro, which hold the
 * figures of the latest load and are read right after it.
 */
#include "ErroMovimento.h"

#include "KV.Data.Field.h"
#include "KV.Data.h"
#include "KV.LeitorKeyset.h"
#include "CriticasTestSupport.h"

namespace {

class ErroMovimentoTest : public CriticasDatabaseTest
{
protected:
    void SetUp() override
    {
        CriticasDatabaseTest::SetUp();
        // Movement 3 hangs on this second competence, so a read that forgets to filter by
        // competence shows it.
        Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", "202402"}});
        InsertMovimento(1, QStringLiteral("2"), {{"CCO", "000000000001"}, {"NOME", "ZECA"}, {"TEMERRO", "S"}});
        // Warnings only: the run leaves TemErro "N".
        InsertMovimento(2, QStringLiteral("1"), {{"NOME", "BIA"}, {"TEMERRO", "N"}});
        InsertMovimento(3, QStringLiteral("1"), {{"NOME", "OUTRA COMPETENCIA"}, {"TEMERRO", "S"}, {"ID_TRIMESTRE", "202402"}});
        // No critique row points at movement 4, so it must be absent from the lists. Movement 2
        // also has "N" but does have a critique and is listed: the rows decide, not the flag.
        InsertMovimento(4, QStringLiteral("1"), {{"NOME", "SEM CRITICA"}, {"TEMERRO", "N"}});
        InsertMovimento(5, QStringLiteral("1"), {{"NOME", "ANA"}, {"TEMERRO", "S"}});
        CriticaMovimento(1, 1, "0101", "", "Erro", "ZECA");
        // The quote in the content checks that the text comes back whole in the description.
        CriticaMovimento(2, 1, "0102", "ZE'CA", "Aviso", "ZECA");
        // Lower case and a trailing blank on purpose: QtdAviso still counts it as a warning, while
        // the codes list gives the text back as stored.
        CriticaMovimento(3, 1, "0201", "", "aviso ", "ZECA");
        CriticaMovimento(4, 2, "0102", "BIA", "Aviso", "BIA");
        CriticaMovimento(5, 3, "0101", "", "Erro", "OUTRA COMPETENCIA");
        CriticaMovimento(6, 5, "0101", "", "Erro", "ANA");
    }
    static QVariantList coluna(TKVQuery& q, const QString& nome)
    {
        QVariantList v;
        // Walks from the current row to the end, so the query is spent afterwards and must be
        // loaded again before another column is read.
        for (; !q.Eof(); q.Next())
            v << q.FieldByName(nome);
        return v;
    }
};

} // namespace

TEST_F(ErroMovimentoTest, ListsEveryMovementWithCritiquesOnceByKindAndName)
{
    TErroMovimento e{kPar};
    auto q = KVData::CreateQuery();
    e.CarregarMovimentoErro(*q);
    // These are ANA, BIA and ZECA. Movement 1 has three critiques and appears once.
    EXPECT_EQ(coluna(*q, QStringLiteral("MovimentoID")), (QVariantList{5, 2, 1}));
    e.CarregarMovimentoErro(*q, 2);
    EXPECT_EQ(coluna(*q, QStringLiteral("nome")), (QVariantList{"BIA"}));
    e.CarregarMovimentoErro(*q, 3);
    // Movement 3 has a critique, but in competence 202402, so asking for it by id still finds
    // nothing.
    EXPECT_TRUE(q->Eof());
}

TEST_F(ErroMovimentoTest, CritiquesOfOneMovementWithTheirCounters)
{
    TErroMovimento e{kPar};
    TKVMemTable t;
    e.CarregarErrosPorMovimento(1, t);
    ASSERT_EQ(t.RowCount(), 3);
    EXPECT_EQ(e.QtdErro, 1);
    EXPECT_EQ(e.QtdAviso, 2);
    const int erro = t.IndexOf(QStringLiteral("ErroID"));
    const int tipo = t.IndexOf(QStringLiteral("TipoAlerta"));
    const int desc = t.IndexOf(QStringLiteral("DescricaoCampo"));
    EXPECT_EQ(t.Value(1, erro).toString(), QStringLiteral("0102"));
    EXPECT_EQ(t.Value(1, tipo).toString(), QStringLiteral("Aviso"));
    // The description is the catalogue message, a line break, the field label and the content. Row
    // 0 has no content and keeps the label with nothing after it.
    EXPECT_EQ(t.Value(1, desc).toString(), QStringLiteral("Nome de beneficiário inválido\r\nNome: ZE'CA"));
    EXPECT_EQ(t.Value(0, desc).toString(), QStringLiteral("Nome de beneficiário é obrigatório\r\nNome: "));
    // A movement of another competence gives nothing.
    e.CarregarErrosPorMovimento(3, t);
    // The three rows are those of movement 1, still in the table: this load neither adds the
    // critique of movement 3 nor empties what was there.
    EXPECT_EQ(t.RowCount(), 3);
}

TEST_F(ErroMovimentoTest, AFreeTextCritiqueIsItsContentAlone)
{
    // The bytes C5 81 are the UTF-8 form of U+0141. Code 0000 gets no catalogue message and no
    // label in front of its content.
    CriticaMovimento(7, 2, "0000", "Nome: \"\xC5\x81\" (U+0141) não cabe no arquivo SIB, será gravado \"?\"", "Aviso", "BIA");
    TErroMovimento e{kPar};
    TKVMemTable t;
    e.CarregarErrosPorMovimento(2, t);
    ASSERT_EQ(t.RowCount(), 2);
    EXPECT_EQ(e.QtdAviso, 2);
    EXPECT_EQ(t.Value(1, t.IndexOf(QStringLiteral("DescricaoCampo"))).toString(),
              QStringLiteral("Nome: \"Ł\" (U+0141) não cabe no arquivo SIB, será gravado \"?\""));
}

TEST_F(ErroMovimentoTest, CodesAndTheMovementsOfACode)
{
    TErroMovimento e{kPar};
    auto q = KVData::CreateQuery();
    e.CarregarTodosErros(*q);
    QStringList codigos;
    for (; !q->Eof(); q->Next())
        codigos << q->FieldAsString(QStringLiteral("erroID")) + QLatin1Char('/') + q->FieldAsString(QStringLiteral("tipoAlerta"));
    // Code 0101 is on movements 1 and 5 but is listed once, because the list has one entry per
    // code and alert type.
    EXPECT_EQ(codigos, (QStringList{"0101/Erro", "0102/Aviso", "0201/aviso "}));
    // The rows copied out for the codes list are the same, in the same order.
    const TKVLinhas linhas = e.LerTodosErros();
    const int erroID = linhas.Estrutura.indexOf(QStringLiteral("ERROID"));
    const int tipoAlerta = linhas.Estrutura.indexOf(QStringLiteral("TIPOALERTA"));
    const int msgErro = linhas.Estrutura.indexOf(QStringLiteral("MSGERRO"));
    // The lookup gives -1 for a missing column, and the message is read through this index further
    // down, so the test stops here.
    ASSERT_GE(msgErro, 0);
    QStringList copiados;
    for (const auto& l : linhas.Valores)
        copiados << l.value(erroID).toString() + QLatin1Char('/') + l.value(tipoAlerta).toString();
    EXPECT_EQ(copiados, codigos);
    // Given another pair, the reads keep to it whatever the selection.
    EXPECT_EQ(TErroMovimento(TParTrabalho{QStringLiteral("300001"), kTrimestre}).LerTodosErros().Count(), 0);
    EXPECT_EQ(TErroMovimento(TParTrabalho{kOperadora, kTrimestre}).LerTodosErros().Count(), linhas.Count());
    EXPECT_EQ(linhas.Valores.front().value(msgErro).toString(), QStringLiteral("Nome de beneficiário é obrigatório"));

    e.CarregarMovimentoComErro(*q, QStringLiteral("0102"));
    EXPECT_EQ(e.MovimentoComErro, 2);
    EXPECT_EQ(coluna(*q, QStringLiteral("nome")), (QVariantList{"BIA", "ZECA"}));
    e.CarregarMovimentoComErro(*q, QStringLiteral("0101"));
    // Movements 1 and 5; the 0101 of movement 3 belongs to the other competence and is not
    // counted.
    EXPECT_EQ(e.MovimentoComErro, 2);

    int avisos = -1, erros = -1;
    e.GetQtdErroEAvisoErroMovimento(avisos, erros);
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(erros, 1);
}

namespace {
// The whole list as the keyset reader gives it, one field per row.
QVariantList lerLista(const TKVConsulta& consulta, const QString& campo)
{
    // The limit of 1000 is far above the seeded rows, so one read brings them all.
    const TKVLinhas linhas = TKVLeitorKeyset(consulta).Ler(TKVLeitorKeyset::TSentido::Crescente, nullptr, false, 1000);
    const int i = linhas.Estrutura.indexOf(campo);
    QVariantList v;
    for (const auto& l : linhas.Valores)
        v << l.value(i);
    return v;
}
} // namespace

TEST_F(ErroMovimentoTest, ListStatementsReadByKeys)
{
    EXPECT_EQ(lerLista(TErroMovimento(kPar).ConsultaMovimentoErro(), QStringLiteral("MOVIMENTOID")), (QVariantList{5, 2, 1}));
    // The statement itself turns the movement type into text: type 1 reads "Inclusão" and type 2
    // "Retificação".
    EXPECT_EQ(lerLista(TErroMovimento(kPar).ConsultaMovimentoErro(), QStringLiteral("PROCEDIMENTO")),
              (QVariantList{"Inclusão", "Inclusão", "Retificação"}));
    EXPECT_EQ(lerLista(TErroMovimento(kPar).ConsultaMovimentoErro(2), QStringLiteral("NOME")), (QVariantList{"BIA"}));
    EXPECT_TRUE(lerLista(TErroMovimento(kPar).ConsultaMovimentoErro(3), QStringLiteral("NOME")).isEmpty());
    // Counts movements, not critiques: five critiques in this competence belong to three
    // movements.
    EXPECT_EQ(TKVLeitorKeyset(TErroMovimento(kPar).ConsultaMovimentoErro()).Contar(), 3);
    // By code: one row per critique of the code in the working competence.
    EXPECT_EQ(lerLista(TErroMovimento(kPar).ConsultaMovimentoComErro(QStringLiteral("0102")), QStringLiteral("NOME")),
              (QVariantList{"BIA", "ZECA"}));
    EXPECT_EQ(TKVLeitorKeyset(TErroMovimento(kPar).ConsultaMovimentoComErro(QStringLiteral("0101"))).Contar(), 2);
}

TEST_F(ErroMovimentoTest, CritiqueWithAnUnknownCodeIsShownByItsContent)
{
    // Nothing in the catalogue matches 9999. The critique must still be loaded and its code still
    // listed, so a read that drops codes without a catalogue entry fails here.
    CriticaMovimento(7, 5, "9999", "valor lido", "Aviso", "ANA");
    TErroMovimento e{kPar};
    TKVMemTable t;
    e.CarregarErrosPorMovimento(5, t);
    ASSERT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.Value(1, t.IndexOf(QStringLiteral("DescricaoCampo"))).toString(), QStringLiteral("valor lido"));
    EXPECT_EQ(e.QtdAviso, 1);
    auto q = KVData::CreateQuery();
    e.CarregarTodosErros(*q);
    QStringList codigos;
    for (; !q->Eof(); q->Next())
        codigos << q->FieldAsString(QStringLiteral("erroID"));
    EXPECT_TRUE(codigos.contains(QStringLiteral("9999")));
}
