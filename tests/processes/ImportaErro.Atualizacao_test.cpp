// The rejected-line store of an older database after the upgrade: the rows it held read as
// before, and the store keeps a short text in the row and a longer one in the BLOB.
#include "ImportaErro.Leitura.h"
#include "ImportaErroTestSupport.h"
#include "KV.DBUpdate.h"
#include "KV.TextFile.h"
#include "KV.Windows.AlertList.h"
#include "uDmDb.Steps.h"
#include "uDmDb.h"

namespace {

using ImportaErroAtualizacaoTest = ImportaErroLeituraDatabase;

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
    EXPECT_EQ(upgrade.StepsRun(), QStringList{QStringLiteral("1.7.0.6")});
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
