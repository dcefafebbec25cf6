#include "ImportaErro.h"
#include "KV.Data.Unidac.h"
#include "KV.Windows.AlertList.h"
#include "ImportaTestDatabase.h"
#include "Movimento.Base.Entity.h"

namespace {

using ImportaErroTest = ImportaTestDatabase;

// The previous run shows until the new run's first rows commit; from then on the new run alone,
// and once the store's last write is over the tables hold the new run only.
TEST_F(ImportaErroTest, TheFirstWriteReplacesThePreviousRunAndWritesInGroups)
{
    Insert(QStringLiteral("Importa"), {{"IMPORTAID", 7}, {"LINHA", 1}});
    Insert(QStringLiteral("ImportaErro"), {{"IMPORTAERROID", 7}, {"IMPORTAID", 7}, {"ERROID", "0000"}});
    TImportaErro store;
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaAtual")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaCritica")).toInt(), 1);

    TMovimentoModel m;
    m.NOME = QString(80, QLatin1Char('N'));
    m.ID_BENEFICIARIO = QString(40, QLatin1Char('B'));
    m.ID_TIPO_MOVIMENTO = QStringLiteral("1");
    for (int linha = 1; linha <= 125; ++linha) {
        store.SalvarErro(linha, QStringLiteral("texto %1").arg(linha), m);
        store.SalvarErroLancamento(QString(150, QLatin1Char('x')), QStringLiteral("Erro"), 0, 0);
        store.SalvarErroLancamento(QStringLiteral("1234"), QStringLiteral("conteudo"), 0, 0, QStringLiteral("Aviso"));
        if (linha == 50) {
            EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaCritica")).toInt(), 100);
        }
    }
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaCritica")).toInt(), 200);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaAtual")).toInt(), 100);
    store.CommitUpdates();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), 125);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaCritica")).toInt(), 250);
    EXPECT_EQ(Scalar(QStringLiteral("select char_length(NOME) || '|' || char_length(ID_BENEFICIARIO) || '|' || LINHA from "
                                    "Importa where LINHA = 1"))
                  .toString(),
              QStringLiteral("60|30|1"));
    EXPECT_EQ(Scalar(QStringLiteral("select char_length(e.CONTEUDOCAMPO) || e.ERROID from ImportaCritica e join Importa i on "
                                    "i.IMPORTAID = e.IMPORTAID where i.LINHA = 1 and e.ORDEM = 0"))
                  .toString(),
              QStringLiteral("1000000"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaCritica e join Importa i on i.IMPORTAID = "
                                    "e.IMPORTAID where i.LINHA = 125")).toInt(), 2);
    // The ids went on from the rows emptied; the first critique of each line is in its row.
    EXPECT_EQ(Rows(QStringLiteral("select min(IMPORTAID), max(IMPORTAID), count(ERROID) from Importa")),
              QStringList{"8|132|125"});
    EXPECT_EQ(Rows(QStringLiteral("select min(IMPORTAERROID), count(*) from ImportaErro")), QStringList{"8|125"});
}

// A run that rejects nothing replaces the previous one all the same; a store that has not
// written yet leaves it showing whole, whatever stops the program then.
TEST_F(ImportaErroTest, ARunThatRejectsNothingShowsNothingAndOneNotYetWrittenShowsTheOld)
{
    Insert(QStringLiteral("Importa"), {{"IMPORTAID", 4}, {"LINHA", 1}, {"ERROID", "0000"}, {"TIPOALERTA", "Erro"}});
    {
        TImportaErro store;
        TMovimentoModel m;
        for (int linha = 1; linha <= 50; ++linha) {
            store.SalvarErro(linha, QStringLiteral("x"), m);
            store.SalvarErroLancamento(QStringLiteral("Erro"), QStringLiteral("Erro"), 0, 0);
        }
        EXPECT_EQ(Rows(QStringLiteral("select IMPORTAID, LINHA from ImportaAtual")), QStringList{"4|1"});
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaCritica")).toInt(), 1);
    }
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), 50);
    EXPECT_EQ(Scalar(QStringLiteral("select min(IMPORTAID) from ImportaAtual")).toInt(), 5);
    {
        TImportaErro store;
        store.CommitUpdates();
    }
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaCritica")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaErro")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("select PRIMEIROID from ImportaExecucao")).toInt(), 55);
}

// Ids go on up to the largest first id; past it a run starts again from 1.
TEST_F(ImportaErroTest, IdsStartAgainFromOneNearTheirLimit)
{
    const int limite = TImportaErro::kMaiorIdInicial;
    Insert(QStringLiteral("Importa"), {{"IMPORTAID", limite - 1}, {"LINHA", 1}});
    Insert(QStringLiteral("ImportaErro"),
           {{"IMPORTAERROID", limite}, {"IMPORTAID", limite - 1}, {"ERROID", "0000"}});
    {
        TImportaErro store;
        for (int linha = 1; linha <= 2; ++linha) {
            store.Guardar(TKVRegistroRejeitado{linha, QStringLiteral("x")}, TKVAlertList());
            store.SalvarErroLancamento(QStringLiteral("Primeira"), QStringLiteral("Erro"), 0, 0);
            store.SalvarErroLancamento(QStringLiteral("Segunda"), QStringLiteral("Aviso"), 0, 0);
        }
    }
    EXPECT_EQ(Rows(QStringLiteral("select IMPORTAID, LINHA, CONTEUDOCAMPO from Importa order by LINHA")),
              (QStringList{QStringLiteral("%1|1|Primeira").arg(limite), QStringLiteral("%1|2|Primeira").arg(limite + 1)}));
    EXPECT_EQ(Rows(QStringLiteral("select IMPORTAERROID, CONTEUDOCAMPO from ImportaErro order by IMPORTAERROID")),
              (QStringList{"1|Segunda", "2|Segunda"}));
}

// A row the engine refuses is stored on the store's own thread: its failure reaches the import at
// a later row or at the commit, and the rows before it are kept.
TEST_F(ImportaErroTest, ARowTheEngineRefusesFailsTheRunAndKeepsTheRowsBefore)
{
    Insert(QStringLiteral("Importa"), {{"IMPORTAID", 50}, {"LINHA", 9}});
    {
        TImportaErro store;
        TMovimentoModel m;
        store.SalvarErro(1, QStringLiteral("a"), m);
        store.SalvarErroLancamento(QStringLiteral("Primeira"), QStringLiteral("Erro"), 0, 0);
        EXPECT_THROW(
            {
                store.SalvarErro(2, QStringLiteral("b"), 50, m);   // the id of a row there
                store.SalvarErroLancamento(QStringLiteral("Repetida"), QStringLiteral("Erro"), 0, 0);
                store.CommitUpdates();
            },
            EKVDatabaseError);
    }
    EXPECT_EQ(Rows(QStringLiteral("select IMPORTAID, LINHA, CONTEUDOCAMPO from ImportaAtual")), QStringList{"51|1|Primeira"});
    EXPECT_EQ(Rows(QStringLiteral("select IMPORTAID, LINHA from Importa")), QStringList{"51|1"});
}

} // namespace
