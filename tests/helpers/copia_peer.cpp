// A second copy of the program on the same database, for the tests of two copies at work on one
// file: it opens the database the way the program does (TLWAberturaBanco) and imports a file of
// beneficiaries, or holds it open after the import until a line comes on its input, or writes rows
// into it the way a program that knows nothing of the program's lock would.
#include "ImportaBeneficiario.h"
#include "KV.Data.Unidac.h"
#include "KV.Windows.Application.h"
#include "LW.AberturaBanco.h"
#include "LW.Main.h"
#include "uDmDb.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {
void diz(const QString& texto)
{
    std::printf("%s\n", QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral(" | ")).toLocal8Bit().constData());
    std::fflush(stdout);
}

// Opens banco as the program does and imports csv as the register of operadora: 0 imported, 3 the
// open refused (its message said), 4 the import failed.
int abrirEImportar(TLWAberturaBanco& abertura, const QString& banco, const QString& csv, const QString& operadora)
{
    TKVApplication::GetInstance()->SetVar(QStringLiteral("nome_banco_dados"), banco);
    if (!abertura.Conectar()) {
        diz(QStringLiteral("recusado"));
        diz(abertura.Aviso().Texto);
        return abertura.Conectado() ? 5 : 3;
    }
    TImportaBeneficiario importa(TParTrabalho{operadora, QStringLiteral("202401")});
    importa.FImportarComErro = true;
    try {
        if (!importa.Execute(csv)) {
            diz(QStringLiteral("falhou ") + importa.MensagemErro());
            return 4;
        }
    } catch (const EKVException& e) {
        diz(QStringLiteral("falhou ") + e.message());
        return 4;
    }
    diz(QStringLiteral("importado"));
    return 0;
}

// n rows of operadora inserted on a plain attachment of the engine, past the program's lock.
int escrever(const QString& banco, const QString& operadora, int n)
{
    int resultado = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("direto"));
        db.setDatabaseName(banco);
        db.setUserName(QStringLiteral("SYSDBA"));
        if (!db.open()) {
            diz(QStringLiteral("falhou ") + db.lastError().text());
            return 4;
        }
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into Beneficiario (BENEFICIARIOID, ID_OPERADORA, NOME) values (?, ?, ?)"));
        for (int i = 0; i < n && resultado == 0; ++i) {
            q.addBindValue(900000 + i);
            q.addBindValue(operadora);
            q.addBindValue(QStringLiteral("ESCRITO %1").arg(i));
            if (!q.exec())
                resultado = 4;
        }
        if (resultado == 0 && !db.commit())
            resultado = 4;
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("direto"));
    diz(resultado == 0 ? QStringLiteral("escrito") : QStringLiteral("falhou"));
    return resultado;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString modo = args.value(0);
    if (modo == QLatin1String("escrever") && args.size() == 4)
        return escrever(args.at(1), args.at(2), args.at(3).toInt());
    if ((modo != QLatin1String("importar") && modo != QLatin1String("segurar")) || args.size() != 4)
        return 2;
    TKVApplication* kv = TKVApplication::GetInstance();
    kv->SetProductName(QStringLiteral("SIB"));
    kv->SetProductKey(QStringLiteral("dovrin"));
    int resultado = 0;
    {
        TLWMain shell;
        Tdmdb dm;
        dmdb = &dm;
        TLWAberturaBanco abertura(shell, &dm);
        resultado = abrirEImportar(abertura, args.at(1), args.at(2), args.at(3));
        if (resultado == 0 && modo == QLatin1String("segurar")) {
            diz(QStringLiteral("aberto"));
            char linha[16];
            std::fgets(linha, sizeof linha, stdin);
        }
        abertura.Desconectar();
        dmdb = nullptr;
    }
    TKVDBConnection::ReleaseInstance();
    return resultado;
}
