/*
 * Checks the reading side of the rejected-line store against the fixed content that
 * GravarRejeitados writes. The one test goes the way a reader does: the keyset query gives the
 * lines, a line's IMPORTAID then fetches its original text and its critiques, and the totals cover
 * both lines. Ids are taken from the rows read, since the store assigns them.
 */
#include "ImportaErro.Leitura.h"

#include "ImportaErroTestSupport.h"
#include "KV.Data.Field.h"
#include "KV.LeitorKeyset.h"

namespace {

using ImportaErroLeituraTest = ImportaErroLeituraDatabase;

TEST_F(ImportaErroLeituraTest, LinesByNumberWithTheirCritiquesAndTotals)
{
    GravarRejeitados();
    const TKVLinhas linhas =
        TKVLeitorKeyset(TImportaErroLeitura::ConsultaLinhas()).Ler(TKVLeitorKeyset::TSentido::Crescente, nullptr, false, 100);
    ASSERT_EQ(linhas.Count(), 2);
    const auto valor = [&linhas](int r, const char* campo) {
        return linhas.Valores.at(r).value(linhas.Estrutura.indexOf(QString::fromLatin1(campo))).toString();
    };
    EXPECT_EQ(valor(0, "LINHA"), QStringLiteral("3"));
    EXPECT_EQ(valor(0, "PROCEDIMENTO"), QStringLiteral("Inclusão"));
    EXPECT_EQ(valor(1, "LINHA"), QStringLiteral("7"));
    EXPECT_EQ(valor(1, "PROCEDIMENTO"), QStringLiteral("Cancelamento"));
    // The line's text is read for one line only.
    EXPECT_EQ(linhas.Estrutura.indexOf(QStringLiteral("CONTEUDOORIGINAL")), -1);
    const int id = valor(0, "IMPORTAID").toInt();
    EXPECT_EQ(TImportaErroLeitura::ConteudoOriginal(id), QStringLiteral("ANA;B1;31/02/1990;x"));
    EXPECT_EQ(TImportaErroLeitura::ConteudoOriginal(999), QString());

    TKVMemTable t;
    int erros = -1, avisos = -1;
    TImportaErroLeitura::CarregarCriticas(id, t, erros, avisos);
    ASSERT_EQ(t.RowCount(), 3);
    const int d = t.IndexOf(QStringLiteral("DescricaoErro"));
    EXPECT_EQ(t.Value(0, d).toString(), QStringLiteral("Linha com colunas a mais"));
    // A catalogued code is shown as the catalogue's text, with the field and its value on a second
    // line; for 9999, which the catalogue lacks, the value given with the error stands alone as
    // the description.
    EXPECT_EQ(t.Value(1, d).toString(), QStringLiteral("Data de nascimento é obrigatória\r\nData Nascimento: 31/02/1990"));
    EXPECT_EQ(t.Value(2, d).toString(), QStringLiteral("valor lido"));
    EXPECT_EQ(t.Value(2, t.IndexOf(QStringLiteral("ErroID"))).toString(), QStringLiteral("9999"));
    EXPECT_EQ(erros, 2);
    EXPECT_EQ(avisos, 1);
    // The same table and counters go in again: one row instead of four, and avisos back from 1 to
    // 0, show that a call replaces what the one before it left.
    TImportaErroLeitura::CarregarCriticas(valor(1, "IMPORTAID").toInt(), t, erros, avisos);
    EXPECT_EQ(t.RowCount(), 1);
    EXPECT_EQ(erros, 1);
    EXPECT_EQ(avisos, 0);

    const TImportaErroLeitura::TTotais totais = TImportaErroLeitura::Totais();
    EXPECT_EQ(totais.Linhas, 2);
    EXPECT_EQ(totais.Erros, 3);
    EXPECT_EQ(totais.Avisos, 1);
}

} // namespace
