/*
 * Checks the dialog that prints the ANS return reports: what it shows on opening, what it prints
 * for the ticked sections, and how the return page and its three lists open it. The fixture stores
 * protocol 77 with one included record. The dialog is modal, so each test first registers a
 * WhenModal callback and then runs the code that opens it; the callback inspects the dialog,
 * clicks and closes it, and only then does the opening call return. Printing is diverted to a
 * handler that lays out the report and keeps the text lines of each page.
 */
#include "Frm.RelatoriosRpx.h"

#include "Frm.RetornoANS.Detalhes.h"
#include "Frm.RetornoANS.h"

#include "KV.Report.Definition.h"
#include "KV.Report.Layout.h"
#include "KV.Report.Spool.h"
#include "KV.Windows.Application.h"
#include "KVScreenTestSupport.h"
#include "KVWorkingDatabaseTest.h"
#include "Rpt.Imprimir.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {
// Stores the smallest protocol that can be printed, and removes the print handler after each test.
class FrmRelatoriosRpx : public KVWorkingDatabaseTest
{
protected:
    void SetUp() override
    {
        KVWorkingDatabaseTest::SetUp();
        // The report's header reads the working pair's row.
        Exec(QStringLiteral("update Operadora set NOME = ?, CNPJ = ? where ID_OPERADORA = ? and ID_TRIMESTRE = ?"),
             {QStringLiteral("Operadora"), QStringLiteral("12345678000190"), kOperadora, kTrimestre});
        // DATA and HORA are separate columns; the dialog's title line joins them, so the date and
        // "090807" appear as "03/02/2024 - 09:08:07".
        Insert(QStringLiteral("RPX_Protocolo"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", kTrimestre},
                                                {"ID_PROTOCOLO", "77"}, {"NOME_ARQUIVO", "RET.RPX"},
                                                {"DATA", QDate(2024, 2, 3)}, {"HORA", "090807"}});
        Insert(QStringLiteral("RPX_Incluidos"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", kTrimestre},
                                                {"ID_PROTOCOLO", "77"}, {"ID_BENEFICIARIO", "B1"}, {"CCO", "000000000001"},
                                                {"NOME_BENEFICIARIO", "ANA"}});
    }
    void TearDown() override
    {
        // The handler is shared by the whole program and captures a test's locals by reference, so
        // it must not outlive that test.
        TRptImpressao::SetHandler({});
        KVWorkingDatabaseTest::TearDown();
    }
};
} // namespace

TEST_F(FrmRelatoriosRpx, OpenedWithTheProtocolAndTheSectionsToTick)
{
    // These three are filled by the callbacks below and checked after Executar returns, so they
    // are declared outside both.
    QList<QStringList> paginas;
    bool botoesDesligados = false;
    TfrmRelatoriosRpx* janela = nullptr;
    TRptImpressao::SetHandler([&](TKVReportDefinition& def, const QString&, bool conta) {
        EXPECT_TRUE(conta);
        // Runs inside the click on OK, when janela has already been set by the modal callback.
        // Both buttons must be off at that moment, so that no second print or close can start.
        botoesDesligados = !janela->btnOK()->isEnabled() && !janela->btnCancel()->isEnabled();
        TKVReportDocument doc(def);
        // The pages are read from the spool that Prepare fills, so it has to come before the loop.
        doc.Prepare();
        for (int p = 0; p < doc.Spool()->PageCount(); ++p)
            paginas << doc.Spool()->ReadPage(p).TextLines(doc.Spool()->Context(p));
    });
    kvtest::TMessageRecorder boxes;
    kvtest::WhenModal([&](QWidget* w) {
        janela = qobject_cast<TfrmRelatoriosRpx*>(w);
        // The ASSERT leaves the callback only, not the test; it protects the calls through janela
        // that follow.
        ASSERT_NE(janela, nullptr);
        EXPECT_EQ(janela->windowTitle(), QStringLiteral("Relatórios Retorno ANS"));
        EXPECT_EQ(janela->PProtocolo()->text(), QStringLiteral("Protocolo: 77 - RET.RPX - 03/02/2024 - 09:08:07"));
        // The two sections ticked are the ones passed as true to Executar; the other two start
        // empty.
        EXPECT_TRUE(janela->chkIncluidos()->isChecked());
        EXPECT_TRUE(janela->chkConsolidado()->isChecked());
        EXPECT_FALSE(janela->chkRejeitados()->isChecked());
        EXPECT_FALSE(janela->chkResumo()->isChecked());
        // Nothing ticked: the message, and the buttons back on.
        for (QCheckBox* c : {janela->chkConsolidado(), janela->chkRejeitados(), janela->chkIncluidos(), janela->chkResumo()})
            c->setChecked(false);
        // With nothing ticked the click ends in the message and must not reach the print handler,
        // which the single page counted at the end confirms.
        janela->btnOK()->click();
        EXPECT_TRUE(janela->btnOK()->isEnabled());
        janela->chkConsolidado()->setChecked(true);
        janela->chkIncluidos()->setChecked(true);
        // The second click prints. It returns with the dialog still open and both buttons enabled
        // again.
        janela->btnOK()->click();
        EXPECT_TRUE(janela->btnOK()->isEnabled());
        EXPECT_TRUE(janela->btnCancel()->isEnabled());
        // The box of a section without rows keeps the user's tick.
        EXPECT_TRUE(janela->chkConsolidado()->isChecked());
        // Ends the modal run, which lets Executar return.
        janela->btnCancel()->click();
    });
    TfrmRelatoriosRpx::Executar(nullptr, {kPar, QStringLiteral("77"), true, false, true, false});
    // The single box comes from the first click; printing with an empty consolidated section adds
    // none.
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.at(0).text, QStringLiteral("Selecione uma opção de Relatório!"));
    EXPECT_EQ(boxes.requests.at(0).caption, QStringLiteral("Atenção"));
    EXPECT_TRUE(botoesDesligados);
    // No consolidated rows: the included records start on page 1, under the header.
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas.at(0).contains(QStringLiteral("INCLUÍDOS")));
    EXPECT_TRUE(paginas.at(0).contains(QStringLiteral("B1 | 000000000001 | ANA")));
    // The lines are joined because contains() on a list matches whole lines only, and the title
    // must not appear even as part of one.
    EXPECT_FALSE(paginas.at(0).join(QLatin1Char('\n')).contains(QStringLiteral("CONSOLIDADO")));
}

