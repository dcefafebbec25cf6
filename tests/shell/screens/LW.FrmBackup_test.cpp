/*
 * Exercises the two-page wizard base and the windows built around backups: making one, restoring
 * one, and the result window that opens the folder or mails the file. In a wizard, Próximo checks
 * the first page and moves on, and Concluir does the work, which the base runs on a worker while
 * the window goes on handling events. A restore asks first, puts the backup's content in place,
 * and then lets FConfirmar decide whether the result is accepted. TCaixas stands in for the
 * message boxes, and the fixture points nome_banco_dados at the working database. Success is
 * judged by files, hashes and table rows as well as by the widgets.
 */
#include "KV.Backup.h"
#include "KV.System.Exceptions.h"
#include "KV.Data.h"
#include "KV.IO.Seguro.h"
#include "KV.FrmSendMail.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "KVTestDatabase.h"
#include "KVTestHttpServer.h"
#include "KVTestJanelas.h"
#include "KVTestSupport.h"
#include "KVTestUrlSpy.h"
#include "KVWorkingDatabaseTest.h"
#include "LW.AberturaBanco.h"
#include "LW.FrmAssistente.h"
#include "LW.FrmBackupFazer.h"
#include "LW.FrmBackupMensagem.h"
#include "LW.FrmBackupRestaurar.h"
#include "LW.Main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <thread>

namespace {

// Answers every box and records it.
class TCaixas
{
public:
    TCaixas()
    {
        // The handler is global and holds this object's address, so one TCaixas is alive at a time
        // and it has to outlast the boxes its test raises.
        KVWindows::SetMessageBoxHandler([this](const TKVMessageRequest& r) {
            pedidos << r;
            // Answers are used in order, one per box; with none left the box gets IDOK, which is
            // enough for plain notices.
            return respostas.isEmpty() ? KVMB::IDOK : respostas.takeFirst();
        });
    }
    ~TCaixas() { KVWindows::SetMessageBoxHandler(nullptr); }
    QList<TKVMessageRequest> pedidos;
    QList<int> respostas;
};

// A wizard of two empty pages whose work the test holds.
class TAssistenteTeste : public TLWFrmAssistente
{
public:
    // Two pages are enough to see both ends: the first has no way back, the last has no way
    // forward and is where Concluir is enabled.
    TAssistenteTeste()
    {
        // The second argument is shown as the page's title and the third as its description.
        AdicionarPagina("pagUm", "Um", "Primeira");
        AdicionarPagina("pagDois", "Dois", "Segunda");
    }
    using TLWFrmAssistente::ExecutarTrabalho;

protected:
    // Does no work of its own: the test calls ExecutarTrabalho directly, which the using
    // declaration above makes public.
    void Concluir() override { accept(); }
};

TEST(LWFrmAssistente, TheWorkRunsOnAWorkerWhileTheWindowRefusesToCloseAndCancelAsksItToStop)
{
    TAssistenteTeste w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    EXPECT_EQ(w.lblTitulo()->text(), "Um");
    EXPECT_FALSE(w.btnVoltar()->isEnabled());
    EXPECT_TRUE(w.btnProximo()->isEnabled());
    EXPECT_FALSE(w.btnConcluir()->isEnabled());
    w.btnProximo()->click();
    EXPECT_EQ(w.PaginaAtual(), 1);
    EXPECT_EQ(w.lblDescricao()->text(), "Segunda");
    EXPECT_TRUE(w.btnConcluir()->isEnabled());
    EXPECT_FALSE(w.btnProximo()->isEnabled());

    // Set by the worker and read by the window's thread, hence atomic. verificado is touched by
    // the window's thread alone and can be a plain bool.
    std::atomic_bool comecou{false};
    bool verificado = false;
    // Queued before ExecutarTrabalho is called, because that call does not return until the work
    // ends. The events handled while it waits run this block, which is also what cancels the work.
    QTimer::singleShot(0, &w, [&] {
        ASSERT_TRUE(kvtest::WaitFor([&] { return comecou.load(); }));
        EXPECT_TRUE(w.EmExecucao());
        EXPECT_FALSE(w.btnVoltar()->isEnabled());
        EXPECT_FALSE(w.btnConcluir()->isEnabled());
        EXPECT_TRUE(w.btnCancelar()->isEnabled());
        EXPECT_FALSE(w.close());
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible()) << "neither the close nor Esc frees the window under the worker";
        // Cancel disables itself at once and makes Cancelada() true for the worker; the window is
        // freed later, when the work has really ended.
        w.btnCancelar()->click();
        EXPECT_FALSE(w.btnCancelar()->isEnabled());
        EXPECT_TRUE(w.isVisible()) << "Cancelar asks the work to stop; the window waits for it";
        verificado = true;
    });
    const TKVTarefa::TFim r = w.ExecutarTrabalho([&](TKVTarefa::TExecucao& e) {
        comecou = true;
        while (!e.Cancelada())
            std::this_thread::yield();
        // The exception does not leave ExecutarTrabalho: its text arrives in the result's Erro.
        throw EKVException(QStringLiteral("parou"));
    });
    // A failed ASSERT inside the queued block leaves just that block, so this flag shows that it
    // ran to its end.
    EXPECT_TRUE(verificado);
    EXPECT_EQ(r.Erro, "parou");
    EXPECT_FALSE(w.EmExecucao());
    // The buttons are back to their state on the last page, and the window can be closed again.
    EXPECT_TRUE(w.btnVoltar()->isEnabled());
    EXPECT_TRUE(w.btnConcluir()->isEnabled());
    EXPECT_TRUE(w.btnCancelar()->isEnabled());
    EXPECT_TRUE(w.close());
}

