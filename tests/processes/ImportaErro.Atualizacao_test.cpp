// The rejected-line store of an older database after the upgrade: the rows it held read as
// before, and the store keeps a short text in the row and a longer one in the BLOB.
#include "ImportaErro.Leitura.h"
#include "ImportaErroTestSupport.h"
#include "KV.DBUpdate.h"
#include "KV.Data.Field.h"
#include "KV.LeitorKeyset.h"
#include "KV.TextFile.h"
#include "KV.Windows.AlertList.h"
#include "uDmDb.Steps.h"
#include "uDmDb.h"

namespace {

using ImportaErroAtualizacaoTest = ImportaErroLeituraDatabase;

// All the rejected-line list shows of the store: each line by number with its text and its
// critiques in order, the counts of the line, and the totals.
QStringList Vista()
{
    QStringList v;
    const TKVLinhas linhas =
        TKVLeitorKeyset(TImportaErroLeitura::ConsultaLinhas()).Ler(TKVLeitorKeyset::TSentido::Crescente, nullptr, false, 100);
    for (int r = 0; r < linhas.Count(); ++r) {
        QStringList campos;
        for (const char* c : {"LINHA", "ID_TIPO_MOVIMENTO", "PROCEDIMENTO", "ID_BENEFICIARIO", "CCO", "NOME", "CPF"})
            campos << linhas.Valores.at(r).value(linhas.Estrutura.indexOf(QString::fromLatin1(c))).toString();
        const int id = linhas.Valores.at(r).value(linhas.Estrutura.indexOf(QStringLiteral("IMPORTAID"))).toInt();
        v << campos.join(QLatin1Char('|')) << TImportaErroLeitura::ConteudoOriginal(id);
        TKVMemTable t;
        int erros = -1, avisos = -1;
        TImportaErroLeitura::CarregarCriticas(id, t, erros, avisos);
        for (int i = 0; i < t.RowCount(); ++i) {
            v << t.Value(i, t.IndexOf(QStringLiteral("TipoAlerta"))).toString() + QLatin1Char('|')
                     + t.Value(i, t.IndexOf(QStringLiteral("ErroID"))).toString() + QLatin1Char('|')
                     + t.Value(i, t.IndexOf(QStringLiteral("DescricaoErro"))).toString();
        }
        v << QStringLiteral("erros %1 avisos %2").arg(erros).arg(avisos);
    }
    const TImportaErroLeitura::TTotais t = TImportaErroLeitura::Totais();
    v << QStringLiteral("linhas %1 erros %2 avisos %3").arg(t.Linhas).arg(t.Erros).arg(t.Avisos);
    return v;
}

// A store of the older shape (every critique in ImportaErro) upgraded, and the same lines
// written by the store of now (a line's first critique in its row): the list shows the same,
// and running the upgrade step again changes nothing.
TEST_F(ImportaErroAtualizacaoTest, AStoreOfEitherShapeReadsAlike)
{
    ASSERT_FALSE(AbrirVersao(QStringLiteral("1.7.0.6")).isEmpty());
    const auto linha = [this](int id, int numero, const char* texto, const char* nome, const char* tipo) {
        Insert(QStringLiteral("Importa"), {{"IMPORTAID", id}, {"LINHA", numero}, {"CONTEUDOLINHA", texto}, {"NOME", nome},
                                           {"ID_BENEFICIARIO", "B1"}, {"CCO", "000000000001"}, {"CPF", "12345678909"},
                                           {"ID_TIPO_MOVIMENTO", tipo}});
    };
    const auto critica = [this](int id, int linha, const char* erro, const QString& conteudo, const char* tipo) {
        Insert(QStringLiteral("ImportaErro"), {{"IMPORTAERROID", id}, {"IMPORTAID", linha}, {"ERROID", erro},
                                               {"CONTEUDOCAMPO", conteudo.isEmpty() ? QVariant() : QVariant(conteudo)},
                                               {"TIPOALERTA", tipo}});
    };
    // As GravarRejeitados writes them.
    linha(1, 3, "ANA;B1;31/02/1990;x", "ANA", "1");
    critica(1, 1, "0000", QStringLiteral("Linha com colunas a mais"), "Erro");
    critica(2, 1, "0201", QStringLiteral("31/02/1990"), "Aviso");
    critica(3, 1, "9999", QStringLiteral("valor lido"), "Erro");
    linha(2, 7, ";B2;01/01/2000", "BIA", "4");
    critica(4, 2, "0101", QString(), "Erro");

    Tdmdb upgrade;
    ASSERT_NO_THROW(upgrade.DatabaseUpdate());
    EXPECT_EQ(upgrade.StepsRun(), (QStringList{QStringLiteral("1.7.0.7"), QStringLiteral("1.7.0.8")}));
    EXPECT_TRUE(upgrade.UpdateLog().isEmpty()) << upgrade.UpdateLog().join('\n').toStdString();
    const QStringList antigo = Vista();
    ASSERT_EQ(antigo.size(), 11) << antigo.join('\n').toStdString();
    EXPECT_EQ(antigo.at(2), QStringLiteral("Erro|0000|Linha com colunas a mais"));
    EXPECT_EQ(antigo.last(), QStringLiteral("linhas 2 erros 3 avisos 1"));

    // The step again, on the store it already changed.
    Exec(QStringLiteral("update DBINFO set VERSION = '1.7.0.6'"));
    Tdmdb denovo;
    ASSERT_NO_THROW(denovo.DatabaseUpdate());
    EXPECT_EQ(denovo.StepsRun(), (QStringList{QStringLiteral("1.7.0.7"), QStringLiteral("1.7.0.8")}));
    EXPECT_TRUE(denovo.UpdateLog().isEmpty()) << denovo.UpdateLog().join('\n').toStdString();
    EXPECT_EQ(Vista(), antigo);

    GravarRejeitados();
    EXPECT_EQ(Rows(QStringLiteral("select LINHA, ERROID, TIPOALERTA from Importa order by LINHA")),
              (QStringList{"3|0000|Erro", "7|0101|Erro"}));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaErro")).toInt(), 2);
    EXPECT_EQ(Vista(), antigo);
}

TEST_F(ImportaErroAtualizacaoTest, AnOlderStoreGetsTheRowTextAndItsRowsStillRead)
{
    ASSERT_FALSE(AbrirVersao(QStringLiteral("1.7.0.5")).isEmpty());
    const QString colunaNova = QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = "
                                              "'IMPORTA' and rdb$field_name = 'CONTEUDOLINHA'");
    EXPECT_EQ(Scalar(colunaNova).toInt(), 0);
    const QString antigo = QStringLiteral("ANA;B1;31/02/1990;\u00e7");
    const QString longo = QString(3000, QLatin1Char('L'));
    Insert(QStringLiteral("Importa"), {{"IMPORTAID", 1}, {"LINHA", 3}, {"CONTEUDOORIGINAL", antigo.toUtf8()}});
    Insert(QStringLiteral("Importa"), {{"IMPORTAID", 2}, {"LINHA", 4}, {"CONTEUDOORIGINAL", longo.toUtf8()}});
    Insert(QStringLiteral("ImportaErro"), {{"IMPORTAERROID", 1}, {"IMPORTAID", 1}, {"ERROID", "0000"},
                                           {"CONTEUDOCAMPO", "Linha com colunas a mais"}, {"TIPOALERTA", "Erro"}});

