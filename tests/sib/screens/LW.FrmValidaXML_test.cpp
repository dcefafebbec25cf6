/*
 * Checks the XML validation dialog with real files written to a temporary folder, first against
 * the schema built into the program and then against one fetched from a test server. The base
 * fixture catches critique lists and message boxes, so a run can be judged by alert counts,
 * captions and texts without a window to answer. The derived fixture adds the server, a cache
 * folder and a clock the test can move; its tests follow the schema from first fetch through cache
 * to refresh. When a fetch fails, the stored schema is used, or the built-in one if none is
 * stored.
 */
#include "LW.FrmValidaXML.h"

#include "KV.System.Environment.h"
#include "KV.Web.h"
#include "../EsquemaTestSupport.h"
#include "../SIBTestSupport.h"
#include "KVScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace sibtest;

namespace {



// A file with three schema errors.
QByteArray tresErros()
{
    // QByteArray::replace does nothing when the text is not found, so each literal must match the
    // golden file exactly; otherwise the count of three expected below would drop. The errors are
    // a missing element, a date in day/month/year form and a hash in lower case.
    QByteArray bytes = golden("SIB_TodosOsTipos.sbx");
    bytes.replace("<versaoPadrao>1.1</versaoPadrao>", "");
    bytes.replace("<dataReativacao>2026-03-09</dataReativacao>", "<dataReativacao>09/03/2026</dataReativacao>");
    bytes.replace("<hash>AA2C76FA713B9C287CB4927127EB8C3B</hash>", "<hash>aa2c76fa713b9c287cb4927127eb8c3b</hash>");
    return bytes;
}

class LWFrmValidaXMLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Stands in for the critique list: it keeps the number of alerts and the caption, and
        // returns at once, so no modal window opens.
        KVWindows::SetAlertListHandler([this](const TKVAlertListRequest& r) {
            alertas << r.alertList->Count();
            legendas << r.caption;
            return 0;
        });
    }
    void TearDown() override
    {
        // The handler captures this, so it must be removed before the fixture is destroyed.
        KVWindows::SetAlertListHandler({});
        kvtest::FlushDeletes();
    }
    QTemporaryDir dir;
    QList<int> alertas;
    QStringList legendas;
    kvtest::TMessageRecorder caixas;
};

} // namespace

TEST_F(LWFrmValidaXMLTest, AGoodFileIsValidatedAndTheCaptionsCarryTheComplement)
{
    const QString bom = gravar(dir, QStringLiteral("bom.SBX"), golden("SIB_TodosOsTipos.sbx"));
    ASSERT_FALSE(golden("SIB_TodosOsTipos.sbx").isEmpty());
    TLWFrmValidaXML janela;
    janela.AddArquivo(bom);
    janela.AddSchema(QStringLiteral(":/xsd/sib.xsd"), QString(), QStringLiteral("(SIB)"), QStringLiteral(" .sbx"));
    janela.show();
    const auto itens = janela.rbnArquivo()->findChildren<QRadioButton*>();
    ASSERT_EQ(itens.size(), 1);
    EXPECT_EQ(itens[0]->text(), QStringLiteral("bom.SBX (SIB)"));
    EXPECT_TRUE(itens[0]->isChecked());
    janela.btnOK()->click();
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].text, QStringLiteral("O XML foi validado com sucesso!"));
    EXPECT_EQ(caixas.requests[0].caption, QStringLiteral("XML Validado"));
    EXPECT_TRUE(alertas.isEmpty());
    EXPECT_TRUE(janela.btnOK()->isEnabled());
    // The program's own schema needs no fetch, and there is nothing to refresh.
    EXPECT_EQ(janela.lblEsquema()->text(), QStringLiteral("Esquema incluído no programa: sib.xsd"));
    EXPECT_FALSE(janela.btnAtualizarEsquema()->isVisible());
}

TEST_F(LWFrmValidaXMLTest, TheBoxTickedStopsAtTheFirstErrorUntickedListsThemAll)
{
    const QString ruim = gravar(dir, QStringLiteral("ruim.sbx"), tresErros());
    TLWFrmValidaXML janela;
    janela.AddListaArquivo({ruim});
    janela.AddSchema(QStringLiteral(":/xsd/sib.xsd"));
    janela.show();
    EXPECT_FALSE(janela.cbxValidarTodoXML()->isChecked());
    janela.btnOK()->click();
    janela.cbxValidarTodoXML()->setChecked(true);
    janela.btnOK()->click();
    // Unticked, the first run reports all 3 errors; ticked, the second stops after 1, the reverse
    // of what the box's name suggests.
    EXPECT_EQ(alertas, (QList<int>{3, 1}));
    EXPECT_EQ(legendas.value(0), QStringLiteral("Erros de validação do XML"));
    EXPECT_TRUE(caixas.requests.isEmpty());
}