// The wizards on the working database, named by nome_banco_dados.
class FrmBackupTest : public KVWorkingDatabaseTest
{
protected:
    void SetUp() override
    {
        KVWorkingDatabaseTest::SetUp();
        app = TKVApplication::GetInstance();
        app->SetProductKey("dovrin");
        app->SetProductName("SIB");
        app->SetVar("nome_banco_dados", path);
        Exec("delete from BackupConfig");
        // PASTA is the folder the backup wizard proposes. DATAULTIMOBACKUP is left out, so it
        // stays null until a backup is recorded.
        Insert("BackupConfig", {{"OPERADORAID", kOperadora}, {"BACKUPAUTOMATICO", "S"}, {"DIASBACKUP", 7},
                                {"DATASTART", QDate::currentDate()}, {"DATAPREVISTA", QDate::currentDate().addDays(7)},
                                {"PASTA", dir.path()}});
    }
    QString arquivo(const QString& name) const { return QDir(dir.path()).filePath(name); }

    TKVApplication* app = nullptr;
};

TEST_F(FrmBackupTest, TheBackupWizardProposesANameAndChecksIt)
{
    TCaixas caixas;
    auto* w = new TLWFrmBackupFazer(kOperadora);
    w->show();
    EXPECT_EQ(w->windowTitle(), "Fazer Backup");
    EXPECT_EQ(w->lblTitulo()->text(), "Fazer Backup");
    // The proposal is the stored folder, the operator's id, an underscore and a varying part; just
    // its two ends are compared.
    const QString proposto = w->edtPasta()->text();
    EXPECT_TRUE(proposto.startsWith(dir.path() + "/" + kOperadora + "_")) << proposto.toStdString();
    EXPECT_TRUE(proposto.endsWith(".dovk"));

    // Each text breaks one rule. "a|b.dovk" has an existing folder and the right extension, so the
    // character alone is refused; "a.zip" differs in the extension alone. Each gives exactly one
    // box and stays on page 0.
    const struct
    {
        QString texto;
        const char* titulo;
    } cases[] = {
        {"sem-pasta.dovk", "Pasta Não Informada"},
        {dir.path() + "/falta/a.dovk", "Pasta não existe"},
        {dir.path() + "/a|b.dovk", "Arquivo inválido"},
        {dir.path() + "/a.zip", "Extensão inválida"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.titulo);
        caixas.pedidos.clear();
        w->edtPasta()->setText(c.texto);
        w->btnProximo()->click();
        ASSERT_EQ(caixas.pedidos.size(), 1);
        EXPECT_EQ(caixas.pedidos.first().caption, c.titulo);
        EXPECT_EQ(w->PaginaAtual(), 0);
    }

    // An existing file is replaced only when the user says so.
    const QString existente = arquivo("existe.dovk");
    ASSERT_TRUE(kvtest::writeFile(existente, "antigo"));
    w->edtPasta()->setText(existente);
    caixas.pedidos.clear();
    // No keeps the wizard on the first page with the name still in the box, so the second click
    // asks again, and Yes moves on.
    caixas.respostas = {KVMB::IDNO};
    w->btnProximo()->click();
    ASSERT_EQ(caixas.pedidos.size(), 1);
    EXPECT_EQ(caixas.pedidos.first().caption, "Arquivo já existe");
    EXPECT_EQ(w->PaginaAtual(), 0);
    caixas.respostas = {KVMB::IDYES};
    w->btnProximo()->click();
    EXPECT_EQ(w->PaginaAtual(), 1);
    EXPECT_EQ(w->lblDescricao()->text(), "Clique no botão Concluir para gerar o backup");
    w->close();
}