    Tdmdb upgrade;
    ASSERT_NO_THROW(upgrade.DatabaseUpdate());
    EXPECT_EQ(upgrade.StepsRun(),
              (QStringList{QStringLiteral("1.7.0.6"), QStringLiteral("1.7.0.7"), QStringLiteral("1.7.0.8")}));
    EXPECT_TRUE(upgrade.UpdateLog().isEmpty()) << upgrade.UpdateLog().join('\n').toStdString();
    EXPECT_EQ(TKVDBUpdate().GetDBVersion(), DBUpgradeSteps().back().Version);
    EXPECT_EQ(Scalar(colunaNova).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("select f.rdb$character_length from rdb$relation_fields r join rdb$fields f on "
                                    "f.rdb$field_name = r.rdb$field_source where r.rdb$relation_name = 'IMPORTA' "
                                    "and r.rdb$field_name = 'CONTEUDOLINHA'"))
                  .toInt(),
              TImportaErro::kConteudoNaLinha);
    // The old rows keep their text in the BLOB and read as before, with their critiques.
    EXPECT_EQ(Rows(QStringLiteral("select LINHA, CONTEUDOLINHA from Importa order by LINHA")),
              (QStringList{"3|<null>", "4|<null>"}));
    EXPECT_EQ(TImportaErroLeitura::ConteudoOriginal(1), antigo);
    EXPECT_EQ(TImportaErroLeitura::ConteudoOriginal(2), longo);
    EXPECT_EQ(TImportaErroLeitura::Totais().Erros, 1);

    // Run again on the upgraded database: nothing left to do.
    Exec(QStringLiteral("update DBINFO set VERSION = '1.7.0.5'"));
    Tdmdb denovo;
    ASSERT_NO_THROW(denovo.DatabaseUpdate());
    EXPECT_TRUE(denovo.UpdateLog().isEmpty()) << denovo.UpdateLog().join('\n').toStdString();
    EXPECT_EQ(TImportaErroLeitura::ConteudoOriginal(1), antigo);
}