TEST_F(LWFrmValidaXMLTest, AMissingFileOrNoneIsRefused)
{
    TLWFrmValidaXML vazio;
    vazio.show();
    vazio.btnOK()->click();
    const QString sumido = QDir(dir.path()).filePath(QStringLiteral("sumido.sbx"));
    TLWFrmValidaXML janela;
    janela.AddArquivo(sumido);
    janela.show();
    janela.btnOK()->click();
    ASSERT_EQ(caixas.requests.size(), 2);
    EXPECT_EQ(caixas.requests[0].caption, QStringLiteral("Arquivo não informado"));
    EXPECT_EQ(caixas.requests[1].text, QStringLiteral("O arquivo informado não existe.") + KVEnvironment::NewLine(2) + QStringLiteral("Arquivo: ") + sumido);
    EXPECT_EQ(caixas.requests[1].caption, QStringLiteral("Arquivo não encontrado"));
}

TEST_F(LWFrmValidaXMLTest, TheCheckedFileClosesTheDialogWhenAsked)
{
    const QString bom = gravar(dir, QStringLiteral("bom.sbx"), golden("SIB_TodosOsTipos.sbx"));
    TLWFrmValidaXML janela;
    janela.AddArquivo(bom);
    // With this flag a finished check closes the dialog by itself; the callback below presses OK
    // and nothing more, so nothing else here would end exec().
    janela.FecharFormTerminado = true;
    kvtest::WhenModal([](QWidget* w) {
        if (auto* d = qobject_cast<TLWFrmValidaXML*>(w))
            d->btnOK()->click();
    });
    EXPECT_EQ(janela.exec(), QDialog::Accepted);
}

namespace {

class LWFrmValidaXMLEsquemaTest : public LWFrmValidaXMLTest
{
protected:
    void SetUp() override
    {
        LWFrmValidaXMLTest::SetUp();
        ASSERT_TRUE(cache.isValid());
        arquivo = gravar(dir, QStringLiteral("sib.sbx"), golden("SIB_TodosOsTipos.sbx"));
        // The clock is passed by address, so a test that changes agora also changes the time the
        // window sees. Below, the server's address takes the place of a built-in schema path,
        // which is what makes the window fetch.
        janela.ConfigEsquema() = servidor.Config(cache.path(), &agora);
        janela.AddArquivo(arquivo);
        janela.AddSchema(servidor.Endereco());
        // The window asks the system whether it is online; here it is.
        TKVWeb::SetConnectivityOverride(true);
    }
    void TearDown() override
    {
        // Leaves the override at offline rather than lifting it; a later test that needs a
        // connection has to set it to true, as SetUp does.
        TKVWeb::SetConnectivityOverride(false);
        LWFrmValidaXMLTest::TearDown();
    }
    QString Falha(const QString& motivo) const
    {
        // The reason is appended after arg() has run, so a percent sign in it cannot be taken for
        // a placeholder.
        return QStringLiteral("O esquema da ANS não pôde ser obtido de %1:\n\n").arg(servidor.Endereco()) + motivo;
    }

    esquematest::TServidorEsquemas servidor;
    QTemporaryDir cache;
    QDateTime agora = QDateTime(QDate(2026, 3, 5), QTime(13, 30), Qt::UTC);
    QString arquivo;
    // Declared last, and so destroyed first: its configuration was given the address of agora and
    // the cache folder, which must outlive it.
    TLWFrmValidaXML janela;
};

const QString kRaizDesconhecida =
    QStringLiteral("Element 'mensagemSIB': No matching global declaration available for the validation root. "
                   "Linha: 2 Posição: 237");

} // namespace