TEST_F(FrmBackupTest, TheBackupWizardCompressesTheDatabaseAndRecordsTheBackup)
{
    TCaixas caixas;
    auto* w = new TLWFrmBackupFazer(kOperadora);
    // The wizard is read after it has closed, so deletion on close is off and the test deletes it
    // at the end.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    // The space and the accented letter check that such a name reaches the disk unchanged.
    const QString alvo = arquivo("Cópia Manual.dovk");
    w->edtPasta()->setText(alvo);
    w->btnProximo()->click();
    ASSERT_EQ(w->PaginaAtual(), 1);
    w->btnConcluir()->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_TRUE(caixas.pedidos.isEmpty());
    EXPECT_EQ(w->FFileTarget, alvo);
    EXPECT_EQ(w->FNomeBancoDados, path);
    EXPECT_FALSE(w->cxProgressBar()->isVisibleTo(w));
    // 78 DA are the first two bytes of a zlib stream written at the highest compression level; a
    // plain copy of the database would not begin with them.
    EXPECT_EQ(kvtest::readFile(alvo).left(2), QByteArray("\x78\xDA", 2));
    EXPECT_FALSE(dm->ConnScript()->Connected()) << "the caller reopens the rest";
    // The wizard leaves the default connection open, and the two queries below depend on it.
    ASSERT_TRUE(KVData::DefaultConnection()->Connected());
    // SetUp left this column null, so today's date can come from this backup alone.
    EXPECT_EQ(Scalar("select DataUltimoBackup from BackupConfig").toDate(), QDate::currentDate());
    // The folder of the chosen file is stored, now with a final slash that the row did not have
    // before.
    EXPECT_EQ(Scalar("select Pasta from BackupConfig").toString(), dir.path() + "/");
    delete w;
}

