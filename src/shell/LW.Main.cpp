/*
 * Decides which INI and database files the program uses, opens the database and tells whether it
 * belongs to the application. LerINI comes first: it publishes nome_arquivo_ini and
 * nome_banco_dados as application variables, and SalvarINI and AbrirBancoDados read them from
 * there. Once AbrirBancoDados has connected, PertenceAPP and GetTemaOpcao can query the database.
 * Failures mostly surface as EKVException with a text for the user, but a database argument with
 * the wrong extension is reported by LerINI through FHasError and FErro. DestinoSalvarComo and
 * CopiarBanco serve saving under another name.
 */
#include "LW.Main.h"

#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"
#include "LW.AppInfo.h"
#include "LW.IniFile.h"
#include "LW.Lib.h"
#include "LW.Settings.h"
#include "LW.AppDBInfo.h"
#include "KV.Data.h"
#include "KV.DBUpdate.h"
#include "KV.Data.Motivo.h"
#include "KV.IO.Motivo.h"
#include "KV.IO.Manutencao.h"
#include "KV.IO.Seguro.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

namespace {
const char* const kLineBreak = "\r\n";

QString messageOf(const std::exception& e)
{
    // The project's own exceptions carry their text as a QString; for others what() is read as
    // UTF-8.
    if (const auto* kv = dynamic_cast<const EKVException*>(&e))
        return kv->message();
    return QString::fromUtf8(e.what());
}

QString defaultDatabaseExtension()
{
    const TLWAppInfo appInfo(TLWLib::GetAppkey(QString()));
    return appInfo.DBDefaultExtension();
}
} // namespace

QString TLWMain::GetNomeArquivoIni() const
{
    // Beside the user's configuration, not the program: the program folder is not writable.
    if (KVApp && !KVApp->ConfigFile().isEmpty())
        return KVApp->ConfigFile();
    return TKVApplication::ConfigDirectory() + QStringLiteral("/dovrin.ini");
}

QString TLWMain::GetNomeBancoDadosPadrao()
{
    // The checks throw inside the try on purpose: their texts get the same heading as other
    // failures, with the reason on the second line.
    try {
        if (!KVApp)
            throw EKVException(QStringLiteral("O objeto do aplicativo não foi criado."));
        const QString extension = defaultDatabaseExtension();
        if (KVString::Empty(KVApp->ProductKey()) || KVString::Empty(extension))
            throw EKVException(QStringLiteral("A chave do produto ou a extensão do banco de dados não está definida."));
        return TKVApplication::DataDirectory() + QLatin1Char('/') + KVApp->ProductKey() + QLatin1Char('.')
               + extension;
    } catch (const std::exception& e) {
        throw EKVException(QStringLiteral("Erro: Não foi possível obter o nome do Banco de Dados.")
                           + QLatin1String(kLineBreak) + messageOf(e));
    }
}

QString TLWMain::GetAPIHostPadrao() { return QStringLiteral("api.vortale.com.br"); }

QStringList TLWMain::ArgumentosBancoDados()
{
    // Only an item that is no switch and no switch's value names the database file.
    const TKVLineParameters p = TKVApplication::ParseLineParameters(
        QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList());
    return p.hasDatabaseFile ? QStringList{p.databaseFile} : QStringList{};
}

