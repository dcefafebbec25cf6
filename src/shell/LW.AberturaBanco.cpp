#include "LW.AberturaBanco.h"

#include "Dominio.ParTrabalho.h"
#include "KV.Backup.h"
#include "KV.Data.Coluna.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.Paralela.h"
#include "KV.Data.h"
#include "KV.IO.Manutencao.h"
#include "KV.IO.Motivo.h"
#include "KV.IO.Seguro.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"
#include "LW.AppInfo.h"
#include "LW.Lib.h"
#include "LW.Main.h"
#include "Opcao.Entity.h"
#include "Operadora.Entity.h"
#include "dovrin.model.dao.h"
#include "uDmDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <sys/stat.h>

namespace {
const char* const kBr = "\r\n";
const char* const kAbrirAutomatico = "O formulário para selecionar a Operadora/Competência será aberto automaticamente.";
const char* const kTituloAbrir = "Erro ao tentar abrir o banco de dados";

void setVar(const char* name, const QString& value)
{
    TKVApplication::GetInstance()->SetVar(QString::fromLatin1(name), value);
}
QString productName() { return KVApp ? KVApp->ProductName() : QString(); }

// The user's text for an error met in a step: the step's Portuguese lead, then the error's
// own message when it is the program's (Portuguese); an engine's text goes to the details.
TLWAviso avisoDe(const std::exception& e, const QString& lead, const QString& titulo)
{
    const QString br = QLatin1String(kBr);
    TLWAviso aviso{lead, titulo, QString()};
    if (const auto* kv = dynamic_cast<const EKVException*>(&e)) {
        if (kv->className() == QLatin1String("EKVDatabaseError")) {
            aviso.Detalhes = kv->className() + br + kv->message();
        } else {
            aviso.Texto += br + br + kv->message();
            aviso.Detalhes = kv->details();
        }
    } else {
        aviso.Detalhes = QString::fromUtf8(e.what());
    }
    return aviso;
}
} // namespace

TLWAberturaBanco::TLWAberturaBanco(TLWMain& shell, Tdmdb* dataModule) : FShell(shell), FDataModule(dataModule) {}

void TLWAberturaBanco::Falhou(const QString& texto, const QString& titulo, const QString& detalhes)
{
    FAviso = TLWAviso{texto, titulo, detalhes};
}

bool TLWAberturaBanco::Conectado() const
{
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
    return conn && conn->Connected();
}

void TLWAberturaBanco::Desconectar()
{
    if (FDataModule && FDataModule->ConnScript())
        FDataModule->ConnScript()->Disconnect();
    FShell.FecharBancoDados();
}

bool TLWAberturaBanco::Conectar()
{
    FAviso = {};
    bool moved = false;
    const QString name = RenomearExtensaoLegada(TKVApplication::GetInstance()->GetVarText(QStringLiteral("nome_banco_dados")), &moved);
    if (moved) {
        setVar("nome_banco_dados", name);
        try {
            FShell.SalvarINI();
        } catch (const EKVException& e) {
            // The file opens all the same; the next start looks for the old name.
            Falhou(e.message(), productName(), e.details());
        }
    }
    try {
        FShell.AbrirBancoDados(TLWAppKey::lwkSIB);
    } catch (const EKVException& e) {
        Desconectar();
        Falhou(e.message(), QString::fromUtf8(kTituloAbrir), e.details());
        return false;
    } catch (const std::exception& e) {
        Desconectar();
        FAviso = avisoDe(e, TLWMain::MensagemFalhaAbrir(name, QString()), QString::fromUtf8(kTituloAbrir));
        return false;
    }
    const TLWAppInfo appInfo(TLWAppKey::lwkSIB);
    bool pertence = false;
    try {
        pertence = TLWMain::PertenceAPP(appInfo.AppKeySTR());
    } catch (const std::exception&) {
        pertence = false;
    }
    if (!pertence) {
        // Nothing of a database of another application is used or changed.
        Desconectar();
        Falhou(TLWMain::MensagemBancoInvalido(name), QStringLiteral("Banco inválido"));
        return false;
    }
    try {
        if (FDataModule)
            FDataModule->DatabaseUpdate();
        FTema = TLWMain::GetTemaOpcao();
        if (FDataModule)
            FDataModule->ConfigurarCopiaConexaoDBConnection();
    } catch (const std::exception& e) {
        Desconectar();
        FAviso = avisoDe(e,
                         QStringLiteral("Não foi possível atualizar o banco de dados \"") + name
                             + QStringLiteral("\" para a versão atual do ") + productName() + QLatin1Char('.'),
                         QString::fromUtf8(kTituloAbrir));
        return false;
    }
    AquecerListas();
    return true;
}