TEST_F(FrmBackupTest, AFailedBackupIsSaidAndTheWizardStays)
{
    TCaixas caixas;
    auto* w = new TLWFrmBackupFazer(kOperadora);
    w->show();
    // The folder must exist when Próximo is clicked, or the first page would refuse it. Removing
    // it afterwards makes the work itself fail, on the last page.
    const QString pasta = arquivo("some");
    ASSERT_TRUE(QDir().mkpath(pasta));
    w->edtPasta()->setText(pasta + "/a.dovk");
    w->btnProximo()->click();
    ASSERT_TRUE(QDir(pasta).removeRecursively());
    w->btnConcluir()->click();
    ASSERT_EQ(caixas.pedidos.size(), 1);
    EXPECT_EQ(caixas.pedidos.first().caption, "Erro ao gerar Backup");
    EXPECT_TRUE(caixas.pedidos.first().text.startsWith("Erro ao gerar o Backup\r\n"))
        << caixas.pedidos.first().text.toStdString();
    EXPECT_TRUE(w->isVisible());
    // After the failure the wizard can be used again: Concluir for another attempt, Voltar to
    // choose another file.
    EXPECT_EQ(w->PaginaAtual(), 1);
    EXPECT_TRUE(w->btnConcluir()->isEnabled());
    EXPECT_TRUE(w->btnVoltar()->isEnabled());
    EXPECT_TRUE(w->lblConcluir()->isVisibleTo(w));
    // A failed backup is not recorded as the last one.
    EXPECT_TRUE(Scalar("select DataUltimoBackup from BackupConfig").isNull());
    w->close();
}

TEST_F(FrmBackupTest, TheRestoreWizardChecksTheBackupFile)
{
    TCaixas caixas;
    auto* w = new TLWFrmBackupRestaurar(kOperadora);
    w->show();
    EXPECT_EQ(w->windowTitle(), "Restaurar Backup");
    // Neither named file exists, and the extension decides the message: "a.fdb" gives "não
    // encontrado", while "falta.dovk" gives "inexistente".
    const struct
    {
        QString texto;
        const char* titulo;
    } cases[] = {
        {"", "Arquivo não informado"},
        {arquivo("a.fdb"), "Arquivo não encontrado"},
        {arquivo("falta.dovk"), "Arquivo inexistente"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.titulo);
        caixas.pedidos.clear();
        w->edtRestore()->setText(c.texto);
        w->btnProximo()->click();
        ASSERT_EQ(caixas.pedidos.size(), 1);
        EXPECT_EQ(caixas.pedidos.first().caption, c.titulo);
        EXPECT_EQ(w->PaginaAtual(), 0);
    }
    w->close();
}

TEST_F(FrmBackupTest, TheRestoreWizardPutsTheBackupInPlaceOnceItOpens)
{
    const QString copia = arquivo("copia.dovk");
    // The copy is taken before the second row goes in: the database then holds 2 rows and the
    // backup 1, so the count of 1 at the end shows that the backup's content is in place.
    ASSERT_TRUE(TKVBackup(path, copia).Backup());
    KVConnectDefaultTo(path);
    Exec("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('005711', '202402', 'NOVA')");
    ASSERT_EQ(Scalar("select count(*) from Operadora").toInt(), 2);

    TCaixas caixas;
    TLWMain shell;
    TLWAberturaBanco abertura(shell, dm.get());
    auto* w = new TLWFrmBackupRestaurar(kOperadora);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    QString anteriorVisto;
    // Called while the replaced database still exists under the name in anterior. The result says
    // whether the restored one is accepted, and motivo carries the reason back to the wizard. The
    // lambda holds references to abertura and anteriorVisto, so both have to live as long as the
    // wizard may call it.
    w->FConfirmar = [&](const QString& anterior, QString& motivo) {
        anteriorVisto = anterior;
        EXPECT_TRUE(QFileInfo::exists(anterior));
        const bool ok = abertura.ConcluirRestauracao(anterior);
        motivo = abertura.Aviso().Texto;
        return ok;
    };
    w->show();
    w->edtRestore()->setText(copia);
    w->btnProximo()->click();
    // Answers the question. The second box, the notice of success, finds the queue empty and gets
    // IDOK.
    caixas.respostas = {KVMB::IDYES};
    w->btnConcluir()->click();
    ASSERT_EQ(w->result(), QDialog::Accepted) << (caixas.pedidos.isEmpty() ? "" : caixas.pedidos.last().text.toStdString());
    ASSERT_EQ(caixas.pedidos.size(), 2);
    EXPECT_EQ(caixas.pedidos.first().caption, "Restaurar Backup");
    EXPECT_EQ(caixas.pedidos.first().text, TLWFrmBackupRestaurar::Pergunta(copia, path));
    EXPECT_EQ(caixas.pedidos.last().caption, "Backup Restaurado");
    EXPECT_EQ(caixas.pedidos.last().text, "O arquivo de backup foi restaurado com sucesso.\r\n\r\nBackup: " + copia
                                              + "\r\n\r\nRestaurado: " + path);
    // Accepted, the replaced database stays under its previous-copy name.
    EXPECT_EQ(anteriorVisto, TKVArquivoSeguro::NomeAnterior(path));
    EXPECT_TRUE(QFileInfo::exists(anteriorVisto));
    ASSERT_TRUE(KVData::DefaultConnection()->Connected());
    // The row added after the copy is gone.
    EXPECT_EQ(Scalar("select count(*) from Operadora").toInt(), 1);
    delete w;
}

