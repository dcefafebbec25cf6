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

// The rows go in groups of consecutive lines to several writers: whatever the number of lines
// (a part of a group, groups for every writer and more) and of critiques a line has, every line
// and every critique is stored once, as it was given, with its own line; over-long texts, a NUL
// and quotes among them.
TEST_F(ImportaErroTest, EveryLineAndCritiqueIsStoredOnceWhateverTheGroups)
{
    const int grupo = TImportaErro::kLote;
    const int escritores = TImportaErro::kEscritores;
    const auto texto = [](int linha) {
        switch (linha % 4) {
        case 0: return QStringLiteral("%1;").arg(linha) + QString(1500, QLatin1Char('L'));   // in CONTEUDOORIGINAL
        case 1: return QStringLiteral("%1;a").arg(linha) + QChar(0) + QStringLiteral("b");
        case 2: return QStringLiteral("%1;\"aberta;\"\"").arg(linha);
        default: return QStringLiteral("%1;José;ç").arg(linha);
        }
    };
    for (const int linhas : {1, grupo - 1, grupo, grupo + 1, grupo * escritores, grupo * escritores * 2 + 3}) {
        SCOPED_TRACE(linhas);
        QStringList textos;
        QStringList criticas;
        {
            TImportaErro store;
            for (int linha = 1; linha <= linhas; ++linha) {
                textos << QStringLiteral("%1|%2").arg(linha).arg(texto(linha));
                store.Guardar(TKVRegistroRejeitado{linha, texto(linha)}, TKVAlertList());
                // None, one (in the line's row) or three (two more in ImportaErro).
                const int quantas = linha % 3 == 0 ? 0 : linha % 3 == 1 ? 1 : 3;
                for (int c = 1; c <= quantas; ++c) {
                    const QString critica = QStringLiteral("L%1C%2").arg(linha).arg(c);
                    criticas << QStringLiteral("%1|%2").arg(linha).arg(critica);
                    store.SalvarErroLancamento(critica, QStringLiteral("Erro"), 0, 0);
                }
            }
            store.CommitUpdates();
        }
        QStringList lidos;
        for (const QString& r : Rows(QStringLiteral("select LINHA, IMPORTAID, coalesce(CONTEUDOLINHA, CONTEUDOORIGINAL) "
                                                    "from ImportaAtual order by LINHA")))
            lidos << r.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|') + r.section(QLatin1Char('|'), 2);
        EXPECT_EQ(lidos, textos);
        EXPECT_EQ(Rows(QStringLiteral("select i.LINHA, e.CONTEUDOCAMPO from ImportaCritica e join ImportaAtual i on "
                                      "i.IMPORTAID = e.IMPORTAID order by i.LINHA, e.ORDEM")),
                  criticas);
        // One id a line, in the order of the lines.
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaAtual i join ImportaExecucao x on "
                                        "i.IMPORTAID = x.PRIMEIROID + i.LINHA - 1")).toInt(),
                  linhas);
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), linhas);
    }
}

// A row refused on a writer other than the first fails the run at the commit; the groups before
// it, on the other writers, are kept and shown.
TEST_F(ImportaErroTest, ARowRefusedInALaterGroupKeepsTheGroupsBefore)
{
    const int grupo = TImportaErro::kLote;
    Insert(QStringLiteral("Importa"), {{"IMPORTAID", 50}, {"LINHA", 9}});
    {
        TImportaErro store;
        TMovimentoModel m;
        for (int linha = 1; linha <= grupo; ++linha) {
            store.SalvarErro(linha, QStringLiteral("a"), m);
            store.SalvarErroLancamento(QStringLiteral("Primeira"), QStringLiteral("Erro"), 0, 0);
        }
        EXPECT_THROW(
            {
                store.SalvarErro(grupo + 1, QStringLiteral("b"), 50, m);   // the id of a row there
                store.SalvarErroLancamento(QStringLiteral("Repetida"), QStringLiteral("Erro"), 0, 0);
                store.CommitUpdates();
            },
            EKVDatabaseError);
    }
    EXPECT_EQ(Rows(QStringLiteral("select count(*), min(LINHA), max(LINHA), min(IMPORTAID), max(IMPORTAID) from "
                                  "ImportaAtual where CONTEUDOCAMPO = 'Primeira'")),
              QStringList{QStringLiteral("%1|1|%1|51|%2").arg(grupo).arg(50 + grupo)});
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), grupo);
}

} // namespace
