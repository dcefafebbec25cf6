/*
 * Checks that the print commands of the critique windows reach the right report, with the printing
 * replaced by a handler that keeps the prepared lines of text. A command leads from the window
 * through the reports registered by name to that handler, so handler and registration both have to
 * be in place before a command is triggered, and both are undone after each test. The first test
 * goes through the windows' own actions; the second sends requests directly, with parts of the
 * parameters left out.
 */
#include "Rpt.Erro.Impressao.h"

#include "../CriticasTestSupport.h"
#include "../RptTestSupport.h"
#include "Frm.ErroBeneficiario.h"
#include "Frm.ErroMovimento.h"
#include "Frm.ResumoProcess.h"
#include "KV.Impressao.h"
#include "KV.System.Exceptions.h"
#include "KVScreenTestSupport.h"
#include "Rpt.Imprimir.h"

#include <QAction>
#include <functional>
#include <memory>

namespace {

// What the report side printed: per report its file name and every page's lines.
struct TImpresso
{
    QString NomeArquivo;
    QStringList Linhas;
};

class RptErroImpressaoTest : public CriticasDatabaseTest
{
protected:
    void SetUp() override
    {
        CriticasDatabaseTest::SetUp();
        kvrpt::SetOperadora(QStringLiteral("Operadora"), QStringLiteral("12345678000190"));
        InsertMovimento(1, QStringLiteral("1"),
                        {{"NOME", "ANA"}, {"CPF", "12345678909"}, {"CCO", "000000000001"}, {"ID_BENEFICIARIO", "B1"}});
        // One error and one warning on the same movement: the summary case counts on this, with 1
        // of 2 giving 50,00 per cent and a total of 2.
        CriticaMovimento(1, 1, "0101", "", "Erro", "ANA");
        CriticaMovimento(2, 1, "0201", "31/02/1990", "Aviso", "ANA");
        BeneficiariosComCriticas();
        // CARLA is stored under obANS, so a line with her name tells the conference copy's report
        // from the register's.
        Beneficiario(4, "CARLA", "1", "S", obANS);
        CriticaBeneficiario(4, 4, "0101", "", "Erro", obANS);
        TRptImpressao::SetHandler([this](TKVReportDefinition& def, const QString& nomeArquivo, bool) {
            // The definition is turned into text while the handler runs; only strings are kept, so
            // nothing refers to def afterwards.
            impressos << TImpresso{nomeArquivo, kvrpt::Preparar(def).Linhas()};
        });
        TRptErroImpressao::Registrar();
    }
    void TearDown() override
    {
        // The registration outlives the fixture, so it is removed by name; the handler goes too,
        // since it captures this.
        for (const QString& nome : TRptErroImpressao::Relatorios())
            TKVImpressao::Remover(nome);
        TRptImpressao::SetHandler({});
        kvtest::FlushDeletes();
        CriticasDatabaseTest::TearDown();
    }
    QList<TImpresso> impressos;
};

} // namespace

