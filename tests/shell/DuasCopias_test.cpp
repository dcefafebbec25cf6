// Two copies of the program on one database: while one compacts, repairs, restores or replaces it
// with "Novo", the other (a real second process) opens nothing; a copy that had it open first makes
// the operation refuse at its start; a program that ignores the lock and writes between the steps
// makes the operation refuse to put its copy in place. In every order the rows of both are in the
// file under the database's name, or the user was told which work was not done.
#include "KV.Backup.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.FBEFix.h"
#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.IO.Manutencao.h"
#include "KV.IO.Seguro.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "KVLinhaBeneficiario.h"
#include "KVTestSupport.h"
#include "KVWorkingDatabaseTest.h"
#include "LW.AberturaBanco.h"
#include "LW.Main.h"
#include "uDmDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kDoArquivo = QStringLiteral("999999");   // the operator the second copy imports

// A second copy of the program (KV_COPIA_PEER, or KV_SOBRAS_PEER for a bare lock).
class Copia
{
public:
    explicit Copia(const QStringList& args, const char* programa = KV_COPIA_PEER)
    {
        FPeer.start(QString::fromLocal8Bit(programa), args);
        FPeer.waitForStarted();
    }
    ~Copia()
    {
        if (FPeer.state() != QProcess::NotRunning) {
            FPeer.write("\n");
            FPeer.closeWriteChannel();
            FPeer.waitForFinished(60000);
        }
    }
    // The next line it says; empty when it ended first.
    QString Linha()
    {
        while (!FPeer.canReadLine() && FPeer.state() != QProcess::NotRunning)
            FPeer.waitForReadyRead(1000);
        return QString::fromLocal8Bit(FPeer.readLine()).trimmed();
    }
    // Lets it go on (a line on its input) and waits for its end; its exit code.
    int Terminar()
    {
        FPeer.write("\n");
        FPeer.closeWriteChannel();
        FPeer.waitForFinished(120000);
        return FPeer.exitStatus() == QProcess::NormalExit ? FPeer.exitCode() : -1;
    }
    QString Saida() { return QString::fromLocal8Bit(FPeer.readAll()); }

private:
    QProcess FPeer;
};

class DuasCopiasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid() && fora.isValid());
        KVIdentidadeDoAplicativo(dir.path());
        TKVApplication* app = TKVApplication::GetInstance();
        dm = std::make_unique<Tdmdb>();
        dmdb = dm.get();
        abertura = std::make_unique<TLWAberturaBanco>(shell, dm.get());
        banco = QDir(dir.path()).filePath("dovrin.dovd");
        ASSERT_TRUE(QFile::copy(KVUpgradedMasterDatabase(), banco));
        QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        app->SetVar("nome_banco_dados", banco);
        KVConnectDefaultTo(banco);
        QSqlQuery q(KVData::DefaultConnection()->Database());
        for (const QString& op : {kPar.Operadora, kDoArquivo})
            ASSERT_TRUE(q.exec("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('" + op
                               + "', '202401', 'OPERADORA " + op + "')"));
        for (int i = 1; i <= 10; ++i)
            ASSERT_TRUE(q.exec(QStringLiteral("insert into Beneficiario (BENEFICIARIOID, ID_OPERADORA, NOME) values "
                                              "(%1, '%2', 'PRIMEIRA %1')")
                                   .arg(i)
                                   .arg(kPar.Operadora)));
        q = QSqlQuery();
        KVData::DefaultConnection()->Disconnect();
        // The file of the second copy's import: 1,000 beneficiaries, outside the database's folder.
        QStringList linhas;
        for (int i = 1; i <= 1000; ++i)
            linhas << LinhaBeneficiarioCSV(QStringLiteral("C%1").arg(i), QStringLiteral("SEGUNDA %1").arg(i));
        csv = QDir(fora.path()).filePath("beneficiarios.csv");
        ASSERT_TRUE(kvtest::writeFile(csv, linhas.join("\r\n").toUtf8() + "\r\n"));
    }
    void TearDown() override
    {
        abertura->Desconectar();
        abertura.reset();
        dmdb = nullptr;
        dm.reset();
    }

    // The beneficiaries of the operator stored in a database file (opened on its own, then closed).
    static int Beneficiarios(const QString& arquivo, const QString& operadora)
    {
        KVConnectDefaultTo(arquivo);
        int n = -1;
        {
            QSqlQuery q(KVData::DefaultConnection()->Database());
            if (q.exec("select count(*) from Beneficiario where ID_OPERADORA = '" + operadora + "'") && q.next())
                n = q.value(0).toInt();
        }
        KVData::DefaultConnection()->Disconnect();
        return n;
    }
    // The working files left in the database's folder.
    QStringList Ocultos() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).filter(
            QRegularExpression("^\\."));
    }

    QTemporaryDir dir;
    QTemporaryDir fora;
    QString banco;
    QString csv;
    TLWMain shell;
    std::unique_ptr<Tdmdb> dm;
    std::unique_ptr<TLWAberturaBanco> abertura;
};