void TLWAberturaBanco::AquecerListas()
{
    QStringList comandos{QStringLiteral("select first 0 * from Beneficiario"),
                         QStringLiteral("select first 0 * from Beneficiario_ans"),
                         QStringLiteral("select first 0 * from Movimento")};
    // A list's page boundary compares names in the column's collation and in the order's: the
    // engine makes each collation for an attachment when a statement first names it, which costs
    // milliseconds.
    if (KVColuna::SemCaixa(QStringLiteral("Beneficiario"), QStringLiteral("NOME")))
        comandos << QStringLiteral("select first 0 nome from Beneficiario where nome = ? or nome collate %1 = "
                                   "cast(? as varchar(8191) character set utf8) collate %1")
                        .arg(KVColuna::kColacaoOrdemNomes);
    KVTarefaBanco::Aquecer(comandos);
}

bool TLWAberturaBanco::Reabrir(const QString& anterior, bool estavaAberto)
{
    setVar("nome_banco_dados", anterior);
    if (!estavaAberto || anterior.isEmpty())
        return false;
    const TLWAviso motivo = FAviso;
    const bool ok = Conectar();
    // The user learns why the new file failed, not that the old one opened.
    FAviso = motivo;
    return ok;
}

bool TLWAberturaBanco::CriarNovoBanco(const QString& destino, const TCriarArquivo& criar)
{
    FAviso = {};
    const QString anterior = TKVApplication::GetInstance()->HasVar(QStringLiteral("nome_banco_dados"))
                                 ? TKVApplication::GetInstance()->GetVarText(QStringLiteral("nome_banco_dados"))
                                 : QString();
    const bool estavaAberto = Conectado();
    const QString br = QLatin1String(kBr);
    const QString intacto = QFileInfo::exists(destino) ? br + br + QStringLiteral("O arquivo \"") + destino
                                                             + QStringLiteral("\" não foi alterado.")
                                                       : QString();

    // Nothing can be built in a read-only folder, and a read-only file is the user's to keep: said
    // before anything is closed.
    QString leitura = KVMotivo::PastaSomenteLeitura(destino);
    if (leitura.isEmpty())
        leitura = KVMotivo::SomenteLeitura(destino);
    if (!leitura.isEmpty()) {
        Falhou(QStringLiteral("Não foi possível criar o banco de dados \"") + destino + QStringLiteral("\".") + br + br
                   + leitura + intacto,
               QStringLiteral("Erro"));
        return false;
    }

    // The new file is built and proven beside the old one; the old one is not touched yet. Locked
    // before the old one is closed: no other copy opens it until the new one is in its place.
    TKVManutencao manutencao(destino);
    const QString novo = TKVArquivoSeguro::NomeAoLado(QFileInfo(destino).absoluteFilePath(), QStringLiteral("novo"));
    Desconectar();
    const QString impedimento = manutencao.Impedimento();
    if (!impedimento.isEmpty()) {
        Falhou(QStringLiteral("Não foi possível criar o banco de dados \"") + destino + QStringLiteral("\".") + br + br
                   + impedimento + intacto,
               QStringLiteral("Erro"));
        Reabrir(anterior, estavaAberto);
        return false;
    }
    // The file the user chose to replace: a change made to it meanwhile is not replaced.
    manutencao.Registrar();
    if (!criar(novo)) {
        QFile::remove(novo);
        Reabrir(anterior, estavaAberto);
        return false;
    }
    // Nothing of the user's is there yet: its upgrade writes without forcing each page. A file the
    // engine cannot attach is said by the open that follows.
    KVDBTemplate::BeginWorkingDatabase(novo);
    // Personal health data: the replaced file's mode, or the owner's alone.
    struct stat substituido {};
    const mode_t modo = ::stat(QFile::encodeName(destino).constData(), &substituido) == 0
                            ? ((substituido.st_mode & 0666) | S_IRUSR | S_IWUSR)
                            : (S_IRUSR | S_IWUSR);
    ::chmod(QFile::encodeName(novo).constData(), modo);
    setVar("nome_banco_dados", novo);
    if (!Conectar()) {
        FAviso.Texto += intacto;
        Desconectar();
        QFile::remove(novo);
        Reabrir(anterior, estavaAberto);
        return false;
    }
    Desconectar();
    // On the disk whole, with forced writes on, before it takes the name.
    QString naoConcluido;
    if (!KVDBTemplate::FinishWorkingDatabase(novo, &naoConcluido)) {
        Falhou(QStringLiteral("Não foi possível criar o banco de dados \"") + destino + QStringLiteral("\".") + br + br
                   + naoConcluido + intacto,
               QStringLiteral("Erro"));
        QFile::remove(novo);
        Reabrir(anterior, estavaAberto);
        return false;
    }

    // The old file is kept under its previous-copy name and the new one takes its name in one
    // rename: at every moment the name holds a whole database, the old one or the new one.
    const QString guardado = QFileInfo::exists(destino) ? TKVArquivoSeguro::NomeAnterior(destino) : QString();
    const QString alterado = QStringLiteral("O arquivo \"") + destino
                             + QStringLiteral("\" foi alterado por outro programa enquanto o novo banco de dados era "
                                              "criado: ele não foi substituído e continua como está, com as alterações.");
    if (!manutencao.Inalterado()) {
        Falhou(alterado, QStringLiteral("Erro"));
        QFile::remove(novo);
        Reabrir(anterior, estavaAberto);
        return false;
    }
    try {
        manutencao.Substituir(novo, alterado);
    } catch (const EKVException& e) {
        Falhou(QStringLiteral("Não foi possível substituir o arquivo \"") + destino + QStringLiteral("\".") + br + br
                   + e.message() + intacto,
               QStringLiteral("Erro"));
        QFile::remove(novo);
        Reabrir(anterior, estavaAberto);
        return false;
    }
    setVar("nome_banco_dados", destino);
    if (!Conectar()) {
        Desconectar();
        // The old file goes back over the new one in one rename; a name that had none is free
        // again. Where the old one cannot go back, the user is told where it is kept.
        if (guardado.isEmpty()) {
            QFile::remove(destino);
            FAviso.Texto += intacto;
        } else if (TKVBackup::DesfazerRestauracao(destino, guardado)) {
            FAviso.Texto += intacto;
        } else {
            FAviso.Texto += br + br + QStringLiteral("O banco de dados anterior está guardado em \"") + guardado + QStringLiteral("\".");
        }
        Reabrir(anterior, estavaAberto);
        return false;
    }
    try {
        FShell.SalvarINI();
    } catch (const EKVException& e) {
        Falhou(e.message(), productName(), e.details());
    }
    return true;
}

