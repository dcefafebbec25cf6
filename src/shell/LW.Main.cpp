#include "LW.Main.h"

#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"
#include "LW.AppInfo.h"
#include "LW.IniFile.h"
#include "LW.Lib.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <exception>

namespace {
const char* const kLineBreak = "\r\n";

QString messageOf(const std::exception& e)
{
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

void TLWMain::LerINI()
{
    const QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    LerINI(args.mid(1));
}

void TLWMain::LerINI(const QStringList& arguments)
{
    TKVApplication* app = TKVApplication::GetInstance();
    const QString iniName = GetNomeArquivoIni();
    app->SetVar(QStringLiteral("nome_arquivo_ini"), iniName);
    const QString defaultDatabase = GetNomeBancoDadosPadrao();
    app->SetVar(QStringLiteral("nome_banco_dados"), defaultDatabase);

    if (!QFileInfo::exists(iniName))
        SalvarINI();

    FHasError = false;
    FErro.clear();
    try {
        const TLWIniFile ini(iniName);
        if (!ini.Loaded())
            throw EKVException(QStringLiteral("Não foi possível ler o arquivo ini (%1): %2")
                                   .arg(iniName, ini.ErrorString()));
        app->SetVar(QStringLiteral("AutoUpdate"),
                      ini.ReadString(QStringLiteral("OPTIONS"), QStringLiteral("AUTOUPDATE"), QStringLiteral("TRUE")));
        app->SetVar(QStringLiteral("APIHost"),
                      ini.ReadString(QStringLiteral("OPTIONS"), QStringLiteral("APIHOST"), GetAPIHostPadrao()));

        QString name;
        if (arguments.isEmpty()) {
            name = ini.ReadString(QStringLiteral("Database"), QStringLiteral("Database"), defaultDatabase);
        } else {
            name = arguments.first();
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
            if (!KVString::Equals(extension, defaultDatabaseExtension())) {
                FErro = QStringLiteral("O arquivo de banco de dados informado não é válido para o ")
                        + app->ProductName() + QLatin1Char('.') + QLatin1String(kLineBreak)
                        + QLatin1String(kLineBreak) + QStringLiteral("Arquivo: ") + name;
                FHasError = true;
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
    TLWIniFile ini(iniName);
    QString reason = ini.ErrorString();
    if (ini.Loaded()) {
        ini.WriteString(QStringLiteral("Database"), QStringLiteral("Database"),
                        app->GetVar(QStringLiteral("nome_banco_dados")).toString());
        if (ini.UpdateFile())
            return;
        reason = ini.ErrorString();
    }
    throw EKVException(QStringLiteral("Erro ao salvar arquivo ini (") + iniName + QStringLiteral(")") + reason);
}
