#include "Frm.ImportaErro.h"

#include "../../sib/RptTestSupport.h"
#include "../ImportaErroTestSupport.h"
#include "KV.Impressao.h"
#include "KV.MemTableModel.h"
#include "KV.TabelaModel.h"
#include "KVScreenTestSupport.h"
#include "Rpt.Erro.Impressao.h"
#include "Rpt.Imprimir.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <functional>

namespace {

class FrmImportaErroTest : public ImportaErroLeituraDatabase
{
protected:
    void TearDown() override
    {
        TKVImpressao::Remover(TfrmImportaErro::Relatorio());
        for (const QString& nome : TRptErroImpressao::Relatorios())
            TKVImpressao::Remover(nome);
        TRptImpressao::SetHandler({});
        kvtest::FlushDeletes();
        ImportaErroLeituraDatabase::TearDown();
    }
    static QStringList titulos(const QTableView* grade)
    {
        QStringList t;
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            if (!grade->isColumnHidden(c))
                t << grade->model()->headerData(c, Qt::Horizontal).toString();
        return t;
    }
};

} // namespace

TEST_F(FrmImportaErroTest, RejectedLinesWithTheTextAndCritiquesOfTheFocusedOne)
{
    GravarRejeitados();
    TfrmImportaErro form(kPar, etMovimento, tiCSV);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Erros de Importação - Movimento"));
    EXPECT_EQ(titulos(form.grdLinhas()),
              (QStringList{"Linha", "Procedimento", "Código Beneficiário", "CCO", "Nome ", "CPF"}));
    ASSERT_EQ(form.ModeloLinhas()->rowCount(), 2);
    EXPECT_EQ(form.ModeloLinhas()->data(form.ModeloLinhas()->index(0, 5)).toString(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(form.lblTotalLinhas()->text(), QStringLiteral("2"));
    EXPECT_EQ(form.lblTotalErros()->text(), QStringLiteral("3"));
    EXPECT_EQ(form.lblTotalAvisos()->text(), QStringLiteral("1"));

    EXPECT_TRUE(form.pnConteudo()->isVisible());
    EXPECT_EQ(form.mmConteudo()->toPlainText(), QStringLiteral("ANA;B1;31/02/1990;x"));
    const TKVMemTableModel* c = form.ModeloCriticas();
    ASSERT_EQ(c->rowCount(), 3);
    EXPECT_EQ(c->Valor(0, QStringLiteral("DescricaoErro")).toString(), QStringLiteral("Linha com colunas a mais"));
    EXPECT_EQ(c->data(c->index(1, 1)).toString(), QStringLiteral("02.01"));
    EXPECT_EQ(c->Valor(2, QStringLiteral("DescricaoErro")).toString(), QStringLiteral("valor lido"));
    EXPECT_EQ(form.lblErros()->text(), QStringLiteral("2"));
    EXPECT_EQ(form.lblAvisos()->text(), QStringLiteral("1"));

    form.grdLinhas()->setCurrentIndex(form.ModeloLinhas()->index(1, 0));
    EXPECT_EQ(form.mmConteudo()->toPlainText(), QStringLiteral(";B2;01/01/2000"));
    EXPECT_EQ(c->rowCount(), 1);
    EXPECT_EQ(form.lblErros()->text(), QStringLiteral("1"));
    EXPECT_EQ(form.lblAvisos()->text(), QStringLiteral("0"));
}

TEST_F(FrmImportaErroTest, ColumnsFollowTheKindOfImport)
{
    GravarRejeitados();
    struct TCaso
    {
        const char* Nome;
        TEntidade Entidade;
        TTipoImportacao Tipo;
        QString Titulo;
        QStringList Colunas;
        bool Conteudo;
    };
    const QList<TCaso> casos{
        {"movimentos SBX", etMovimento, tiXML, QStringLiteral("Erros de Importação - Movimento"),
         {"Procedimento", "Código Beneficiário", "CCO", "Nome ", "CPF"}, false},
        {"beneficiários CSV", etBeneficiario, tiCSV, QStringLiteral("Erros de Importação - Beneficiários"),
         {"Linha", "Código Beneficiário", "CCO", "Nome ", "CPF"}, true},
        // A plan's line names no beneficiary.
        {"planos CSV", etPlano, tiCSV, QStringLiteral("Erros de Importação - Planos"), {"Linha"}, true},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        TfrmImportaErro form(kPar, caso.Entidade, caso.Tipo);
        form.show();
        EXPECT_EQ(form.windowTitle(), caso.Titulo);
        EXPECT_EQ(titulos(form.grdLinhas()), caso.Colunas);
        EXPECT_EQ(form.pnConteudo()->isVisible(), caso.Conteudo);
        EXPECT_EQ(form.ModeloCriticas()->rowCount(), 3);
    }
}

TEST_F(FrmImportaErroTest, PrintSaysSoWhenThereIsNothing)
{
    kvtest::TMessageRecorder caixas;
    QList<TKVPedidoImpressao> pedidos;
    {
        TfrmImportaErro form(kPar, etMovimento, tiCSV);
        form.show();
        // Without its report the command waits for it.
        EXPECT_FALSE(form.actImprimir()->isEnabled());
    }
    TKVImpressao::Registrar(TfrmImportaErro::Relatorio(), [&pedidos](const TKVPedidoImpressao& p) { pedidos << p; });
    {
        TfrmImportaErro form(kPar, etMovimento, tiCSV);
        form.show();
        EXPECT_EQ(form.ModeloLinhas()->rowCount(), 0);
        EXPECT_EQ(form.ModeloCriticas()->rowCount(), 0);
        ASSERT_TRUE(form.actImprimir()->isEnabled());
        form.actImprimir()->trigger();
        ASSERT_EQ(caixas.requests.size(), 1);
        EXPECT_EQ(caixas.requests.at(0).text, QStringLiteral("Não existem informações a serem impressas"));
        EXPECT_EQ(caixas.requests.at(0).caption, QStringLiteral("Atenção"));
        EXPECT_TRUE(pedidos.isEmpty());
    }
    GravarRejeitados();
    TfrmImportaErro form(kPar, etBeneficiario, tiXML);
    form.show();
    form.actImprimir()->trigger();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos.at(0).Parametros.value(QStringLiteral("Entidade")).toInt(), int(etBeneficiario));
    EXPECT_EQ(pedidos.at(0).Parametros.value(QStringLiteral("TipoImportacao")).toInt(), int(tiXML));
    EXPECT_EQ(caixas.requests.size(), 1);
}

TEST_F(FrmImportaErroTest, PrintsTheRejectedLinesReportOfItsKindOfImport)
{
    GravarRejeitados();
    kvrpt::SetOperadora(QStringLiteral("Operadora"), QStringLiteral("12345678000190"));
    QList<QStringList> impressos;
    TRptImpressao::SetHandler([&impressos](TKVReportDefinition& def, const QString& nomeArquivo, bool comConta) {
        EXPECT_EQ(nomeArquivo, QStringLiteral("Relatório de erros de Importação"));
        EXPECT_TRUE(comConta);
        impressos << kvrpt::Preparar(def).Linhas();
    });
    TRptErroImpressao::Registrar();
    struct TCaso
    {
        const char* Nome;
        TEntidade Entidade;
        TTipoImportacao Tipo;
        QString Titulo;
        bool Movimento;
        bool Beneficiario = true;   // the line's name and codes are printed
    };
    const QList<TCaso> casos{
        {"movimentos CSV", etMovimento, tiCSV, QStringLiteral("Erros de Importação - Movimento"), true},
        {"movimentos SBX", etMovimento, tiXML, QStringLiteral("Erros de Importação - Movimento"), true},
        {"beneficiários", etBeneficiario, tiCSV, QStringLiteral("Erros de Importação - Beneficiários"), false},
        {"planos", etPlano, tiCSV, QStringLiteral("Erros de Importação - Planos"), false, false},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        impressos.clear();
        TfrmImportaErro form(kPar, caso.Entidade, caso.Tipo);
        form.show();
        ASSERT_TRUE(form.actImprimir()->isEnabled());
        form.actImprimir()->trigger();
        ASSERT_EQ(impressos.size(), 1);
        const QStringList& linhas = impressos.at(0);
        EXPECT_TRUE(linhas.contains(caso.Titulo));
        EXPECT_EQ(linhas.contains(QStringLiteral("Nome: | ANA | Linha: | 3")), caso.Beneficiario);
        EXPECT_EQ(linhas.contains(QStringLiteral("Linha: | 3")), !caso.Beneficiario);
        EXPECT_TRUE(linhas.contains(QStringLiteral("02.01 | Data de nascimento é obrigatória")));
        EXPECT_EQ(linhas.contains(QStringLiteral("Movimento: | Inclusão")), caso.Movimento);
    }
}

// The list and its report show one run: the latest whose rows committed, whatever a kill left of
// the runs before (their rows still there or not), and the next run then shows alone.
TEST_F(FrmImportaErroTest, ShowsTheLatestRunOnlyWhateverAKillLeft)
{
    kvrpt::SetOperadora(QStringLiteral("Operadora"), QStringLiteral("12345678000190"));
    QStringList impresso;
    TRptImpressao::SetHandler([&impresso](TKVReportDefinition& def, const QString&, bool) {
        impresso = kvrpt::Preparar(def).Linhas();
    });
    TRptErroImpressao::Registrar();
    const auto rodar = [](int linha, const char* nome) {
        TImportaErro store;
        TMovimentoModel m;
        m.NOME = QString::fromLatin1(nome);
        m.ID_TIPO_MOVIMENTO = QStringLiteral("1");
        store.SalvarErro(linha, QStringLiteral("x"), m);
        store.SalvarErroLancamento(QStringLiteral("0101"), QString(), 0, 0, QStringLiteral("Erro"));
        store.CommitUpdates();
    };
    // What the list and its report show: the names of the lines printed, and the totals.
    const auto mostrado = [&impresso] {
        TfrmImportaErro form(kPar, etMovimento, tiCSV);
        form.show();
        impresso.clear();
        form.actImprimir()->trigger();
        QStringList nomes;
        for (const QString& l : impresso)
            if (l.startsWith(QLatin1String("Nome: | ")))
                nomes << l.section(QStringLiteral(" | "), 1, 1);
        return QStringLiteral("%1 linhas %2 erros %3: ")
                   .arg(form.ModeloLinhas()->rowCount())
                   .arg(form.lblTotalLinhas()->text(), form.lblTotalErros()->text())
               + nomes.join(QLatin1Char(','));
    };
    const struct
    {
        const char* Nome;
        std::function<void()> Estado;
        QString Mostra;
    } casos[] = {
        {"a run after another", [&] { rodar(9, "ZECA"); }, QStringLiteral("1 linhas 1 erros 1: ZECA")},
        {"killed after the new run's first rows, the older still there",
         [this] {
             // As the new run's first commit leaves it: its row, and the marker moved to it.
             const int id = Scalar(QStringLiteral("select PROXIMOID from ImportaExecucao")).toInt();
             Insert(QStringLiteral("Importa"), {{"IMPORTAID", id}, {"LINHA", 9}, {"NOME", "ZECA"}, {"ERROID", "0101"},
                                                {"TIPOALERTA", "Erro"}});
             Exec(QStringLiteral("update ImportaExecucao set PRIMEIROID = ?, PROXIMOID = ?"), {id, id + 1});
             ASSERT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), 3);
         },
         QStringLiteral("1 linhas 1 erros 1: ZECA")},
        {"killed before the new run's first rows", [] {}, QStringLiteral("2 linhas 2 erros 3: ANA,BIA")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        Exec(QStringLiteral("delete from ImportaErro"));
        Exec(QStringLiteral("delete from Importa"));
        Exec(QStringLiteral("update ImportaExecucao set PRIMEIROID = 0"));
        GravarRejeitados();
        caso.Estado();
        EXPECT_EQ(mostrado(), caso.Mostra);
        rodar(11, "LIA");
        EXPECT_EQ(mostrado(), QStringLiteral("1 linhas 1 erros 1: LIA"));
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), 1);
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaErro")).toInt(), 0);
    }
}
