#include "Frm.ErroBeneficiario.h"

#include "../CriticasTestSupport.h"
#include "KV.Data.h"
#include "KV.Impressao.h"
#include "KV.MemTableModel.h"
#include "KV.TabelaModel.h"
#include "KV.View.Router.h"
#include "KVScreenTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

namespace {

// What the beneficiary editor was opened with, and whether it corrects (its critiques go and
// TemErro becomes "N") or is cancelled.
struct TEdicao
{
    QVariantMap Propriedades;
    bool Corrigir = true;
};
TEdicao* gEdicao = nullptr;

class TEditorFalso : public QDialog
{
public:
    using QDialog::QDialog;
    int exec() override
    {
        for (const char* nome : {"Acao", "BeneficiarioID", "Origem"})
            gEdicao->Propriedades.insert(QString::fromLatin1(nome), property(nome));
        if (!gEdicao->Corrigir)
            return Rejected;
        const int id = property("BeneficiarioID").toInt();
        auto q = KVData::CreateQuery(QStringLiteral("delete from BeneficiarioErro where BeneficiarioID = :id"), false);
        q->SetParam(QStringLiteral("id"), id);
        q->ExecSQL();
        auto u = KVData::CreateQuery(QStringLiteral("update Beneficiario set TemErro = 'N' where BeneficiarioID = :id"), false);
        u->SetParam(QStringLiteral("id"), id);
        u->ExecSQL();
        return Accepted;
    }
};

class FrmErroBeneficiarioTest : public CriticasDatabaseTest
{
protected:
    void SetUp() override
    {
        CriticasDatabaseTest::SetUp();
        Beneficiario(1, "ZECA", "1", "S");
        Beneficiario(2, "ANA", "3", "S");
        Beneficiario(3, "BIA", "1", "N");
        Beneficiario(4, "CARLA", "1", "S", obANS);
        CriticaBeneficiario(1, 1, "0101", "", "Erro");
        CriticaBeneficiario(2, 1, "0201", "31/02/1990", "Aviso");
        CriticaBeneficiario(3, 1, "9999", "sem catálogo", "Aviso");
        CriticaBeneficiario(4, 2, "0102", "ANA", "Aviso");
        CriticaBeneficiario(5, 4, "0101", "", "Erro", obANS);
        gEdicao = &FEdicao;
    }
    void TearDown() override
    {
        gEdicao = nullptr;
        TKVClassRegistry::UnRegisterClass(TfrmErroBeneficiario::ClasseEditor());
        TKVImpressao::Remover(TfrmErroBeneficiario::Relatorio());
        kvtest::FlushDeletes();
        CriticasDatabaseTest::TearDown();
    }
    static QString descricao(const TfrmGenericErro& form, int linha)
    {
        const TKVMemTableModel* m = form.ModeloDescricao();
        return m->Valor(linha, QStringLiteral("DescricaoCampo")).toString();
    }
    TEdicao FEdicao;
};

} // namespace

