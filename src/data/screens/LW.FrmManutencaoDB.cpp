/*
 * Compacts or repairs a database file chosen by the user. btnOKClick checks the path, hands the
 * program's connections to the tools object and calls RunOperation, which asks for confirmation
 * when the file is the open database, runs the tool and reports the outcome. The tools object does
 * its work through an executor set in the constructor, which runs each step as a job behind a wait
 * window. Its log goes to the details memo after success and failure alike, and only success
 * passes control to the base dialog's OK handling.
 */
#include "LW.FrmManutencaoDB.h"

#include "KV.Data.FBEFix.h"
#include "KV.Data.Unidac.h"
#include "KV.Espera.h"
#include "KV.GuardedApplication.h"
#include "KV.System.Environment.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "uDmDb.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The %appname% mark stays in the title until FormShow replaces it in a copy of this text.
const QString kCaption = QStringLiteral("Manutenção de Banco de Dados do %appname%");

// Gives an empty string when there is no application object or the variable isn't set.
// RunOperation then finds no match, because btnOKClick has already refused an empty file name, and
// so asks no question.
QString OpenDatabaseName()
{
    if (KVApp && KVApp->HasVar(QStringLiteral("nome_banco_dados")))
        return KVApp->GetVar(QStringLiteral("nome_banco_dados")).toString();
    return QString();
}

} // namespace

TLWFrmManutencaoDB::TLWFrmManutencaoDB(QWidget* parent)
    : TKVfrmDialogWH(parent), FKVFBE(std::make_unique<TKVFBEFix>()), FGroup(new QGroupBox(ClientArea())),
      FrdbCompactar(new QRadioButton(FGroup)), FrdbReparar(new QRadioButton(FGroup)),
      FedtNomeArquivo(new QLineEdit(ClientArea())), FbtnNomeArquivo(new QToolButton(ClientArea())),
      FMemo(new QPlainTextEdit(ClientArea())), FbtnDetalhes(new QToolButton(ClientArea())),
      FMemoDetalhes(new QPlainTextEdit(ClientArea()))
{
    setObjectName(QStringLiteral("LWFrmManutencaoDB"));
    setWindowTitle(kCaption);
    SetTextHeader(QStringLiteral("Esta rotina permite a compactação e reparação de banco de dados. <br> <br> A mesma "
                                 "deve ser utilizada com cuidado e somente quando realmente necessária."));
    SetImageHeader(QStringLiteral("KV_DATABASEREPAIR32"));
    SetHeaderHeight(80);
    resize(480, 420);
    // The tools run as jobs while the user waits; once started, a tool's step goes to its end.
    FKVFBE->SetExecutor([this](const std::function<TKVFBEFix::TRun()>& rodar) {
        // The result is held by a shared pointer that the job also owns, and rodar is captured by
        // copy, so neither depends on a reference into this call's stack. The value is read only
        // after Executar has returned.
        auto fim = std::make_shared<TKVFBEFix::TRun>();
        TKVTarefa tarefa([rodar, fim](TKVTarefa::TExecucao&) { *fim = rodar(); });
        TKVOpcoesEspera espera;
        espera.Titulo = windowTitle();
        espera.PodeCancelar = false;
        TKVEspera::Executar(tarefa, espera);
        return *fim;
    });

    auto* layout = new QVBoxLayout(ClientArea());
    FGroup->setObjectName(QStringLiteral("rdgOpcoes"));
    FGroup->setTitle(QStringLiteral("Escolha uma das opções "));
    auto* options = new QHBoxLayout(FGroup);
    FrdbCompactar->setObjectName(QStringLiteral("rdbCompactar"));
    FrdbCompactar->setText(QStringLiteral("Compactar"));
    FrdbCompactar->setChecked(true);
    FrdbReparar->setObjectName(QStringLiteral("rdbReparar"));
    FrdbReparar->setText(QStringLiteral("Reparar"));
    options->addWidget(FrdbCompactar);
    options->addWidget(FrdbReparar);
    options->addStretch(1);
    layout->addWidget(FGroup);

    auto* nameLabel = new QLabel(QStringLiteral("Nome do Banco de Dados"), ClientArea());
    nameLabel->setBuddy(FedtNomeArquivo);
    layout->addWidget(nameLabel);
    auto* nameRow = new QHBoxLayout;
    FedtNomeArquivo->setObjectName(QStringLiteral("edtNomeArquivo"));
    FbtnNomeArquivo->setObjectName(QStringLiteral("edtNomeArquivoButton"));
    FbtnNomeArquivo->setText(QStringLiteral("..."));
    nameRow->addWidget(FedtNomeArquivo, 1);
    nameRow->addWidget(FbtnNomeArquivo);
    layout->addLayout(nameRow);

    auto* memoLabel = new QLabel(QStringLiteral("Mensagens de acompanhamento"), ClientArea());
    memoLabel->setBuddy(FMemo);
    layout->addWidget(memoLabel);
    FMemo->setObjectName(QStringLiteral("Memo"));
    FMemo->setReadOnly(true);
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(FMemo, 1);
    // What the tools wrote (in their own language) stays behind this button.
    FbtnDetalhes->setObjectName(QStringLiteral("btnDetalhes"));
    FbtnDetalhes->setText(QStringLiteral("Detalhes técnicos"));
    FbtnDetalhes->setCheckable(true);
    // There is nothing to show yet; MostrarDetalhes enables the button once the log has text.
    FbtnDetalhes->setEnabled(false);
    FMemoDetalhes->setObjectName(QStringLiteral("MemoDetalhes"));
    FMemoDetalhes->setReadOnly(true);
    FMemoDetalhes->setVisible(false);
    layout->addWidget(FbtnDetalhes, 0, Qt::AlignLeft);
    layout->addWidget(FMemoDetalhes, 1);
    connect(FbtnDetalhes, &QToolButton::toggled, FMemoDetalhes, &QWidget::setVisible);

    connect(FbtnNomeArquivo, &QToolButton::clicked, this, &TLWFrmManutencaoDB::cxButtonEdit1PropertiesButtonClick);
    CenterForm();
}