TEST_F(FrmBackupTest, ADamagedBackupIsSaidAndTheDatabaseIsUntouched)
{
    const QString copia = arquivo("copia.dovk");
    ASSERT_TRUE(TKVBackup(path, copia).Backup());
    const QByteArray bytes = kvtest::readFile(copia);
    // The last 100 bytes are cut off: the file still begins like a good backup, and the damage
    // shows when the data runs out too early.
    ASSERT_TRUE(kvtest::writeFile(copia, bytes.left(bytes.size() - 100)));
    // Taken after the backup is made and before the wizard runs, so that a difference later could
    // come from the wizard alone.
    const QByteArray antes = kvtest::fileMd5(path);

    TCaixas caixas;
    auto* w = new TLWFrmBackupRestaurar(kOperadora);
    bool confirmou = false;
    // The assignment also returns true, so a call would both be noticed and accept the restore. A
    // damaged backup must fail before this point.
    w->FConfirmar = [&](const QString&, QString&) { return confirmou = true; };
    w->show();
    w->edtRestore()->setText(copia);
    w->btnProximo()->click();
    caixas.respostas = {KVMB::IDYES};
    w->btnConcluir()->click();
    // The first box is the question, answered with Yes; the second is the error.
    ASSERT_EQ(caixas.pedidos.size(), 2);
    EXPECT_EQ(caixas.pedidos.last().caption, "Erro ao Restaurar Backup");
    EXPECT_TRUE(caixas.pedidos.last().text.contains("incompleto")) << caixas.pedidos.last().text.toStdString();
    EXPECT_FALSE(confirmou);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(kvtest::fileMd5(path), antes);
    w->close();
    KVConnectDefaultTo(path);
}