TEST_F(RptErroImpressaoTest, EachCritiqueListPrintsItsOwnReport)
{
    struct TCaso
    {
        const char* Nome;
        // Opens the window and gives the command to trigger.
        std::function<std::unique_ptr<QWidget>(QAction*&)> Abrir;
        QString Titulo;
        // Lines only that report prints.
        QStringList Linhas;
    };
    const auto movimentos = [](bool codigos) {
        // The inner lambda copies codigos, because it runs after the outer one has returned.
        return [codigos](QAction*& acao) {
            auto form = std::make_unique<TfrmErroMovimento>(TfrmErroMovimento::TPedido{kPar}, nullptr);
            form->show();
            // Read before the form is moved into the returned pointer, because form is null from
            // then on.
            acao = codigos ? form->actImprimirCodigos() : form->actImprimir();
            return std::unique_ptr<QWidget>(std::move(form));
        };
    };
    const auto beneficiarios = [](int origem) {
        return [origem](QAction*& acao) {
            auto form = std::make_unique<TfrmErroBeneficiario>(
                TfrmErroBeneficiario::TPedido{kPar, origem == int(obANS) ? obANS : obOPS, 0, QString()}, nullptr);
            form->show();
            acao = form->actImprimir();
            return std::unique_ptr<QWidget>(std::move(form));
        };
    };
    const QList<TCaso> casos{
        {"movimentos por movimento", movimentos(false), QStringLiteral("Erros de Validação do Movimento"),
         {QStringLiteral("Erro | Descrição | Movimento"), QStringLiteral("01.01 | Nome de beneficiário é obrigatório | Inclusão")}},
        {"movimentos por código", movimentos(true), QStringLiteral("Erros de Validação do Movimento"),
         {QStringLiteral("Erro: | 01.01 | Descrição: | Nome de beneficiário é obrigatório"),
          QStringLiteral("Inclusão | 000000000001 | ANA")}},
        {"beneficiários", beneficiarios(int(obOPS)), QStringLiteral("Erros de Validação dos Beneficiários"),
         {QStringLiteral("Nome: | ZECA | Código: | B1 | CCO: | 000000000001 | CPF: | 123.456.789-09")}},
        {"arquivo de conferência", beneficiarios(int(obANS)), QStringLiteral("Erros de Validação do Arquivo de Conferência"),
         {QStringLiteral("Nome: | CARLA | Código: | B4 | CCO: | 000000000004 | CPF: | 123.456.789-09")}},
        {"resumo",
         [](QAction*& acao) {
             auto form = std::make_unique<TfrmResumoProcess>(kPar);
             form->SetEntidade(etMovimento);
             form->show();
             acao = form->actImprimir();
             return std::unique_ptr<QWidget>(std::move(form));
         },
         QStringLiteral("Resumo de Erros"),
         {QStringLiteral("Erro | Descrição | Quantidade | %"),
          QStringLiteral("01.01 | Nome de beneficiário é obrigatório | 1 | 50,00"), QStringLiteral("Total | 2 | 100,00")}},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        // The handler appends, so the list is emptied for each case and its size of 1 means one
        // report for one command.
        impressos.clear();
        QAction* imprimir = nullptr;
        // Held until the end of the round, since imprimir points to an action of this window.
        const std::unique_ptr<QWidget> janela = caso.Abrir(imprimir);
        ASSERT_NE(imprimir, nullptr);
        // Checked first to tell a disabled command from one that ran and printed nothing.
        ASSERT_TRUE(imprimir->isEnabled());
        imprimir->trigger();
        ASSERT_EQ(impressos.size(), 1);
        const QStringList& linhas = impressos.at(0).Linhas;
        EXPECT_TRUE(linhas.contains(caso.Titulo)) << linhas.join(QLatin1Char('\n')).toStdString();
        for (const QString& l : caso.Linhas)
            EXPECT_TRUE(linhas.contains(l)) << l.toStdString() << "\n" << linhas.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(RptErroImpressaoTest, ABeneficiaryRequestWithoutATableNamePrintsByItsOrigin)
{
    // The register's own report, or the conference copy's, from the origin alone (and the pair
    // every request carries).
    QVariantMap soPar;
    kPar.GravarEm(soPar);
    QVariantMap copia = soPar;
    // With Origem set to obANS the request goes to the conference copy; without it, as in soPar,
    // the register's report is the default.
    copia.insert(QStringLiteral("Origem"), int(obANS));
    ASSERT_TRUE(TKVImpressao::Imprimir(TfrmErroBeneficiario::Relatorio(), {nullptr, copia}));
    ASSERT_TRUE(TKVImpressao::Imprimir(TfrmErroBeneficiario::Relatorio(), {nullptr, soPar}));
    ASSERT_EQ(impressos.size(), 2);
    EXPECT_TRUE(impressos.at(0).Linhas.contains(QStringLiteral("Erros de Validação do Arquivo de Conferência")));
    EXPECT_TRUE(impressos.at(1).Linhas.contains(QStringLiteral("Erros de Validação dos Beneficiários")));
    // A summary request without its table prints nothing.
    ASSERT_TRUE(TKVImpressao::Imprimir(TfrmResumoProcess::Relatorio(), {nullptr, soPar}));
    // Imprimir returned true although nothing was added to the list, so its result alone does not
    // tell whether pages came out.
    EXPECT_EQ(impressos.size(), 2);
    // A request that does not say whose report it is prints nothing: no header of another pair.
    EXPECT_THROW(TKVImpressao::Imprimir(TfrmErroBeneficiario::Relatorio(), {}), EKVException);
    EXPECT_EQ(impressos.size(), 2);
}