// The published set (here one the SIB file does not match) is fetched by the first check, kept
// for the next, fetched again on request; the window says which schema it used.
TEST_F(LWFrmValidaXMLEsquemaTest, TheRegulatorsSchemaIsFetchedKeptAndRefreshedOnRequest)
{
    janela.show();
    EXPECT_EQ(janela.lblEsquema()->text(), QStringLiteral("O esquema da ANS será obtido na validação."));
    EXPECT_TRUE(janela.btnAtualizarEsquema()->isVisible());
    janela.btnOK()->click();
    // One fetch of the published set takes three requests: 3 after the first check, still 3 after
    // the second, 6 after the refresh.
    EXPECT_EQ(servidor.Pedidos(), 3);
    const QString obtido = QStringLiteral("Esquema da ANS obtido em ") + esquematest::DataLocal(agora);
    EXPECT_EQ(janela.lblEsquema()->text(), obtido);
    EXPECT_EQ(alertas, QList<int>{1});
    ASSERT_EQ(janela.Alertas().Count(), 1);
    EXPECT_EQ(janela.Alertas().GetAlert(0).Text, kRaizDesconhecida) << janela.Alertas().GetAlert(0).Text.toStdString();
    EXPECT_TRUE(caixas.requests.isEmpty());

    janela.btnOK()->click();
    EXPECT_EQ(servidor.Pedidos(), 3);
    EXPECT_EQ(alertas, (QList<int>{1, 1}));

    // Moved one hour on, from 13:30 to 14:30 UTC, so that the caption after the refresh differs
    // from the first one.
    agora = agora.addSecs(3600);
    janela.btnAtualizarEsquema()->click();
    EXPECT_EQ(servidor.Pedidos(), 6);
    const QString atualizado = QStringLiteral("Esquema da ANS obtido em ") + esquematest::DataLocal(agora);
    EXPECT_EQ(janela.lblEsquema()->text(), atualizado);
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].text, QStringLiteral("O esquema da ANS foi atualizado.") + KVEnvironment::NewLine(2) + atualizado);
    EXPECT_EQ(caixas.requests[0].caption, QStringLiteral("Esquema da ANS"));

    // From here the server answers kPrincipal with an error. The refresh reports it, keeps the
    // stored schema and its date in the caption, and leaves both buttons usable.
    servidor.Publicar(esquematest::kPrincipal, "falhou", 500, "Internal Server Error");
    janela.btnAtualizarEsquema()->click();
    ASSERT_EQ(caixas.requests.size(), 2);
    EXPECT_EQ(caixas.requests[1].text,
              Falha(QStringLiteral("O servidor teve um erro interno (HTTP 500 Internal Server Error). Endereço: %1")
                        .arg(servidor.Endereco()))
                  + KVEnvironment::NewLine(2) + QStringLiteral("A validação continuará a usar o esquema da ANS já guardado."));
    EXPECT_EQ(janela.lblEsquema()->text(), atualizado);
    EXPECT_TRUE(janela.btnOK()->isEnabled());
    EXPECT_TRUE(janela.btnAtualizarEsquema()->isEnabled());
}

TEST_F(LWFrmValidaXMLEsquemaTest, WithoutTheRegulatorsSchemaTheProgramsOwnIsUsedAndTheWindowSaysWhy)
{
    // Fails before anything was stored, so there is no cached schema to go on with: the window
    // gives the reason first, then validates with the built-in schema, which this file satisfies.
    servidor.Publicar(esquematest::kPrincipal, "falhou", 503, "Service Unavailable");
    janela.show();
    janela.btnOK()->click();
    ASSERT_EQ(caixas.requests.size(), 2);
    EXPECT_EQ(caixas.requests[0].text,
              Falha(QStringLiteral("O serviço está indisponível no momento (HTTP 503 Service Unavailable). Endereço: %1")
                        .arg(servidor.Endereco()))
                  + QStringLiteral("\n\nFoi usado o esquema incluído no programa."));
    EXPECT_EQ(caixas.requests[0].caption, QStringLiteral("Esquema da ANS"));
    EXPECT_EQ(caixas.requests[1].text, QStringLiteral("O XML foi validado com sucesso!"));
    EXPECT_EQ(janela.lblEsquema()->text(), QStringLiteral("Esquema incluído no programa: sib.xsd"));
    EXPECT_TRUE(alertas.isEmpty());
}

TEST_F(LWFrmValidaXMLEsquemaTest, OfflineNothingIsSentAndTheProgramsOwnSchemaIsUsed)
{
    TKVWeb::SetConnectivityOverride(false);
    janela.show();
    janela.btnOK()->click();
    // Connections are counted, not just requests: being offline must be noticed before the server
    // is contacted at all.
    EXPECT_EQ(servidor.Servidor().Connections(), 0);
    ASSERT_EQ(caixas.requests.size(), 2);
    EXPECT_EQ(caixas.requests[0].text, Falha(QStringLiteral("Sem conexão com a internet."))
                                           + QStringLiteral("\n\nFoi usado o esquema incluído no programa."));
    EXPECT_EQ(caixas.requests[1].text, QStringLiteral("O XML foi validado com sucesso!"));
    EXPECT_EQ(janela.lblEsquema()->text(), QStringLiteral("Esquema incluído no programa: sib.xsd"));
}