enum class TOperacao { Compactacao, Reparo, Restauracao, Novo };
enum class TOrdem {
    SegundaEntreOsPassos,   // the second copy opens and imports between the operation's steps
    SegundaAntes,           // the second copy had the database open (and imported) before
    EscritorSemTrava,       // a program that ignores the lock writes between the steps
};

struct TCaso
{
    const char* Nome;
    TOperacao Operacao;
    TOrdem Ordem;
    const char* NaoFeito;   // the words that say which work was not done
};

const TCaso kCasos[] = {
    {"CompactionBetweenItsSteps", TOperacao::Compactacao, TOrdem::SegundaEntreOsPassos, ""},
    {"CompactionAfterTheSecondOpened", TOperacao::Compactacao, TOrdem::SegundaAntes, "não pode ser compactado"},
    {"CompactionUnderAWriterIgnoringTheLock", TOperacao::Compactacao, TOrdem::EscritorSemTrava,
        "a compactação não foi feita"},
    {"RepairBetweenItsSteps", TOperacao::Reparo, TOrdem::SegundaEntreOsPassos, ""},
    {"RepairAfterTheSecondOpened", TOperacao::Reparo, TOrdem::SegundaAntes, "não pode ser reparado"},
    {"RepairUnderAWriterIgnoringTheLock", TOperacao::Reparo, TOrdem::EscritorSemTrava, "o reparo não foi feito"},
    {"RestoreBetweenItsSteps", TOperacao::Restauracao, TOrdem::SegundaEntreOsPassos, ""},
    {"RestoreAfterTheSecondOpened", TOperacao::Restauracao, TOrdem::SegundaAntes, "O backup não pode ser restaurado"},
    {"RestoreUnderAWriterIgnoringTheLock", TOperacao::Restauracao, TOrdem::EscritorSemTrava,
        "o backup não foi restaurado"},
    {"NewDatabaseBetweenItsSteps", TOperacao::Novo, TOrdem::SegundaEntreOsPassos, ""},
    {"NewDatabaseAfterTheSecondOpened", TOperacao::Novo, TOrdem::SegundaAntes, "Não foi possível criar o banco de dados"},
    {"NewDatabaseUnderAWriterIgnoringTheLock", TOperacao::Novo, TOrdem::EscritorSemTrava, "não foi substituído"},
};

