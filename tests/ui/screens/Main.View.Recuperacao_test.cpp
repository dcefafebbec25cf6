// The start of the main window after a run that was killed while it replaced the database.
#include "MainViewTestSupport.h"

#include "KV.IO.Seguro.h"
#include "KVTestSupport.h"
#include "LW.AberturaBanco.h"
#include "LW.Main.h"
#include "LW.RecuperacaoBanco.h"

#include <QFileInfo>
#include <QLabel>

namespace {
using namespace mainviewtest;

class MainViewRecuperacaoTest : public MainViewTest
{
protected:
    void SetUp() override
    {
        MainViewTest::SetUp();
        {
            TMainView primeira;
            primeiraExecucao(primeira);
            ASSERT_TRUE(KVData::DefaultConnection()->Connected());
            primeira.close();
        }
        banco = TLWMain::GetNomeBancoDadosPadrao();
        pasta = QFileInfo(banco).absolutePath();
        m_boxes.clear();
    }
    QString em(const QString& nome) const { return pasta + "/" + nome; }
    void iniciar(TMainView& view)
    {
        view.SetArguments({});
        view.show();
        view.Iniciar();
    }

    QString banco;
    QString pasta;
};

// A run of before was killed between its two renames: the database's name is empty, the data
// are in the hidden copy it made, and the files it was building lie beside it. The start says
// so, brings the copy back on "Sim", opens it with its operator, and clears the leftovers.
TEST_F(MainViewRecuperacaoTest, AMissingDatabaseIsBroughtBackFromItsKeptCopy)
{
    const QString escondida = em(".dovrin-anterior-1a2b3c4d.dovd");
    ASSERT_TRUE(QFile::rename(banco, escondida));
    const qint64 morto = kvtest::deadPid();
    QStringList sobras;
    for (const char* marca : {"novo", "restaurando", "copia"})
        sobras << kvtest::nomeDeTrabalho("dovrin.dovd", marca, morto);
    for (const QString& sobra : sobras)
        ASSERT_TRUE(kvtest::writeFile(em(sobra), "interrompido"));
    ASSERT_TRUE(kvtest::writeFile(em("notas.txt"), "do usuário"));

    TMainView view;
    iniciar(view);
    ASSERT_EQ(captions(), QStringList{"Banco de dados não encontrado"});
    EXPECT_EQ(m_boxes.first().text, TLWRecuperacaoBanco::Pergunta(banco, escondida));
    EXPECT_EQ(m_boxes.first().flags & KVMB::MB_YESNO, KVMB::MB_YESNO);
    EXPECT_EQ(KVData::DefaultConnection()->DatabaseName, banco);
    EXPECT_TRUE(KVData::DefaultConnection()->Connected());
    EXPECT_EQ(view.cxOperadora()->text(), "12345-5");
    expectMatrix(view, true, true);
    for (const QString& sobra : sobras)
        EXPECT_FALSE(QFileInfo::exists(em(sobra))) << sobra.toStdString();
    EXPECT_TRUE(QFileInfo::exists(em("notas.txt")));
    EXPECT_TRUE(QFileInfo::exists(escondida)) << "the copy stays until a later replacement";
}

// "Não": the start goes on as for a database not found, and the copy is left as it was.
TEST_F(MainViewRecuperacaoTest, NoLeavesTheCopyAndAsksForTheDatabase)
{
    const QString copia = TKVArquivoSeguro::NomeAnterior(banco);
    ASSERT_TRUE(QFile::rename(banco, copia));
    const QByteArray antes = kvtest::fileMd5(copia);
    KVWindows::SetMessageBoxHandler([this](const TKVMessageRequest& r) {
        m_boxes.append(r);
        return (r.flags & KVMB::MB_YESNO) == KVMB::MB_YESNO ? KVMB::IDNO : KVMB::IDOK;
    });
    KVWindows::SetFileDialogHandler([](const TKVFileDialogRequest&) { return QString(); });
    TMainView view;
    iniciar(view);
    EXPECT_EQ(captions(), QStringList({"Banco de dados não encontrado", "Atenção"}));
    EXPECT_EQ(m_boxes.last().text, TLWAberturaBanco::MensagemBancoNaoEncontrado(KVApp->ProductName(), banco));
    EXPECT_FALSE(QFileInfo::exists(banco));
    EXPECT_EQ(kvtest::fileMd5(copia), antes);
    EXPECT_FALSE(KVData::DefaultConnection()->Connected());
}

} // namespace