TEST_F(FrmBackupTest, TheRestoreAsksFirstNamingTheBackupAndItsDateAndNoLeavesTheDatabaseAsItWas)
{
    // A backup under the program's own name: its date is the one in the name.
    const QString copia = arquivo("005711_09052023_1405.dovk");
    ASSERT_TRUE(TKVBackup(path, copia).Backup());
    KVConnectDefaultTo(path);
    Exec("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('005711', '202402', 'NOVA')");
    // The default connection is closed before the hash is taken, so that it does not change the
    // file between the two readings.
    KVTestDatabase::DisconnectDefault();
    const QByteArray antes = kvtest::fileMd5(path);

    TCaixas caixas;
    auto* w = new TLWFrmBackupRestaurar(kOperadora);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    bool confirmou = false;
    w->FConfirmar = [&](const QString&, QString&) { return confirmou = true; };
    w->show();
    w->edtRestore()->setText(copia);
    w->btnProximo()->click();
    caixas.respostas = {KVMB::IDNO};
    w->btnConcluir()->click();
    ASSERT_EQ(caixas.pedidos.size(), 1);
    const TKVMessageRequest& pergunta = caixas.pedidos.first();
    EXPECT_EQ(pergunta.caption, "Restaurar Backup");
    // MB_DEFBUTTON2 makes No the default button: pressing Enter without reading does not replace
    // the database.
    EXPECT_EQ(pergunta.flags, KVMB::MB_YESNO | KVMB::MB_ICONQUESTION | KVMB::MB_DEFBUTTON2);
    EXPECT_EQ(pergunta.text, "O banco de dados será substituído pelo conteúdo do backup.\r\n\r\nBackup: " + copia
                                 + "\r\nData do backup: 09/05/2023 14:05\r\n\r\nBanco de dados substituído: " + path
                                 + "\r\n\r\nDeseja restaurar o backup?");
    // No: nothing replaced, nothing confirmed, the wizard stays on its last page to try again.
    EXPECT_FALSE(confirmou);
    EXPECT_EQ(kvtest::fileMd5(path), antes);
    EXPECT_FALSE(QFileInfo::exists(path + ".anterior"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_TRUE(w->btnConcluir()->isEnabled());
    KVConnectDefaultTo(path);
    // This row was added after the backup was made, so finding it shows that the database in use
    // is still the one from before.
    EXPECT_EQ(Scalar("select count(*) from Operadora where ID_TRIMESTRE = '202402'").toInt(), 1);
    delete w;
}

TEST(LWFrmBackupRestaurar, TheDateOfABackupIsTheOneInItsNameElseTheFilesLastChange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The name is read as ddMMyyyy_HHmm, so 01032024_0907 is 1 March 2024, 09:07. 31022023 has the
    // right shape but is no real day, and "copia do mes" has no date at all; both fall back to the
    // file's time.
    const struct
    {
        const char* nome;
        QDateTime esperado; // invalid: the file's last change
    } casos[] = {
        {"123455_09052023_1405.dovk", QDateTime(QDate(2023, 5, 9), QTime(14, 5))},
        {"000019_01032024_0907.dovk", QDateTime(QDate(2024, 3, 1), QTime(9, 7))},
        {"123455_31022023_1405.dovk", {}}, // no such day
        {"copia do mes.dovk", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = dir.filePath(QString::fromLatin1(c.nome));
        ASSERT_TRUE(kvtest::writeFile(arquivo, "x"));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // A fixed moment in the past, so that the expected time cannot be confused with the moment
        // the file was written.
        const QDateTime mudanca(QDate(2022, 11, 30), QTime(8, 15));
        // Qt sets a file's time on an open file, hence the open above.
        ASSERT_TRUE(f.setFileTime(mudanca, QFileDevice::FileModificationTime));
        f.close();
        EXPECT_EQ(TLWFrmBackupRestaurar::DataDoBackup(arquivo), c.esperado.isValid() ? c.esperado : mudanca);
    }
}

TEST(LWFrmBackupMensagem, SizesInMegabytes)
{
    // A megabyte is 1048576 bytes, shown with one decimal and a comma: 104858 is just over a tenth
    // and gives 0,1, and 1572864 is 1,5. One byte still shows 0,0MB, while zero and negative sizes
    // give no text.
    const struct
    {
        qint64 bytes;
        const char* texto;
    } cases[] = {
        {0, ""}, {-1, ""}, {1, " (0,0MB)"}, {104858, " (0,1MB)"}, {10 * 1048576, " (10,0MB)"}, {1572864, " (1,5MB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(TLWFrmBackupMensagem::TextoTamanho(c.bytes), QString::fromUtf8(c.texto));
    }
}

TEST(LWFrmBackupMensagem, ABackupOverTenMegabytesCannotBeMailed)
{
    QTemporaryDir dir;
    const QString origem = dir.filePath("sib.dovd");
    ASSERT_TRUE(kvtest::writeFile(origem, QByteArray(3 * 1048576, 'x')));
    // One size well under the limit and one a single byte over it. The second still reads "10,0MB"
    // after rounding, so the refusal has to compare bytes and not the text shown.
    for (const qint64 tamanho : {qint64(2 * 1048576), TLWFrmBackupMensagem::kTamanhoMaximoAnexo + 1}) {
        SCOPED_TRACE(tamanho);
        const QString destino = dir.filePath("sib.dovk");
        QFile f(destino);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Gives the file its size without writing the content; the size is what this window is
        // checked on.
        ASSERT_TRUE(f.resize(tamanho));
        f.close();
        TLWFrmBackupMensagem m(origem, destino, TOPCP());
        m.setAttribute(Qt::WA_DeleteOnClose, false);
        // The warning's isVisible() below can be true just when the window itself is shown.
        m.show();
        const bool grande = tamanho > TLWFrmBackupMensagem::kTamanhoMaximoAnexo;
        EXPECT_EQ(m.windowTitle(), "Backup Concluído");
        EXPECT_EQ(m.edtOrigem()->text(), origem + " (3,0MB)");
        EXPECT_EQ(m.edtDestino()->text(), destino + (grande ? " (10,0MB)" : " (2,0MB)"));
        EXPECT_EQ(m.btnEnviarSuporte()->isEnabled(), !grande);
        EXPECT_EQ(m.pnlAvisoTamanho()->isVisible(), grande);
        EXPECT_EQ(m.findChild<QLabel*>("lblAvisoTamanho")->text(), "O tamanho máximo permitido para anexo é 10MB");
    }
}

TEST_F(FrmBackupTest, TheResultOpensTheFolderInTheFileManagerAndMailsTheBackupToSupport)
{
    const QString destino = dir.filePath("005711_01032024_0907.dovk");
    ASSERT_TRUE(kvtest::writeFile(destino, "backup"));
    // The id and the CNPJ are given as bare digits; the mail's text has to show them with their
    // punctuation, 12345-5 and 11.222.333/0001-81.
    TOPCP operadora;
    operadora.FOperadoraID = "123455";
    operadora.FCompetencia = "202401";
    operadora.FRazaoSocial = "Operadora Teste";
    operadora.FCNPJ = "11222333000181";
    TLWFrmBackupMensagem m(dir.filePath("sib.dovd"), destino, operadora);
    m.setAttribute(Qt::WA_DeleteOnClose, false);
    {
        // Catches the "file" addresses the window asks to open. What is opened is the folder, not
        // the backup in it.
        KVTestUrlSpy pastas("file");
        m.btnAbrirLocal()->click();
        ASSERT_EQ(pastas.opened.size(), 1);
        EXPECT_EQ(pastas.opened.first(), QUrl::fromLocalFile(dir.path()));
    }
    QString para, assunto, corpo, anexo;
    // The fields are copied out while the mail window is open, because they are needed after it
    // closes. It is then rejected, so nothing is sent.
    kvtest::quandoAparecer<TKVFrmSendMail>([&](TKVFrmSendMail* mail) {
        para = mail->edtPara()->text();
        assunto = mail->edtAssunto()->text();
        corpo = mail->memMensagem()->toPlainText();
        // With an empty list item(0) is null; the empty text then fails the check on the
        // attachment instead of crashing the test.
        anexo = mail->lstAnexos()->count() > 0 ? mail->lstAnexos()->item(0)->text() : QString();
        mail->reject();
    });
    m.btnEnviarSuporte()->click();
    EXPECT_FALSE(para.isEmpty());
    EXPECT_EQ(assunto, "Backup " + KVApp->ProductName() + "  " + QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(corpo, "Registro ANS: 12345-5\nCNPJ: 11.222.333/0001-81\nNome: Operadora Teste");
    EXPECT_TRUE(anexo.contains("005711_01032024_0907.dovk")) << anexo.toStdString();
}

} // namespace