// Takes the database name from the first argument when there is one, otherwise from the INI, and
// falls back to the default name. Settings are loaded before the argument is checked, so they are
// in place even when the file is refused.
void TLWMain::LerINI(const QStringList& arguments)
{
    TKVApplication* app = TKVApplication::GetInstance();
    const QString iniName = GetNomeArquivoIni();
    app->SetVar(QStringLiteral("nome_arquivo_ini"), iniName);
    const QString defaultDatabase = GetNomeBancoDadosPadrao();
    // Set before the INI is looked for, because SalvarINI writes this variable into a newly
    // created file.
    app->SetVar(QStringLiteral("nome_banco_dados"), defaultDatabase);

    // On a first run this creates the INI. It stands outside the try, so a failure to save keeps
    // its own message without the "Erro:" prefix.
    if (!QFileInfo::exists(iniName))
        SalvarINI();

    // Clears the outcome of an earlier call; callers look at FHasError after a normal return,
    // since a refused argument does not throw.
    FHasError = false;
    FErro.clear();
    try {
        const TLWIniFile ini(iniName);
        if (!ini.Loaded())
            throw EKVException(QStringLiteral("Não foi possível ler o arquivo ini (%1): %2")
                                   .arg(iniName, ini.ErrorString()));
        TLWSettings::Ler(ini, *app);

        QString name;
        if (arguments.isEmpty()) {
            name = ini.ReadString(QStringLiteral("Database"), QStringLiteral("Database"), defaultDatabase);
        } else {
            name = arguments.first();
            // What follows the last dot is the extension, and a name without a dot has an empty
            // one, which is refused unless the default extension is empty too. A name read from
            // the INI skips this check.
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
            if (!KVString::Equals(extension, defaultDatabaseExtension())) {
                FErro = QStringLiteral("O arquivo de banco de dados informado não é válido para o ")
                        + app->ProductName() + QLatin1Char('.') + QLatin1String(kLineBreak)
                        + QLatin1String(kLineBreak) + QStringLiteral("Arquivo: ") + name;
                FHasError = true;
                // Leaves nome_banco_dados at the default set above, not at the refused file.
                return;
            }
        }
        app->SetVar(QStringLiteral("nome_banco_dados"), name);
    } catch (const std::exception& e) {
        throw EKVException(QStringLiteral("Erro:") + messageOf(e));
    }
}

void TLWMain::SalvarINI()
{
    TKVApplication* app = TKVApplication::GetInstance();
    const QString iniName = app->GetVar(QStringLiteral("nome_arquivo_ini")).toString();
    // Loads the current file first, so its other keys and comments survive the rewrite. When it
    // cannot be read nothing is written, and the read error becomes the reason.
    TLWIniFile ini(iniName);
    QString reason = ini.ErrorString();
    if (ini.Loaded()) {
        // The name comes from the application variable, so a newly chosen database must be stored
        // there before saving.
        ini.WriteString(QStringLiteral("Database"), QStringLiteral("Database"),
                        app->GetVar(QStringLiteral("nome_banco_dados")).toString());
        if (ini.UpdateFile())
            return;
        reason = ini.ErrorString();
    }
    throw EKVException(QStringLiteral("Erro ao salvar arquivo ini (") + iniName + QStringLiteral(")") + reason);
}