class DuasCopiasOrdem : public DuasCopiasTest, public ::testing::WithParamInterface<TCaso>
{
protected:
    // Runs the operation on the database with entrePassos between its steps; its message when it
    // refused ("" when it was done).
    QString Executar(TOperacao operacao, const std::function<void()>& entrePassos)
    {
        try {
            switch (operacao) {
            case TOperacao::Compactacao: {
                TKVFBEFix fix;
                fix.SetEntrePassos(entrePassos);
                fix.Compactar(banco);
                return QString();
            }
            case TOperacao::Reparo: {
                TKVFBEFix fix;
                fix.SetEntrePassos(entrePassos);
                fix.Reparar(banco);
                return QString();
            }
            case TOperacao::Restauracao: {
                TKVBackup restauracao(backup, banco);
                restauracao.SetEntrePassos(entrePassos);
                EXPECT_TRUE(restauracao.Descompactar());
                return QString();
            }
            case TOperacao::Novo: {
                const bool ok = abertura->CriarNovoBanco(banco, [&](const QString& novo) {
                    entrePassos();
                    return KVDBTemplate::CreateDatabaseFile(novo);
                });
                abertura->Desconectar();
                return ok ? QString() : abertura->Aviso().Texto;
            }
            }
        } catch (const EKVException& e) {
            return e.message();
        }
        return QStringLiteral("?");
    }

    QString backup;
};

TEST_P(DuasCopiasOrdem, NoWorkOfEitherIsLostUntold)
{
    const TCaso& c = GetParam();
    // The restore puts back what the database held when its backup was made.
    backup = QDir(fora.path()).filePath("bk.dovk");
    ASSERT_TRUE(TKVBackup(banco, backup).Compactar());
    bool passou = false;
    QString mensagem;
    switch (c.Ordem) {
    case TOrdem::SegundaEntreOsPassos: {
        QString saida;
        int codigo = -1;
        mensagem = Executar(c.Operacao, [&] {
            passou = true;
            Copia segunda({"importar", banco, csv, kDoArquivo});
            codigo = segunda.Terminar();
            saida = segunda.Saida();
        });
        EXPECT_EQ(mensagem, "");
        EXPECT_EQ(codigo, 3) << "the second copy's open was refused: " << saida.toStdString();
        EXPECT_TRUE(saida.startsWith("recusado\n")) << saida.toStdString();
        EXPECT_TRUE(saida.contains(TKVManutencao::MensagemEmManutencao())) << saida.toStdString();
        EXPECT_TRUE(saida.contains("Nada foi aberto")) << saida.toStdString();
        // Nothing of the second copy went in; the first copy's work is done.
        EXPECT_EQ(Beneficiarios(banco, kDoArquivo), 0);
        if (c.Operacao == TOperacao::Novo) {
            EXPECT_EQ(Beneficiarios(banco, kPar.Operadora), 0) << "the new database";
            EXPECT_EQ(Beneficiarios(TKVArquivoSeguro::NomeAnterior(banco), kPar.Operadora), 10);
        } else {
            EXPECT_EQ(Beneficiarios(banco, kPar.Operadora), 10);
        }
        break;
    }
    case TOrdem::SegundaAntes: {
        const TKVEstadoArquivo antes = TKVEstadoArquivo::Ler(banco);
        {
            Copia segunda({"segurar", banco, csv, kDoArquivo});
            ASSERT_EQ(segunda.Linha(), "importado");
            ASSERT_EQ(segunda.Linha(), "aberto");
            mensagem = Executar(c.Operacao, [&] { passou = true; });
            const TKVEstadoArquivo durante = TKVEstadoArquivo::Ler(banco);
            EXPECT_TRUE(durante.Dispositivo == antes.Dispositivo && durante.Inode == antes.Inode)
                << "the file the second copy holds is still the database";
            EXPECT_FALSE(QFileInfo::exists(TKVArquivoSeguro::NomeAnterior(banco))) << "nothing was replaced";
            EXPECT_EQ(segunda.Terminar(), 0);
        }
        EXPECT_FALSE(passou) << "the operation refused at its start";
        EXPECT_TRUE(mensagem.contains(TKVManutencao::MensagemEmUso())) << mensagem.toStdString();
        EXPECT_TRUE(mensagem.contains(c.NaoFeito)) << mensagem.toStdString();
        EXPECT_EQ(Beneficiarios(banco, kDoArquivo), 1000);
        EXPECT_EQ(Beneficiarios(banco, kPar.Operadora), 10);
        break;
    }
    case TOrdem::EscritorSemTrava: {
        int codigo = -1;
        mensagem = Executar(c.Operacao, [&] {
            passou = true;
            Copia escritor({"escrever", banco, kPar.Operadora, "5"});
            codigo = escritor.Terminar();
        });
        EXPECT_TRUE(passou);
        EXPECT_EQ(codigo, 0) << "the writer got in";
        EXPECT_TRUE(mensagem.contains("foi alterado por outro programa")) << mensagem.toStdString();
        EXPECT_TRUE(mensagem.contains(c.NaoFeito)) << mensagem.toStdString();
        EXPECT_EQ(Beneficiarios(banco, kPar.Operadora), 15) << "the writer's rows stay under the database's name";
        break;
    }
    }
    EXPECT_EQ(Ocultos(), QStringList()) << "no working file is left";
}