TEST_F(FrmRelatoriosRpx, TheReturnPageAndItsListsOpenItWithTheirProtocolAndSection)
{
    // The set-up covers only included records, so the rejected and error lists get a row each
    // here.
    Insert(QStringLiteral("RPX_Rejeitados"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", kTrimestre},
                                              {"ID_PROTOCOLO", "77"}, {"ID", 1}, {"ID_BENEFICIARIO", "B2"}, {"NOME", "BIA"}});
    Insert(QStringLiteral("RPX_Consolidado_Erro"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", kTrimestre},
                                                    {"ID_PROTOCOLO", "77"}, {"CODIGO_ERRO", 1201},
                                                    {"MENSAGEM_ERRO", "Nome inválido"}, {"QUANTIDADE_OCORRENCIA_ERRO", 1}});
    // The boxes as the dialog shows them: consolidated, rejected, included, summary.
    struct Caso
    {
        const char* nome;
        // Returns the window with its ownership and hands back its print action through the
        // reference.
        std::function<std::unique_ptr<QWidget>(QAction*&)> abrir;
        // Expected ticks, in the order in which the loop in the callback reads the boxes.
        QList<bool> marcadas;
    };
    // Takes a window just created with new, shows it and passes its ownership to the caller. Being
    // generic, it serves the three list classes, which share only the calls used here.
    const auto lista = [](auto* janela, QAction*& acao) {
        janela->show();
        acao = janela->actImprimir();
        return std::unique_ptr<QWidget>(janela);
    };
    // The page ticks all the sections and finds protocol 77 by itself after loading; each list is
    // given the protocol and ticks its own section only.
    const Caso casos[] = {
        {"pagina",
         [](QAction*& acao) {
             auto pagina = std::make_unique<TfrmRetornoANS>(kPar);
             pagina->Carregar();
             acao = pagina->Acao(TfrmRetornoANS::TAcao::Imprimir);
             return std::unique_ptr<QWidget>(std::move(pagina));
         },
         {true, true, true, true}},
        {"Incluidos", [&](QAction*& acao) { return lista(new TfrmRetornoANSIncluidos(kPar, QStringLiteral("77")), acao); }, {false, false, true, false}},
        {"Rejeitados", [&](QAction*& acao) { return lista(new TfrmRetornoANSRejeitado(kPar, QStringLiteral("77")), acao); }, {false, true, false, false}},
        {"Erros", [&](QAction*& acao) { return lista(new TfrmRetornoANSErro(kPar, QStringLiteral("77")), acao); }, {false, false, false, true}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QAction* imprimir = nullptr;
        // Held until the end of the round, so that the window is still alive while its action
        // runs.
        const std::unique_ptr<QWidget> janela = c.abrir(imprimir);
        ASSERT_NE(imprimir, nullptr);
        ASSERT_TRUE(imprimir->isEnabled());
        QString protocolo;
        QList<bool> marcadas;
        // Registered before trigger(), which does not return until the dialog has been closed.
        kvtest::WhenModal([&](QWidget* w) {
            auto* dialogo = qobject_cast<TfrmRelatoriosRpx*>(w);
            ASSERT_NE(dialogo, nullptr);
            protocolo = dialogo->PProtocolo()->text();
            for (QCheckBox* b : {dialogo->chkConsolidado(), dialogo->chkRejeitados(), dialogo->chkIncluidos(), dialogo->chkResumo()})
                marcadas << b->isChecked();
            dialogo->btnCancel()->click();
        });
        imprimir->trigger();
        // If no dialog had opened, the text would still be empty and this would fail.
        EXPECT_EQ(protocolo, QStringLiteral("Protocolo: 77 - RET.RPX - 03/02/2024 - 09:08:07"));
        EXPECT_EQ(marcadas, c.marcadas);
    }
}