// Turns an exception while disconnecting into false, so it can be called before opening whatever
// state the connection is in. AbrirBancoDados ignores the result.
bool TLWMain::FecharBancoDados()
{
    try {
        TKVDBConnection::GetInstance()->GetConnection()->SetConnected(false);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Maps the engine's text to a cause the user can act on. The tests run from specific to broad and
// the first match wins, so their order matters.
QString TLWMain::MensagemFalhaAbrir(const QString& database, const QString& message)
{
    const QString br = QLatin1String(kLineBreak);
    const QString engine = message.trimmed();
    auto has = [&engine](const char* words) { return engine.contains(QLatin1String(words), Qt::CaseInsensitive); };
    // What the engine's words mean for the user; the words themselves go to the details.
    const QString readOnly = KVMotivo::SomenteLeitura(database);
    QString cause;
    // Compares the whole message, unlike the substring tests below; a longer text that merely
    // contains these words goes on to them.
    if (KVString::Equals(engine, QStringLiteral("unavailable database")))
        cause = QStringLiteral("Possível Causa Erro: O Servidor de Banco de Dados Firebird não está instalado !");
    else if (has("not a valid database"))
        cause = QStringLiteral("O arquivo não é um banco de dados válido.");
    else if (has("unsupported on-disk structure"))
        cause = QStringLiteral("O arquivo foi criado por uma versão do Firebird que este programa não abre.");
    else if (has("No such file"))
        cause = QStringLiteral("O arquivo não foi encontrado.");
    else if (has("read-write access") || has("read-only") || (has("Permission denied") && !readOnly.isEmpty()))
        cause = KVMotivoMotor::BancoSomenteLeitura(database);
    else if (has("Permission denied"))
        cause = QStringLiteral("Você não tem permissão para abrir este arquivo.");
    else if (has("lock") || has("in use") || has("shutdown"))
        cause = TKVManutencao::MensagemEmUso();
    else
        cause = QStringLiteral("Verifique se o arquivo existe, se é um banco de dados do sistema e se não está em uso "
                               "por outro programa.");
    return QStringLiteral("Não foi possível abrir o Banco de Dados \"") + database + QStringLiteral("\".") + br + br
           + cause;
}

QString TLWMain::DetalhesFalhaAbrir(const QString& className, const QString& message)
{
    return className + QLatin1String(kLineBreak) + message.trimmed();
}

// Drops the current connection, registers one for nome_banco_dados and connects it. It returns
// true or throws; there is no false result, so callers have to catch.
bool TLWMain::AbrirBancoDados(TLWAppKey LWAppKey)
{
    FecharBancoDados();
    const QString name = TKVApplication::GetInstance()->GetVar(QStringLiteral("nome_banco_dados")).toString();
    TKVDBConnection* registry = TKVDBConnection::GetInstance();
    // Kept apart from the connect step: a failure while registering says nothing about the
    // database file, so its message is passed on without a guessed cause.
    try {
        TLWAppDBInfo dbInfo(LWAppKey);
        dbInfo.AddConnection(*registry, name);
    } catch (const std::exception& e) {
        throw EKVException(messageOf(e));
    }
    try {
        registry->GetConnection()->Connect();
    } catch (const EKVBancoEmManutencao& e) {
        throw EKVException(QStringLiteral("Não foi possível abrir o Banco de Dados \"") + name + QStringLiteral("\".")
                           + QLatin1String(kLineBreak) + QLatin1String(kLineBreak) + e.message());
    } catch (const EKVException& e) {
        // The first text is for the user; the second keeps the class name and the engine's words
        // as details.
        throw EKVException(MensagemFalhaAbrir(name, e.message()), DetalhesFalhaAbrir(e.className(), e.message()));
    } catch (const std::exception& e) {
        const QString what = QString::fromUtf8(e.what());
        throw EKVException(MensagemFalhaAbrir(name, what), DetalhesFalhaAbrir(QStringLiteral("Exception"), what));
    }
    // The writer is optional. If it throws on the name it is called again with "?", so a name it
    // cannot take does not make the opening fail.
    if (FStatusWriter) {
        try {
            FStatusWriter(name.toLower());
        } catch (const std::exception&) {
            FStatusWriter(QStringLiteral("?"));
        }
    }
    return true;
}

// Names a table whose presence marks a database as the application's when no key is stored in it.
// Other keys get an empty name, which PertenceAPP takes as "does not belong".
QString TLWMain::TabelaMarcadora(const QString& AppKeyStr)
{
    if (KVString::Equals(AppKeyStr.trimmed(), TLWAppInfo::KeyText(TLWAppKey::lwkSIB)))
        return QStringLiteral("RPX_INCLUIDOS");
    return QString();
}

// Trusts the stored key when there is one and looks for the marker table otherwise. A stored key
// that differs is final: the marker is not tried.
bool TLWMain::PertenceAPP(const QString& AppKeyStr)
{
    QString stored;
    try {
        TKVDBUpdate update;
        stored = update.GetAppKey();
    } catch (const std::exception&) {
        stored.clear();
    }
    if (stored.trimmed().isEmpty()) {
        const QString marker = TabelaMarcadora(AppKeyStr);
        return !marker.isEmpty() && KVData::ExistTable(KVData::DefaultConnection(), marker);
    }
    return KVString::Equals(stored.trimmed(), AppKeyStr.trimmed());
}

QString TLWMain::MensagemBancoInvalido(const QString& database)
{
    const QString br = QLatin1String(kLineBreak);
    return QStringLiteral("O banco de dados não pertence ao aplicativo.") + br
           + QStringLiteral("Verifique se o banco foi selecionado corretamente ou crie um novo banco de dados.") + br + br
           + QStringLiteral("Banco: ") + database;
}

QString TLWMain::GetTemaOpcao()
{
    auto qry = KVData::CreateQuery(QStringLiteral("Select Tema from Opcao"), true);
    QString tema;
    if (!qry->Eof())
        tema = qry->FieldAsString(QStringLiteral("tema"));
    // A missing row and a blank theme both give the default; a stored name is returned untrimmed.
    return tema.trimmed().isEmpty() ? QStringLiteral("Office2010blue") : tema;
}

QString TLWMain::DestinoSalvarComo(const QString& chosen, const QString& openDatabase)
{
    const QFileInfo target(chosen);
    const QFileInfo current(openDatabase);
    // Compares file names without their folders, so "base.fdb" cannot be saved as "base.fdb" in
    // another folder either.
    if (KVString::Equals(target.fileName().trimmed(), current.fileName().trimmed()))
        throw EKVException(QStringLiteral("Não é possível salvar o banco de dados pois já existe um salvo com o mesmo nome"));
    // With "base.fdb" open, "copia" becomes "copia.fdb", while "copia.bak" keeps the extension the
    // user typed.
    if (target.suffix().isEmpty() && !current.suffix().isEmpty())
        return chosen + QLatin1Char('.') + current.suffix();
    return chosen;
}

// Refuses a read-only or busy target before anything is written, then copies to a partial file and
// swaps it in. A failure during the copy leaves the target's contents alone, because the partial
// file has a name of its own.
void TLWMain::CopiarBanco(const QString& source, const QString& target)
{
    // Copied beside the target and synced, then put in place in one rename; a replaced target
    // is kept under its previous-copy name.
    // A database the user made read-only is left as it is.
    const QString leitura = KVMotivo::ArquivoSomenteLeitura(target);
    if (!leitura.isEmpty())
        throw EKVException(QStringLiteral("Erro ao tentar salvar o banco de dados") + QLatin1String(kLineBreak)
                           + QLatin1String(kLineBreak) + leitura);
    // A database another copy of the program has open, or maintains, would go on under the copy's
    // previous-copy name: it is left as it is.
    TKVManutencao manutencao(target);
    const QString impedimento = manutencao.Impedimento();
    if (!impedimento.isEmpty())
        throw EKVException(QStringLiteral("Erro ao tentar salvar o banco de dados") + QLatin1String(kLineBreak)
                           + QLatin1String(kLineBreak) + QStringLiteral("O arquivo \"") + target
                           + QStringLiteral("\" não foi substituído: ") + impedimento);
    manutencao.Registrar();
    // Built from the absolute path so that the partial file lies in the target's own folder: a
    // rename can replace a file in one step only within one file system.
    const QString partial = TKVArquivoSeguro::NomeAoLado(QFileInfo(target).absoluteFilePath(), QStringLiteral("gravando"));
    try {
        TKVArquivoSeguro::CopiarNovo(source, partial);
        // The text passed here is the message for a target that changed while the copy was
        // running.
        manutencao.Substituir(partial, QStringLiteral("O arquivo \"") + target
                                           + QStringLiteral("\" foi alterado por outro programa durante a cópia: ele não "
                                                            "foi substituído e continua como está."));
    } catch (const EKVException& e) {
        // Removes the partial file before reporting, so a failed copy leaves no large leftover
        // beside the target. The handler covers EKVException; other exception types pass through
        // without this cleanup.
        QFile::remove(partial);
        throw EKVException(QStringLiteral("Erro ao tentar salvar o banco de dados") + QLatin1String(kLineBreak)
                           + QLatin1String(kLineBreak) + e.message());
    }
}
