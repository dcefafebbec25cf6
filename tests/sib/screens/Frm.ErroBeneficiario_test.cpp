/*
 * Tests the screen that lists beneficiaries with validation critiques and, for the focused one,
 * shows the critiques themselves. The fixture seeds rows under both obOPS and obANS, so a request
 * always has rows it must leave out. Moving the focus in the list refills the description model
 * and the error and warning counters. Correction and printing go through an editor and a report
 * handler held in global registries: a test installs its own before opening the form, and TearDown
 * takes them out again.
 */
#include "Frm.ErroBeneficiario.h"

#include "../CriticasTestSupport.h"
#include "KV.Data.h"
#include "KV.Impressao.h"
#include "KV.MemTableModel.h"
#include "KV.TabelaModel.h"
#include "KV.View.Router.h"
#include "KVScreenTestSupport.h"
#include "SIB.Telas.h"

#include <QAction>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

namespace {

// The beneficiary editor as the main window's part installs it: records what it was asked and
// corrects (its critiques go and TemErro becomes "N") or is cancelled.
class TEditorFalso : public IEdicaoBeneficiario
{
public:
    std::optional<TResultadoEdicaoBeneficiario> Editar(QWidget* dono, const TPedidoEdicaoBeneficiario& pedido) override
    {
        donos << dono;
        pedidos << pedido;
        // The request is recorded before this exit, so a cancelled call can still be inspected;
        // the empty optional is what tells the form that nothing was corrected.
        if (!Corrigir)
            return std::nullopt;
        // Removes the critique rows and then clears the flag, so a reload of the list no longer
        // finds the beneficiary. The update names the plain Beneficiario table, so this fake fits
        // obOPS requests and not obANS ones, which use Beneficiario_ANS.
        auto q = KVData::CreateQuery(QStringLiteral("delete from BeneficiarioErro where BeneficiarioID = :id"), false);
        q->SetParam(QStringLiteral("id"), pedido.BeneficiarioID);
        q->ExecSQL();
        auto u = KVData::CreateQuery(QStringLiteral("update Beneficiario set TemErro = 'N' where BeneficiarioID = :id"), false);
        u->SetParam(QStringLiteral("id"), pedido.BeneficiarioID);
        u->ExecSQL();
        return TResultadoEdicaoBeneficiario{pedido.BeneficiarioID};
    }
    QList<QWidget*> donos;
    QList<TPedidoEdicaoBeneficiario> pedidos;
    bool Corrigir = true;
};

class FrmErroBeneficiarioTest : public CriticasDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base fixture must run first, since the inserts below need its database. The
        // additions give beneficiary 2 (ANA) a single warning and put CARLA, with one error, under
        // obANS, where the obOPS lists must not show her.
        CriticasDatabaseTest::SetUp();
        BeneficiariosComCriticas();
        Beneficiario(4, "CARLA", "1", "S", obANS);
        CriticaBeneficiario(4, 2, "0102", "ANA", "Aviso");
        CriticaBeneficiario(5, 4, "0101", "", "Erro", obANS);
    }
    void TearDown() override
    {
        // The registry outlives the test: an editor left installed would give later forms an
        // editor they do not expect, such as the one that checks the unavailable message.
        TKVClassRegistry::Instalar<IEdicaoBeneficiario>(nullptr);
        TKVImpressao::Remover(TfrmErroBeneficiario::Relatorio());
        kvtest::FlushDeletes();
        CriticasDatabaseTest::TearDown();
    }
    static QString descricao(const TfrmGenericErro& form, int linha)
    {
        // Reads the field by name rather than through the display role, so the \r\n between the
        // catalogue text and the content is still there to compare.
        const TKVMemTableModel* m = form.ModeloDescricao();
        return m->Valor(linha, QStringLiteral("DescricaoCampo")).toString();
    }
};

} // namespace