// The step that tells the runs apart: an older store shows every row it holds; run again, the step
// keeps the run the store shows.
TEST_F(ImportaErroAtualizacaoTest, TheRunMarkerStepRunTwiceKeepsTheRunShown)
{
    ASSERT_FALSE(AbrirVersao(QStringLiteral("1.7.0.7")).isEmpty());
    Insert(QStringLiteral("Importa"), {{"IMPORTAID", 1}, {"LINHA", 5}, {"NOME", "VELHA"}, {"ERROID", "0000"},
                                       {"CONTEUDOCAMPO", "Antiga"}, {"TIPOALERTA", "Erro"}});
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        Exec(QStringLiteral("update DBINFO set VERSION = '1.7.0.7'"));
        Tdmdb upgrade;
        ASSERT_NO_THROW(upgrade.DatabaseUpdate());
        EXPECT_EQ(upgrade.StepsRun(), QStringList{QStringLiteral("1.7.0.8")});
        EXPECT_TRUE(upgrade.UpdateLog().isEmpty()) << upgrade.UpdateLog().join('\n').toStdString();
        if (vez == 1) {
            EXPECT_EQ(Rows(QStringLiteral("select ID, PRIMEIROID from ImportaExecucao")), QStringList{"1|0"});
            const QStringList velha = Vista();
            ASSERT_FALSE(velha.isEmpty());
            EXPECT_TRUE(velha.contains(QStringLiteral("Erro|0000|Antiga"))) << velha.join('\n').toStdString();
            EXPECT_EQ(velha.last(), QStringLiteral("linhas 1 erros 1 avisos 0"));
            GravarRejeitados();
        }
        EXPECT_EQ(Rows(QStringLiteral("select ID, PRIMEIROID from ImportaExecucao")), QStringList{"1|2"});
        const QStringList vista = Vista();
        ASSERT_FALSE(vista.isEmpty());
        EXPECT_EQ(vista.last(), QStringLiteral("linhas 2 erros 3 avisos 1"));
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), 2);
    }
}

// Where the store keeps a line's text, by its length: up to the row's width in the row, longer
// in the BLOB; read back whole either way.
TEST_F(ImportaErroAtualizacaoTest, AShortTextGoesInTheRowALongerOneInTheBlob)
{
    const int largura = TImportaErro::kConteudoNaLinha;
    const struct
    {
        QString Texto;
        const char* Onde;
    } casos[] = {
        {QStringLiteral("ANA;B1;x"), "linha"},
        {QString(largura - 1, QChar(0x00e7)) + QLatin1Char('X'), "linha"},   // 2 bytes a character in UTF-8
        {QString(largura + 1, QLatin1Char('Y')), "blob"},
        {QString(TKVTextFile::MaxLineLength, QChar(0x00e3)), "blob"},
        {QString(), ""},
    };
    {
        TImportaErro store;
        int linha = 0;
        for (const auto& c : casos) {
            store.Guardar(TKVRegistroRejeitado{++linha, c.Texto}, TKVAlertList());
            store.SalvarErroLancamento(QStringLiteral("Linha rejeitada"), QStringLiteral("Erro"), 0, 0);
        }
    }
    const QStringList onde =
        Rows(QStringLiteral("select trim(iif(CONTEUDOLINHA is null, '', 'linha') || iif(CONTEUDOORIGINAL is null, '', 'blob')), "
                            "IMPORTAID from Importa order by LINHA"));
    ASSERT_EQ(onde.size(), int(std::size(casos)));
    for (int i = 0; i < onde.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(onde[i].section(QLatin1Char('|'), 0, 0), QLatin1String(casos[i].Onde));
        EXPECT_EQ(TImportaErroLeitura::ConteudoOriginal(onde[i].section(QLatin1Char('|'), 1).toInt()), casos[i].Texto);
    }
}

} // namespace