// Defined here because the header only declares TKVFBEFix, and unique_ptr needs the complete type
// to destroy it.
TLWFrmManutencaoDB::~TLWFrmManutencaoDB() = default;

void TLWFrmManutencaoDB::showEvent(QShowEvent* event)
{
    TKVfrmDialogWH::showEvent(event);
    // A show event can come more than once in a window's life. The flag lets FormShow run only the
    // first time, so showing the window again doesn't clear the messages or overwrite a path the
    // user has chosen.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TLWFrmManutencaoDB::FormShow()
{
    FMemo->clear();
    FMemoDetalhes->clear();
    FedtNomeArquivo->setText(TKVDBConnection::GetInstance()->GetConnection()->DatabaseName);
    QString title = QGuiApplication::applicationDisplayName();
    // The product name takes precedence; the Qt display name serves when there is no application
    // object or its product name is empty.
    if (KVApp && !KVApp->ProductName().isEmpty())
        title = KVApp->ProductName();
    setWindowTitle(QString(kCaption).replace(QStringLiteral("%appname%"), title));
}

void TLWFrmManutencaoDB::cxButtonEdit1PropertiesButtonClick()
{
    const QString chosen = KVWindows::OpenDialog(QStringLiteral("Banco de Dados|*.fdb;*.FDB|Todos os arquivos|*"),
                                                 QStringLiteral("fdb"), QFileInfo(FedtNomeArquivo->text()).path(),
                                                 windowTitle());
    // An empty answer means no file was chosen, and the path already in the edit is kept.
    if (!chosen.isEmpty())
        FedtNomeArquivo->setText(chosen);
}

void TLWFrmManutencaoDB::btnOKClick()
{
    const QString name = FedtNomeArquivo->text().trimmed();
    if (name.isEmpty()) {
        KVWindows::MessageBox(QStringLiteral("Deve ser informado o nome do banco de dados"), QStringLiteral("Atenção"),
                              KVMB::MB_ICONWARNING);
        return;
    }
    // The path is looked up in the file system, so a directory or a name that doesn't exist stops
    // here, before any connection is handed over or any tool starts.
    if (!QFileInfo(name).isFile()) {
        KVWindows::MessageBox(QStringLiteral("O banco de dados informado é inválido. Informado:")
                                  + KVEnvironment::NewLine() + name,
                              QStringLiteral("Atenção"), KVMB::MB_ICONWARNING);
        return;
    }
    FMemo->clear();
    FMemoDetalhes->clear();
    // Keeps a second click from starting another operation while this one runs. The button comes
    // back after success, refusal or a reported error.
    btnOK()->setEnabled(false);
    FNomeArquivo = name;
    // The tools object must know the program's connections before RunOperation starts; the script
    // connection is added only if its data module exists.
    FKVFBE->SetDBConnection(TKVDBConnection::GetInstance()->GetConnection());
    if (dmdb)
        FKVFBE->AddConnection(dmdb->ConnScript());
    const bool ok = RunOperation(FrdbCompactar->isChecked());
    btnOK()->setEnabled(true);
    // After a refusal or an error the base handler isn't called, so the user can read the details
    // or try again.
    if (ok)
        TKVfrmDialogWH::btnOKClick();
}

// Called on both outcomes. An empty log leaves the button disabled, and a new log replaces the
// text of the previous operation.
void TLWFrmManutencaoDB::MostrarDetalhes()
{
    const QString log = FKVFBE->GetLog().trimmed();
    FMemoDetalhes->setPlainText(log);
    FbtnDetalhes->setEnabled(!log.isEmpty());
}

bool TLWFrmManutencaoDB::RunOperation(bool compactar)
{
    const QString operation = compactar ? QStringLiteral("compactar") : QStringLiteral("reparar");
    const QString errorCaption = QStringLiteral("Erro ao tentar ") + operation + QStringLiteral(" o banco de dados");
    // Letter case is ignored, so "C:\Dados\BASE.FDB" and "c:\dados\base.fdb" count as the same
    // file. Only this case needs the question, since the program itself has that database open.
    if (FNomeArquivo.compare(OpenDatabaseName().trimmed(), Qt::CaseInsensitive) == 0) {
        const QString question = (compactar ? QStringLiteral("Para compactar o banco atual é necessário fechar o banco de dados")
                                            : QStringLiteral("Para reparar o banco atual é necessário fechar o banco de dados"))
                                 + KVEnvironment::NewLine(2) + QStringLiteral("Confirma?");
        if (KVWindows::MessageBox(question, compactar ? QStringLiteral("Compactar Banco") : QStringLiteral("Reparar Banco"),
                                  KVMB::MB_YESNO | KVMB::MB_ICONQUESTION)
            != KVMB::IDYES)
            return false;
    }
    // Written after the question, so a refusal leaves the progress memo empty.
    FMemo->appendPlainText(compactar ? QStringLiteral("Compactando banco de dados...")
                                     : QStringLiteral("Reparando banco de dados..."));
    try {
        if (compactar)
            FKVFBE->Compactar(FNomeArquivo);
        else
            FKVFBE->Reparar(FNomeArquivo);
    } catch (const EKVException& e) {
        // The details are filled before the message box appears, so they are already in place when
        // the user returns to the window.
        MostrarDetalhes();
        // The tools' whole log is for support: the message holds only its last lines.
        TKVGuardedApplication::Registrar(errorCaption + QStringLiteral(": ") + e.message() + QLatin1Char('\n')
                                         + FKVFBE->GetLog());
        // The program's own sentence first; the tool's last lines after it go to the details.
        const QString blank = KVEnvironment::NewLine(2);
        // Splits the message at its first blank line. If "Falhou" is followed by a blank line and
        // tool output, cut is 6: lead becomes "Falhou" and output starts at 6 plus the length of
        // the break. Without a blank line cut is -1, so the whole message is lead and output is
        // empty.
        const qsizetype cut = e.message().indexOf(blank);
        const QString lead = cut < 0 ? e.message() : e.message().left(cut);
        const QString output = cut < 0 ? QString() : e.message().mid(cut + blank.size()).trimmed();
        KVWindows::MessageBox(QStringLiteral("Ocorreu um erro ao tentar ") + operation + QStringLiteral(" o banco de dados")
                                  + blank + lead,
                              errorCaption, KVMB::MB_ICONWARNING, output);
        return false;
    }
    MostrarDetalhes();
    FMemo->appendPlainText(QString());
    FMemo->appendPlainText(QStringLiteral("Processo concluído..."));
    KVWindows::MessageBox(QStringLiteral("Processo concluído"), QStringLiteral("Processo concluído"),
                          KVMB::MB_ICONINFORMATION);
    KVEnvironment::GCCollector();
    return true;
}
