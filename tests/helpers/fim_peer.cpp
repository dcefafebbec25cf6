// A run of the program's end for the tests of how it ends, on SIGTERM as the system sends it, with
// the program's own handling of the signal (TKVEncerramento) and its own end (LWFimPrograma):
// - "versao <servidor> <autoridade>": the start-up's version check asks the server (over HTTPS,
//   trusting that certificate authority), which never answers;
// - "banco <arquivo>": a database open, whose ending reads it (as "Sair" checks the backup) after
//   the engine's client shut down on the signal as its own thread does, then closes it. Prints
//   "lido" when the read worked, the engine's words when it did not.
// Prints "pronto" once it waits for the signal.
#include "KV.Data.Sinais.h"
#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.Encerramento.h"
#include "KV.FrmAppUpdate.h"
#include "KV.Http.h"
#include "KV.Web.h"
#include "KVTestDatabase.h"
#include "KV.Windows.Application.h"
#include "LW.FimPrograma.h"

#include <QApplication>
#include <cstdio>
#include <ibase.h>

namespace {
void diz(const QString& texto)
{
    std::printf("%s\n", texto.toLocal8Bit().constData());
    std::fflush(stdout);
}

int versao(const QString& servidor, const QString& autoridade)
{
    TKVApplication* app = TKVApplication::GetInstance();
    app->SetVar(QStringLiteral("AutoUpdate"), QStringLiteral("TRUE"));
    app->SetVar(QStringLiteral("APIHost"), servidor);
    TKVWeb::SetConnectivityOverride(true);
    int resultado = 0;
    {
        TKVFrmAppUpdate verificacao;
        verificacao.FCAFile = autoridade;
        const TKVEncerramento encerramento([] { QApplication::quit(); });
        verificacao.Execute();
        diz(QStringLiteral("pronto"));
        resultado = QApplication::exec();
    }
    return LWFimPrograma::Concluir(resultado);
}

int banco(const QString& arquivo)
{
    KVMotorSinais::DeixarOFimAoPrograma();
    int resultado = 0;
    {
        const TKVEncerramento encerramento([] {
            // What the client's own thread does on the signal, done here so that it is surely
            // done by the time the ending reads.
            fb_shutdown(5000, fb_shutrsn_signal);
            try {
                KVData::CreateQuery(QStringLiteral("select count(*) as n from rdb$relations"), true);
                diz(QStringLiteral("lido"));
            } catch (const std::exception& e) {
                diz(QString::fromUtf8(e.what()));
            }
            TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
            QApplication::quit();
        });
        // Opened as the program does, once the signals are its own.
        KVTestDatabase::ConnectDefaultTo(arquivo);
        diz(QStringLiteral("pronto"));
        resultado = QApplication::exec();
    }
    return LWFimPrograma::Concluir(resultado);
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KVHttp::GlobalInit();
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args.at(0) == QLatin1String("versao"))
        return versao(args.at(1), args.at(2));
    if (args.size() == 2 && args.at(0) == QLatin1String("banco"))
        return banco(args.at(1));
    return 2;
}
