#include "ImportaErro.h"
#include "ImportaTestDatabase.h"
#include "Movimento.Base.Entity.h"

namespace {

using ImportaErroTest = ImportaTestDatabase;

TEST_F(ImportaErroTest, CreatingEmptiesTheStoreAndWritesInGroups)
{
    Insert(QStringLiteral("Importa"), {{"IMPORTAID", 7}, {"LINHA", 1}});
    Insert(QStringLiteral("ImportaErro"), {{"IMPORTAERROID", 7}, {"IMPORTAID", 7}, {"ERROID", "0000"}});
    TImportaErro store;
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaErro")).toInt(), 0);

    TMovimentoModel m;
    m.NOME = QString(80, QLatin1Char('N'));
    m.ID_BENEFICIARIO = QString(40, QLatin1Char('B'));
    m.ID_TIPO_MOVIMENTO = QStringLiteral("1");
    for (int linha = 1; linha <= 125; ++linha) {
        store.SalvarErro(linha, QStringLiteral("texto %1").arg(linha), m);
        store.SalvarErroLancamento(QString(150, QLatin1Char('x')), QStringLiteral("Erro"), 0, 0);
        store.SalvarErroLancamento(QStringLiteral("1234"), QStringLiteral("conteudo"), 0, 0, QStringLiteral("Aviso"));
        if (linha == 50) {
            EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaErro")).toInt(), 100);
        }
    }
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaErro")).toInt(), 200);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), 100);
    store.CommitUpdates();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaErro")).toInt(), 250);
    EXPECT_EQ(Scalar(QStringLiteral("select char_length(NOME) || '|' || char_length(ID_BENEFICIARIO) || '|' || LINHA from "
                                    "Importa where IMPORTAID = 1"))
                  .toString(),
              QStringLiteral("60|30|1"));
    EXPECT_EQ(Scalar(QStringLiteral("select char_length(CONTEUDOCAMPO) || ERROID from ImportaErro where IMPORTAERROID = 1"))
                  .toString(),
              QStringLiteral("1000000"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaErro where IMPORTAID = 125")).toInt(), 2);
}

} // namespace