bool TLWAberturaBanco::ConcluirRestauracao(const QString& anterior)
{
    // Accepted, the replaced database stays under its previous-copy name.
    if (Conectar())
        return true;
    TLWAviso motivo = FAviso;
    Desconectar();
    const QString database = TKVApplication::GetInstance()->GetVarText(QStringLiteral("nome_banco_dados"));
    const QString br = QLatin1String(kBr);
    if (TKVBackup::DesfazerRestauracao(database, anterior)) {
        motivo.Texto += br + br + QStringLiteral("O backup não foi restaurado; o banco de dados \"") + database
                        + QStringLiteral("\" foi mantido como estava.");
        Conectar();
    } else {
        motivo.Texto += br + br + QStringLiteral("O banco de dados anterior está guardado em \"") + anterior
                        + QStringLiteral("\".");
    }
    FAviso = motivo;
    return false;
}

TLWAberturaBanco::TRestauracao TLWAberturaBanco::RestaurarCompetencia()
{
    FAviso = {};
    try {
        TOpcaoDAL::CarregarUltimaOperadoraTrimestre();
        if (TOperadoraDAL::TabelaVazia()) {
            Falhou(MensagemSemOperadora(), productName());
            return TRestauracao::Selecionar;
        }
        const TParTrabalho par = TParTrabalho::DaSelecao();
        if (!TOperadoraDAL::OperadoraExists(par.Operadora, par.Competencia)) {
            Falhou(MensagemCompetenciaNaoEncontrada(par.Operadora, par.Competencia), productName());
            return TRestauracao::Selecionar;
        }
        return TRestauracao::Pronta;
    } catch (const std::exception& e) {
        FAviso = avisoDe(e, QStringLiteral("Não foi possível ler a Operadora/Competência deste banco de dados."),
                         productName());
        return TRestauracao::Erro;
    }
}