TEST_F(FrmErroBeneficiarioTest, ListsTheRegistersBeneficiariesWithCritiques)
{
    struct TCaso
    {
        const char* Nome;
        QVariantMap Propriedades;
        QString Titulo;
        QStringList Nomes;
        bool Resumo;
    };
    const QList<TCaso> casos{
        {"operadora", {}, QStringLiteral("Resultado da Validação dos Beneficiários"), {"ANA", "ZECA"}, true},
        {"situação", {{"Situacao", "1"}}, QStringLiteral("Resultado da Validação dos Beneficiários"), {"ZECA"}, true},
        {"um só", {{"BeneficiarioID", 1}}, QStringLiteral("Resultado da Validação dos Beneficiários"), {"ZECA"}, false},
        {"conferência", {{"Origem", "ANS"}}, QStringLiteral("Validação Arquivo de Conferência"), {"CARLA"}, true},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        auto form = std::make_unique<TfrmErroBeneficiario>(nullptr);
        for (auto it = caso.Propriedades.cbegin(); it != caso.Propriedades.cend(); ++it)
            form->setProperty(it.key().toUtf8().constData(), it.value());
        form->show();
        EXPECT_EQ(form->windowTitle(), caso.Titulo);
        EXPECT_FALSE(form->Abas()->tabBar()->isVisible());
        EXPECT_EQ(form->grdLista()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código Beneficiário"));
        QStringList nomes;
        for (int r = 0; r < form->ModeloLista()->rowCount(); ++r)
            nomes << form->ModeloLista()->Valor(r, QStringLiteral("nome")).toString();
        EXPECT_EQ(nomes, caso.Nomes);
        EXPECT_EQ(form->lblTotal()->text(), QStringLiteral("Total : %1").arg(caso.Nomes.size()));
        EXPECT_EQ(form->actResumo()->isVisible(), caso.Resumo);
    }
}

TEST_F(FrmErroBeneficiarioTest, CritiquesOfTheFocusedBeneficiary)
{
    auto form = std::make_unique<TfrmErroBeneficiario>(nullptr);
    form->show();
    // ANA first: one warning.
    EXPECT_EQ(form->ModeloDescricao()->rowCount(), 1);
    EXPECT_EQ(form->lblQtdAviso()->text(), QStringLiteral("1"));
    form->grdLista()->setCurrentIndex(form->ModeloLista()->index(1, 0));
    ASSERT_EQ(form->ModeloDescricao()->rowCount(), 3);
    EXPECT_EQ(descricao(*form, 0), QStringLiteral("Nome de beneficiário é obrigatório\r\n"));
    EXPECT_EQ(descricao(*form, 1), QStringLiteral("Data de nascimento é obrigatória\r\n31/02/1990"));
    // A code the catalogue lacks is still listed, by its content.
    EXPECT_EQ(descricao(*form, 2), QStringLiteral("sem catálogo"));
    EXPECT_EQ(form->lblQtdErro()->text(), QStringLiteral("1"));
    EXPECT_EQ(form->lblQtdAviso()->text(), QStringLiteral("2"));
}

TEST_F(FrmErroBeneficiarioTest, CorrectionThroughTheEditorRemovesTheRow)
{
    kvtest::TMessageRecorder caixas;
    {
        // Without the editor the double click does nothing and the grid says why.
        auto form = std::make_unique<TfrmErroBeneficiario>(nullptr);
        form->show();
        EXPECT_EQ(form->grdLista()->toolTip(), TKVClassRegistry::MensagemIndisponivel());
        form->Corrigir();
        EXPECT_TRUE(FEdicao.Propriedades.isEmpty());
        EXPECT_EQ(form->Total(), 2);
    }
    TKVClassRegistry::RegisterClass(TfrmErroBeneficiario::ClasseEditor(), [](QWidget* owner) { return new TEditorFalso(owner); });
    auto form = std::make_unique<TfrmErroBeneficiario>(nullptr);
    form->show();
    EXPECT_TRUE(form->grdLista()->toolTip().isEmpty());
    form->grdLista()->setCurrentIndex(form->ModeloLista()->index(1, 0));

    FEdicao.Corrigir = false;
    form->Corrigir();
    EXPECT_EQ(FEdicao.Propriedades.value(QStringLiteral("BeneficiarioID")).toInt(), 1);
    EXPECT_EQ(FEdicao.Propriedades.value(QStringLiteral("Origem")).toInt(), int(obOPS));
    EXPECT_TRUE(caixas.requests.isEmpty());
    EXPECT_EQ(form->Total(), 2);

    FEdicao.Corrigir = true;
    form->Corrigir();
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests.at(0).caption, QStringLiteral("Beneficiário Corrigido"));
    EXPECT_EQ(caixas.requests.at(0).text, QStringLiteral("Beneficiário corrigido com sucesso\r\n\r\nCódigo Beneficiário: B1\r\n"
                                                         "Nome: ZECA\r\nCPF: 123.456.789-09"));
    ASSERT_EQ(form->ModeloLista()->rowCount(), 1);
    EXPECT_EQ(form->ModeloLista()->Valor(0, QStringLiteral("nome")).toString(), QStringLiteral("ANA"));
    EXPECT_EQ(form->lblTotal()->text(), QStringLiteral("Total : 1"));
}

TEST_F(FrmErroBeneficiarioTest, PrintsThroughTheInstalledReport)
{
    QList<TKVPedidoImpressao> pedidos;
    TKVImpressao::Registrar(TfrmErroBeneficiario::Relatorio(), [&pedidos](const TKVPedidoImpressao& p) { pedidos << p; });
    auto form = std::make_unique<TfrmErroBeneficiario>(nullptr);
    form->setProperty("Origem", 1);
    form->show();
    ASSERT_TRUE(form->actImprimir()->isEnabled());
    form->actImprimir()->trigger();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos.at(0).Parametros.value(QStringLiteral("NomeTabelaBeneficiario")).toString(),
              QStringLiteral("Beneficiario_ANS"));
}