INSTANTIATE_TEST_SUITE_P(DuasCopias, DuasCopiasOrdem, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.Nome); });

// Every open of the program (the shell's, and any connection's own) is refused while another process
// holds the database's lock, and says why; this process's own lock stops none of its connections.
TEST_F(DuasCopiasTest, AnOpenIsRefusedWhileAnotherCopyHoldsTheLock)
{
    {
        const TKVTrava propria(banco);
        EXPECT_NO_THROW(KVConnectDefaultTo(banco)) << "this process's own operation reopens it";
        KVData::DefaultConnection()->Disconnect();
    }
    {
        Copia outra({"travar", banco}, KV_SOBRAS_PEER);
        ASSERT_EQ(outra.Linha(), "travado");
        EXPECT_THROW(KVConnectDefaultTo(banco), EKVBancoEmManutencao);
        EXPECT_FALSE(KVData::DefaultConnection()->Connected());
        EXPECT_FALSE(abertura->Conectar());
        EXPECT_FALSE(abertura->Conectado());
        EXPECT_EQ(abertura->Aviso().Texto, "Não foi possível abrir o Banco de Dados \"" + banco + "\".\r\n\r\n"
                                               + TKVManutencao::MensagemEmManutencao()
                                               + " Nada foi aberto; tente novamente quando a manutenção terminar.");
        EXPECT_EQ(outra.Terminar(), 0);
    }
    EXPECT_TRUE(abertura->Conectar()) << abertura->Aviso().Texto.toStdString();
}

// "Salvar Como" over a database another copy has open leaves it as it is: that copy would go on
// writing into the file kept under the previous-copy name.
TEST_F(DuasCopiasTest, SaveAsLeavesATargetAnotherCopyHoldsAsItIs)
{
    const QString alvo = QDir(dir.path()).filePath("outro.dovd");
    ASSERT_TRUE(QFile::copy(banco, alvo));
    {
        Copia segunda({"segurar", alvo, csv, kDoArquivo});
        ASSERT_EQ(segunda.Linha(), "importado");
        ASSERT_EQ(segunda.Linha(), "aberto");
        try {
            TLWMain::CopiarBanco(banco, alvo);
            ADD_FAILURE() << "the copy replaced a database in use";
        } catch (const EKVException& e) {
            EXPECT_TRUE(e.message().contains(TKVManutencao::MensagemEmUso())) << e.message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(TKVArquivoSeguro::NomeAnterior(alvo)));
        EXPECT_EQ(segunda.Terminar(), 0);
    }
    EXPECT_EQ(Beneficiarios(alvo, kDoArquivo), 1000);
    EXPECT_EQ(Ocultos(), QStringList());
    EXPECT_NO_THROW(TLWMain::CopiarBanco(banco, alvo));
    EXPECT_EQ(Beneficiarios(alvo, kDoArquivo), 0);
}

} // namespace