bool TLWAberturaBanco::CarregarOperadora(TOperadoraModel& operadora)
{
    operadora = TOperadoraModel();
    try {
        if (!TOperadoraDAL(TParTrabalho::DaSelecao()).CarregarOperadora(operadora))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    setVar("nome_operadora", operadora.NOME);
    setVar("cnpj_operadora", operadora.CNPJ);
    return true;
}

bool TLWAberturaBanco::CompetenciaExiste() const
{
    try {
        const TParTrabalho par = TParTrabalho::DaSelecao();
        return TOperadoraDAL::OperadoraExists(par.Operadora, par.Competencia);
    } catch (const std::exception&) {
        return false;
    }
}

bool TLWAberturaBanco::AtivarCompetencia(TOperadoraModel& operadora)
{
    FAviso = {};
    try {
        const TParTrabalho par = TParTrabalho::DaSelecao();
        if (!CarregarOperadora(operadora)) {
            Falhou(MensagemCompetenciaNaoEncontrada(par.Operadora, par.Competencia), productName());
            return false;
        }
        TModelDAO(par).RecalcularTotaisCorrecao();
        TLWLib::UpdateBackupConfigDadosDefault(KVData::DefaultConnection(), par.Operadora);
        return true;
    } catch (const std::exception& e) {
        FAviso = avisoDe(e, QStringLiteral("Não foi possível abrir a Competência da operadora."), productName());
        return false;
    }
}

QString TLWAberturaBanco::RenomearExtensaoLegada(const QString& fileName, bool* moved)
{
    if (moved)
        *moved = false;
    const QFileInfo info(fileName);
    if (!KVString::Equals(info.suffix().trimmed(), QStringLiteral("dbdovrin")))
        return fileName;
    const QString target = fileName.left(fileName.size() - info.suffix().size()) + QStringLiteral("dovd");
    // QFile::rename never replaces an existing file: an older copy at the new name is kept.
    if (!QFile::exists(fileName) || QFile::exists(target) || !QFile::rename(fileName, target))
        return fileName;
    if (moved)
        *moved = true;
    return target;
}

QString TLWAberturaBanco::MensagemSemOperadora()
{
    return QStringLiteral("Não existe nenhuma Operadora/Competência cadastrada para este banco de dados.")
           + QLatin1String(kBr) + QLatin1String(kBr) + QString::fromUtf8(kAbrirAutomatico);
}

QString TLWAberturaBanco::MensagemCompetenciaNaoEncontrada(const QString& idOperadora, const QString& idTrimestre)
{
    return QStringLiteral("Não foi possível abrir a Competência \"")
           + KVString::FormatMask(idTrimestre, TFormatMask::fmTrimestre) + QStringLiteral("\" da operadora \"")
           + idOperadora + QStringLiteral("\".") + QLatin1String(kBr) + QString::fromUtf8(kAbrirAutomatico);
}

QString TLWAberturaBanco::MensagemBancoNaoEncontrado(const QString& productName, const QString& fileName)
{
    return QStringLiteral("O último Banco de Dados utilizado do ") + productName + QStringLiteral(" \"") + fileName
           + QStringLiteral("\" não foi encontrado.") + QLatin1String(kBr) + QLatin1String(kBr)
           + QStringLiteral("O formulário para informar a localização será aberto automaticamente.");
}