TEST_F(FrmErroBeneficiarioTest, ListsTheRegistersBeneficiariesWithCritiques)
{
    struct TCaso
    {
        const char* Nome;
        TfrmErroBeneficiario::TPedido Pedido;
        QString Titulo;
        QStringList Nomes;
        bool Resumo;
    };
    // Id 0 and an empty situation filter nothing. From ANA and ZECA, situation "1" leaves ZECA, id
    // 1 also leaves ZECA, and obANS replaces both with CARLA. The summary action is hidden only in
    // the case opened for a single beneficiary.
    const QList<TCaso> casos{
        {"operadora", {kPar, obOPS, 0, ""}, QStringLiteral("Resultado da Validação dos Beneficiários"), {"ANA", "ZECA"}, true},
        {"situação", {kPar, obOPS, 0, "1"}, QStringLiteral("Resultado da Validação dos Beneficiários"), {"ZECA"}, true},
        {"um só", {kPar, obOPS, 1, ""}, QStringLiteral("Resultado da Validação dos Beneficiários"), {"ZECA"}, false},
        {"conferência", {kPar, obANS, 0, ""}, QStringLiteral("Validação Arquivo de Conferência"), {"CARLA"}, true},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        auto form = std::make_unique<TfrmErroBeneficiario>(caso.Pedido, nullptr);
        form->show();
        EXPECT_EQ(form->windowTitle(), caso.Titulo);
        // A child of a hidden window is never visible, so this check proves something only because
        // show() came first.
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
    auto form = std::make_unique<TfrmErroBeneficiario>(TfrmErroBeneficiario::TPedido{kPar, obOPS, 0, QString()}, nullptr);
    form->show();
    // ANA first: one warning.
    EXPECT_EQ(form->ModeloDescricao()->rowCount(), 1);
    EXPECT_EQ(form->lblQtdAviso()->text(), QStringLiteral("1"));
    // Row 1 is ZECA, as the list comes out as ANA, ZECA. The focus change alone must reload the
    // critiques; nothing else is called.
    form->grdLista()->setCurrentIndex(form->ModeloLista()->index(1, 0));
    ASSERT_EQ(form->ModeloDescricao()->rowCount(), 3);
    EXPECT_EQ(descricao(*form, 0), QStringLiteral("Nome de beneficiário é obrigatório\r\n"));
    // The rejected content is kept as typed text: 31 February could not survive a conversion to a
    // date.
    EXPECT_EQ(descricao(*form, 1), QStringLiteral("Data de nascimento é obrigatória\r\n31/02/1990"));
    // A code the catalogue lacks is still listed, by its content.
    EXPECT_EQ(descricao(*form, 2), QStringLiteral("sem catálogo"));
    // One error and two warnings account for the three rows, so the critique without a catalogue
    // entry is counted too.
    EXPECT_EQ(form->lblQtdErro()->text(), QStringLiteral("1"));
    EXPECT_EQ(form->lblQtdAviso()->text(), QStringLiteral("2"));
}

TEST_F(FrmErroBeneficiarioTest, CorrectionThroughTheEditorRemovesTheRow)
{
    kvtest::TMessageRecorder caixas;
    {
        // Without the editor the double click does nothing and the grid says why.
        auto form = std::make_unique<TfrmErroBeneficiario>(TfrmErroBeneficiario::TPedido{kPar, obOPS, 0, QString()}, nullptr);
        form->show();
        EXPECT_EQ(form->grdLista()->toolTip(), TKVClassRegistry::MensagemIndisponivel());
        form->Corrigir();
        EXPECT_EQ(form->Total(), 2);
    }
    // The test keeps its own shared pointer to the installed editor, which lets it switch the
    // answer and read the recorded requests afterwards.
    auto editor = std::make_shared<TEditorFalso>();
    TKVClassRegistry::Instalar<IEdicaoBeneficiario>(editor);
    auto form = std::make_unique<TfrmErroBeneficiario>(TfrmErroBeneficiario::TPedido{kPar, obOPS, 0, QString()}, nullptr);
    form->show();
    EXPECT_TRUE(form->grdLista()->toolTip().isEmpty());
    form->grdLista()->setCurrentIndex(form->ModeloLista()->index(1, 0));

    // A cancelled edit still reaches the editor with the right id, register, pair and owner
    // window, but must show no box and leave both rows in the list.
    editor->Corrigir = false;
    form->Corrigir();
    ASSERT_EQ(editor->pedidos.size(), 1);
    EXPECT_EQ(editor->pedidos.at(0).BeneficiarioID, 1);
    EXPECT_EQ(editor->pedidos.at(0).Origem, obOPS);
    // The editor works on the list's pair.
    EXPECT_EQ(editor->pedidos.at(0).Par, kPar);
    EXPECT_EQ(editor->donos, QList<QWidget*>{form.get()});
    EXPECT_TRUE(caixas.requests.isEmpty());
    EXPECT_EQ(form->Total(), 2);

    // Same form and same focused row, now with an editor that corrects: the form announces the
    // beneficiary it had focused and reloads, going from two rows to one.
    editor->Corrigir = true;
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
    // The handler holds a reference to the local list, so it must not be called once this test
    // ends; TearDown removes the registration. It is in place before the form opens, and the
    // action is then expected to be enabled.
    TKVImpressao::Registrar(TfrmErroBeneficiario::Relatorio(), [&pedidos](const TKVPedidoImpressao& p) { pedidos << p; });
    auto form = std::make_unique<TfrmErroBeneficiario>(TfrmErroBeneficiario::TPedido{kPar, obANS, 0, QString()}, nullptr);
    form->show();
    ASSERT_TRUE(form->actImprimir()->isEnabled());
    form->actImprimir()->trigger();
    ASSERT_EQ(pedidos.size(), 1);
    // The request was made with obANS, so the report has to be pointed at that register's table
    // and not at Beneficiario.
    EXPECT_EQ(pedidos.at(0).Parametros.value(QStringLiteral("NomeTabelaBeneficiario")).toString(),
              QStringLiteral("Beneficiario_ANS"));
    // The report's header is the list's pair.
    EXPECT_EQ(TParTrabalho::De(pedidos.at(0).Parametros), kPar);
}
