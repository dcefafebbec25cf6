/*
 * Checks the import of an ANS return file, the page that shows its protocols, and the deletion of
 * a protocol. The tests work on a copy of a sample return and drive the import dialog as a user
 * would, through Importar. Outcomes come through two channels kept apart here: message boxes go to
 * TMessageRecorder, alert lists to TAlertasMostrados. What was stored is checked by counting rows
 * and by reading the page after it has been loaded.
 */
#include <gtest/gtest.h>

#include "Frm.ImportaArquivoRPX.h"
#include "Frm.RetornoANS.h"
#include "KV.TabelaModel.h"
#include "KV.Windows.AlertList.h"
#include "KVScreenTestSupport.h"
#include "RetornoANS.h"
#include "../RetornoTestDatabase.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using kvtest::TMessageRecorder;

namespace {

// Uses EXPECT because the function returns a value, and an ASSERT is only allowed in one that
// returns nothing. If the file cannot be opened, the failure is recorded and the result is empty.
QByteArray Amostra()
{
    QFile f(QStringLiteral(KV_TEST_DATA_DIR "/Retorno3Rejeitados2Incluidos.rpx"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Records the alert lists shown while it lives.
class TAlertasMostrados
{
public:
    TAlertasMostrados()
    {
        // The handler keeps a pointer to this object, so the object must live until the destructor
        // removes it. The texts are copied during the call, and the answer is that of a list
        // closed with OK.
        KVWindows::SetAlertListHandler([this](const TKVAlertListRequest& r) {
            QStringList textos;
            for (int i = 0; i < r.alertList->Count(); ++i)
                textos << r.alertList->GetAlert(i).Text;
            listas << textos;
            return int(QDialog::Accepted);
        });
    }
    ~TAlertasMostrados() { KVWindows::SetAlertListHandler({}); }
    QList<QStringList> listas;
};

// Gives each test its own copy of the sample file and the Opcao row in which the last file name is
// remembered.
class FrmRetornoANSTest : public RetornoDatabaseTest
{
protected:
    void SetUp() override
    {
        RetornoDatabaseTest::SetUp();
        Insert(QStringLiteral("Opcao"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", kTrimestre}});
        arquivo = dir.filePath(QStringLiteral("retorno.rpx"));
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed, and its contents written out, when f goes out of scope at the end of
        // the set-up, before any test imports it.
        f.write(Amostra());
    }
    // The import dialog of the pair run with the name typed; true when it closed with OK.
    bool Importar(const QString& nome, const TParTrabalho& par = kPar)
    {
        TfrmImportaArquivoRPX w{par};
        w.show();
        w.edtNomeArquivo()->setText(nome);
        w.btnOK()->click();
        return w.result() == QDialog::Accepted;
    }
    // Counts the rows of all operators and quarters together, which matters once a test has
    // imported the file for two of them.
    int Registros(const QString& tabela) { return Scalar(QStringLiteral("select count(*) from ") + tabela).toInt(); }
    // Has no condition either, so it is meant for the tests with a single Opcao row.
    QString Lembrado() { return Scalar(QStringLiteral("select ULTIMO_ARQUIVO_RPX from Opcao")).toString(); }

    QString arquivo;
};

// Returns the object names in the order of the TAcao enumeration, which the expected lists must
// follow.
QStringList Habilitadas(const TfrmRetornoANS& p)
{
    QStringList l;
    for (int i = 0; i < int(TfrmRetornoANS::TAcao::Quantidade); ++i)
        if (QAction* a = p.Acao(TfrmRetornoANS::TAcao(i)); a->isEnabled())
            l << a->objectName();
    return l;
}

} // namespace

TEST_F(FrmRetornoANSTest, AReturnIsImportedOnceAndShownWithItsConsolidatedResult)
{
    TMessageRecorder caixas;
    TAlertasMostrados alertas;
    TfrmRetornoANS pagina{kPar};
    // With no protocol, importing is the only command available.
    EXPECT_EQ(Habilitadas(pagina), QStringList{"actImportar"});

    ASSERT_TRUE(Importar(arquivo));
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].text, TfrmImportaArquivoRPX::MensagemSucesso());
    EXPECT_EQ(Lembrado(), arquivo);

    // The same protocol again: the reason in the alert list, nothing more stored.
    const int incluidos = Registros(QStringLiteral("RPX_INCLUIDOS"));
    // The protocol is recognised as already stored: the dialog does not close with OK, and the
    // reason goes to the alert list, so the count of message boxes stays at one.
    EXPECT_FALSE(Importar(arquivo));
    ASSERT_EQ(alertas.listas.size(), 1);
    ASSERT_EQ(alertas.listas[0].size(), 1);
    EXPECT_TRUE(alertas.listas[0][0].startsWith(QStringLiteral("Não foi possível importar o arquivo de resultado, pois "
                                                               "ele já se encontra cadastrado no sistema.")));
    EXPECT_EQ(Registros(QStringLiteral("RPX_INCLUIDOS")), incluidos);
    EXPECT_EQ(caixas.requests.size(), 1);

    // The page was created before the import and does not know of it until it is loaded again.
    pagina.Carregar();
    ASSERT_EQ(pagina.ModeloProtocolo()->rowCount(), 1);
    EXPECT_EQ(pagina.ProtocoloAtual(), QStringLiteral("4455667788"));
    // With a protocol every command is there.
    EXPECT_EQ(Habilitadas(pagina), (QStringList{"actImportar", "actExportarCCO", "actExcluir", "actImprimir",
                                                "actFazerApontamentos", "actVisualizarIncluidos",
                                                "actVisualizarRejeitados", "actVisualizarErros"}));
    TKVTabelaModel* consolidado = pagina.ModeloConsolidado();
    // Guards the loop below, which would check nothing on an empty model.
    ASSERT_GT(consolidado->rowCount(), 0);
    for (int r = 0; r < consolidado->rowCount(); ++r) {
        const QString texto = consolidado->Valor(r, QStringLiteral("DESCRICAO_MOVIMENTO")).toString();
        SCOPED_TRACE(texto.toStdString());
        const QFont fonte = consolidado->data(consolidado->index(r, 0), Qt::FontRole).value<QFont>();
        // Checks both ways: the total is bold and no other row is.
        EXPECT_EQ(fonte.bold(), texto == QLatin1String("Total"));
    }
}

TEST_F(FrmRetornoANSTest, AnEmptyNameIsRefusedAndKeepsTheRememberedFile)
{
    TMessageRecorder caixas;
    TAlertasMostrados alertas;
    ASSERT_TRUE(Importar(arquivo));
    // Spaces alone count as no name.
    EXPECT_FALSE(Importar(QStringLiteral("   ")));
    // The first box is the success of the import above, the second the refusal.
    ASSERT_EQ(caixas.requests.size(), 2);
    EXPECT_EQ(caixas.requests[1].text, TfrmImportaArquivoRPX::MensagemSemNome());
    EXPECT_EQ(caixas.requests[1].caption, QStringLiteral("Erro"));
    EXPECT_EQ(Lembrado(), arquivo);
    // A missing file says why, in a box of its own, and is remembered to be corrected.
    const QString faltando = dir.filePath(QStringLiteral("nao.rpx"));
    EXPECT_FALSE(Importar(faltando));
    EXPECT_EQ(caixas.requests.size(), 3);
    // Neither refusal goes through the alert list, unlike that of a repeated protocol.
    EXPECT_TRUE(alertas.listas.isEmpty());
}

TEST_F(FrmRetornoANSTest, DeletingAProtocolTakesEveryRecordOfItAndOnlyIt)
{
    // Answers yes to the confirmation that precedes the deletion.
    TMessageRecorder caixas(KVMB::IDYES);
    ASSERT_TRUE(Importar(arquivo));
    // Another competence's copy of the same protocol stays.
    AddOperadora(kOperadora, QStringLiteral("202402"));
    Insert(QStringLiteral("Opcao"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", "202402"}});
    ASSERT_TRUE(Importar(arquivo, {kOperadora, QStringLiteral("202402")}));
    // Both quarters hold a copy of the same file, so half of the rows belong to each.
    const int outra = Registros(QStringLiteral("RPX_INCLUIDOS")) / 2;

    TfrmRetornoANS pagina{kPar};
    pagina.Carregar();
    ASSERT_EQ(pagina.ModeloProtocolo()->rowCount(), 1);
    // Drops the two success messages, so that the first request is the deletion's question.
    caixas.requests.clear();
    pagina.Acao(TfrmRetornoANS::TAcao::Excluir)->trigger();
    ASSERT_FALSE(caixas.requests.isEmpty());
    EXPECT_TRUE(caixas.requests[0].text.startsWith(QStringLiteral("Deseja excluir  \r\n\r\nProtocolo : 4455667788\r\n")));
    EXPECT_EQ(caixas.requests[0].caption, QStringLiteral("Excluir"));
    // Read without calling Carregar: the page has refreshed itself after the deletion.
    EXPECT_EQ(pagina.ModeloProtocolo()->rowCount(), 0);
    EXPECT_EQ(Habilitadas(pagina), QStringList{"actImportar"});
    // The protocol's own table is added by hand to the list of dependent ones. The condition on
    // the quarter limits the check to the deleted copy.
    for (const QString& tabela : TExcluiProtocoloRPX::TabelasDoProtocolo() + QStringList{"RPX_PROTOCOLO"}) {
        SCOPED_TRACE(tabela.toStdString());
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ") + tabela + QStringLiteral(" where id_trimestre = ?"),
                         {kTrimestre})
                      .toInt(),
                  0);
    }
    // Together with the zero counts above, this shows that the other quarter kept all its rows.
    EXPECT_EQ(Registros(QStringLiteral("RPX_INCLUIDOS")), outra);
    EXPECT_EQ(Registros(QStringLiteral("RPX_PROTOCOLO")), 1);
}

TEST(ResumoErroRPX, SharesOfTheOccurrencesWithoutDividingByZero)
{
    // 30 of 40 is 75 per cent. With a total of zero the result is 0, where a plain floating-point
    // 0/0 would give NaN.
    EXPECT_DOUBLE_EQ(TResumoErroRPX::Percentual(30, 40), 75.0);
    EXPECT_DOUBLE_EQ(TResumoErroRPX::Percentual(10, 40), 25.0);
    EXPECT_DOUBLE_EQ(TResumoErroRPX::Percentual(0, 0), 0.0);
}
