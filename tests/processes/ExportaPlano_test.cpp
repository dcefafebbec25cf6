#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "ExportaPlano.h"
#include "KV.Dominio.Mensagem.h"
#include "KV.Entity.Pattern.h"
#include "ObservadorTeste.h"
#include "Plano.Entity.h"
#include "RetornoTestDatabase.h"

namespace {

class ExportaPlanoTest : public RetornoDatabaseTest
{
protected:
    void Plano(const QString& operadora, const QString& tipo, const QString& id, const QVariant& contratacao)
    {
        Exec(QStringLiteral("insert into Plano (ID_OPERADORA, TIPO_PLANO, ID_PLANO, ID_TIPO_CONTRATACAO) values (?, ?, ?, ?)"),
             {operadora, tipo, id, contratacao});
    }
    QByteArray Ler(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

TEST_F(ExportaPlanoTest, WritesTheOperatorsPlansInTheImportLayout)
{
    Plano(QStringLiteral("005711"), QStringLiteral("2"), QStringLiteral("PLANO;ÚNICO"), 3);
    Plano(QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("123456789"), 1);
    Plano(QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("SCPA-7"), QVariant());
    Plano(QStringLiteral("999999"), QStringLiteral("1"), QStringLiteral("OUTRA"), 1);
    const QString file = QDir(dir.path()).filePath(QStringLiteral("planos.csv"));
    TExportaPlano exp;
    ASSERT_TRUE(exp.Executar(file));
    EXPECT_EQ(exp.SubjectInfo().Max, 3);
    EXPECT_EQ(exp.SubjectInfo().Position, 3);
    EXPECT_EQ(Ler(file), QByteArray("1;123456789;1\r\n1;SCPA-7;\r\n2;PLANO\xDANICO;3\r\n"));
}

TEST_F(ExportaPlanoTest, ExportedLinesReimportUnchanged)
{
    Plano(QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("123456789"), 1);
    Plano(QStringLiteral("005711"), QStringLiteral("3"), QStringLiteral("AÇÃO-2"), 2);
    const QString file = QDir(dir.path()).filePath(QStringLiteral("planos.csv"));
    TExportaPlano exp;
    ASSERT_TRUE(exp.Executar(file));

    QStringList lidos;
    const QStringList linhas = QString::fromLatin1(Ler(file)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& linha : linhas) {
        TPlanoModel model;
        KVEntityGenerico<TPlanoModel>::AtribuirPorLayout(model, TPlanoBLL::GetLayoutImportacao(), linha.split(QLatin1Char(';')));
        lidos << model.TIPO_PLANO + QLatin1Char('|') + model.ID_PLANO + QLatin1Char('|') + QString::number(model.ID_TIPO_CONTRATACAO);
    }
    EXPECT_EQ(lidos, Rows(QStringLiteral("select TIPO_PLANO, ID_PLANO, ID_TIPO_CONTRATACAO from Plano where ID_OPERADORA = '005711' "
                                         "order by TIPO_PLANO, ID_PLANO")));
}

// The message is the run's data: no box is opened.
TEST_F(ExportaPlanoTest, FileThatCannotBeCreated)
{
    QStringList avisos;
    KVDominioMensagem::SetHandler([&](const QString& text, const QString& caption) { avisos << caption + QLatin1Char('|') + text; });
    TExportaPlano exp;
    const bool ok = exp.Executar(QDir(dir.path()).filePath(QStringLiteral("nao/existe/planos.csv")));
    KVDominioMensagem::SetHandler(nullptr);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(avisos.isEmpty());
    EXPECT_TRUE(exp.MensagemErro().startsWith(QStringLiteral("Ocorreu um erro durante o processo de abertura do arquivo.\r\n\r\n"
                                                             "Classe = EKVFileError\r\nMensagem = ")));
    EXPECT_TRUE(exp.MensagemErro().endsWith(QStringLiteral("\r\n\r\nVerifique se o arquivo já não está aberto.")));
}

TEST_F(ExportaPlanoTest, CancelLeavesAnExistingFileAsItWas)
{
    for (int i = 0; i < 12; ++i)
        Plano(QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("P%1").arg(i), 1);
    const QString file = QDir(dir.path()).filePath(QStringLiteral("planos.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo\r\n");
    }
    TCancelaSempre cancela;
    TExportaPlano exp;
    exp.AddObserver(&cancela);
    EXPECT_FALSE(exp.Executar(file));
    EXPECT_TRUE(exp.Cancelado());
    EXPECT_EQ(exp.SubjectInfo().Position, 5);
    EXPECT_EQ(Ler(file), QByteArray("antigo\r\n"));
}

} // namespace
