// The beneficiary list page over a register of 1,000,000 beneficiaries of one operator: open
// it (counts and page 1), go to the last page, back to the first, and locate a name that lies
// on page 700, each step timed; ours is the slowest step. The baseline is what showing one
// page costs at least: one COUNT(*) of the operator's rows and one bare SELECT FIRST 1000 of the
// same columns in the same order.
#include "BenchSupport.h"

#include "Beneficiario.List.View.h"
#include "Frm.LocalizaBeneficiario.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.Unidac.h"
#include "KV.PaginaKeyset.h"
#include "KV.Structs.h"
#include "KV.TabelaModel.h"
#include "KV.Windows.Application.h"
#include "kv_resources.h"
#include "uDmDb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 1000000;
const QString kOperadora = QStringLiteral("005711");
const char* const kColunas = "id_operadora, id_beneficiario, cco, cpf, nome, nome_mae_beneficiario, data_nascimento, "
                             "cns, situacao, data_adesao, data_cancelamento, data_reativacao, BeneficiarioID";

QSqlQuery Exec(const QString& sql)
{
    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
    return q;
}

// An index on exactly these columns in this direction exists already (the schema upgrade may
// bring the name indexes).
bool TemIndice(const QString& tabela, const QString& colunas, bool descendente)
{
    QSqlQuery q = Exec(QStringLiteral("select i.rdb$index_name, coalesce(i.rdb$index_type, 0), s.rdb$field_name from "
                                      "rdb$indices i join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name "
                                      "where i.rdb$relation_name = '%1' order by 1, s.rdb$field_position")
                           .arg(tabela));
    QHash<QString, QStringList> campos;
    QHash<QString, int> tipo;
    while (q.next()) {
        const QString nome = q.value(0).toString().trimmed();
        campos[nome] << q.value(2).toString().trimmed();
        tipo[nome] = q.value(1).toInt();
    }
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
        if (it.value().join(QLatin1Char(',')) == colunas && (tipo.value(it.key()) == 1) == descendente)
            return true;
    return false;
}

// Set-up in a process of its own, so that its memory is not the page's: the database, a
// million beneficiaries with names in no particular order, and the list's indexes.
int Preencher(const QString& path)
{
    QFile::remove(path);
    if (!KVDBTemplate::CreateDatabaseFile(path))
        return 1;
    kvbench::connectDefault(path);
    Tdmdb().DatabaseUpdate();
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    QProcess::execute(QStringLiteral("/usr/bin/gfix"),
                      {QStringLiteral("-write"), QStringLiteral("async"), path, QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    kvbench::connectDefault(path);
    Exec(QStringLiteral(
             "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO BEGIN "
             "INSERT INTO Beneficiario (BENEFICIARIOID, ID_OPERADORA, ID_BENEFICIARIO, NOME, NOME_MAE_BENEFICIARIO, "
             "DATA_NASCIMENTO, CPF, CCO, CNS, SITUACAO, DATA_ADESAO) VALUES (:i, '%2', 'B' || :i, "
             "'BENEFICIARIO ' || LPAD(MOD(CAST(:i AS BIGINT) * 7919, 1000003), 7, '0'), 'MAE DO BENEFICIARIO ' || :i, "
             "DATEADD(MOD(:i, 30000) DAY TO DATE '1930-01-01'), LPAD(:i, 11, '0'), "
             "LPAD(MOD(CAST(:i AS BIGINT) * 104729, 1000000007), 12, '0'), LPAD(:i, 15, '0'), "
             "IIF(MOD(:i, 10) = 0, '3', '1'), DATE '2020-01-01'); i = i + 1; END END")
             .arg(kRows)
             .arg(kOperadora));
    const QString colunas = QStringLiteral("ID_OPERADORA,NOME,BENEFICIARIOID");
    if (!TemIndice(QStringLiteral("BENEFICIARIO"), colunas, false))
        Exec(QStringLiteral("CREATE INDEX BENCH_BENEFICIARIO_NOME ON BENEFICIARIO (ID_OPERADORA, NOME, BENEFICIARIOID)"));
    if (!TemIndice(QStringLiteral("BENEFICIARIO"), colunas, true))
        Exec(QStringLiteral("CREATE DESCENDING INDEX BENCH_BENEFICIARIO_NOME_D ON BENEFICIARIO (ID_OPERADORA, NOME, "
                            "BENEFICIARIOID)"));
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kvInitResources();
    const QDir dir(kvbench::scratchDir(QStringLiteral("pages")));
    const QString path = dir.filePath(QStringLiteral("pages.fdb"));
    if (argc > 2 && QByteArray(argv[1]) == "--preencher")
        return Preencher(QString::fromLocal8Bit(argv[2]));
    // The register is kept between runs: filling it takes longer than the measure.
    const QString pronto = path + QStringLiteral(".pronto");
    if (!QFile::exists(pronto) || !QFile::exists(path)) {
        if (QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--preencher"), path}) != 0)
            return 1;
        QFile(pronto).open(QIODevice::WriteOnly);
    }

    kvbench::connectDefault(path);
    TKVApplication::GetInstance()->SetVar(QStringLiteral("id_operadora"), kOperadora);
    TKVApplication::GetInstance()->SetVar(QStringLiteral("id_trimestre"), QStringLiteral("202401"));
    auto dm = std::make_unique<Tdmdb>();
    dmdb = dm.get();
    // The name on page 700, found before the clock runs.
    QString alvo;
    {
        QSqlQuery q = Exec(QStringLiteral("select nome from Beneficiario where id_operadora = '%1' order by id_operadora, "
                                          "nome, BeneficiarioID rows 699500 to 699500")
                               .arg(kOperadora));
        q.next();
        alvo = q.value(0).toString();
    }

    // Both sides run on a warm cache: the register is read once before either is timed.
    Exec(QStringLiteral("select count(*) from Beneficiario where id_operadora = '%1'").arg(kOperadora)).next();

    long linhas = 0;
    long valores = 0;
    const double baseline = kvbench::timeIt([&] {
        QSqlQuery contar(TKVDBConnection::GetInstance()->GetConnection()->Database());
        contar.prepare(QStringLiteral("select count(*) from Beneficiario where id_operadora = ?"));
        contar.addBindValue(kOperadora);
        contar.exec();
        contar.next();
        linhas = contar.value(0).toLongLong();
        QSqlQuery pagina(TKVDBConnection::GetInstance()->GetConnection()->Database());
        pagina.setForwardOnly(true);
        pagina.prepare(QStringLiteral("select first 1000 %1 from Beneficiario where id_operadora = ? order by "
                                      "id_operadora, nome, BeneficiarioID")
                           .arg(QLatin1String(kColunas)));
        pagina.addBindValue(kOperadora);
        pagina.exec();
        while (pagina.next())
            for (int c = 0; c < 13; ++c)
                valores += pagina.value(c).isNull() ? 0 : 1;
    });

    auto page = std::make_unique<TBeneficiarioListView>(obOPS);
    page->resize(1200, 700);
    page->show();
    QApplication::processEvents();
    const double abrir = kvbench::timeIt([&] {
        page->Carregar();
        QApplication::processEvents();
    });
    const double ultima = kvbench::timeIt([&] {
        page->UltimaPagina();
        QApplication::processEvents();
    });
    const QString paginaUltima = page->lblPagina()->text();
    const double primeira = kvbench::timeIt([&] {
        page->PrimeiraPagina();
        QApplication::processEvents();
    });
    bool achou = false;
    const double localizar = kvbench::timeIt([&] {
        auto* dlg = new TfrmLocalizaBeneficiario(page->Grade(), page.get());
        dlg->rbNome()->setChecked(true);
        dlg->edtConteudo()->setText(alvo);
        achou = dlg->Localizar();
        dlg->deleteLater();
        QApplication::processEvents();
    });
    const QString paginaAchada = page->Pagina().Paginacao().GetRecordSetDescription();
    // Fifty moves more: the memory stays that of one page.
    for (int i = 0; i < 25; ++i) {
        page->ProximaPagina();
        page->PaginaAnterior();
    }
    QApplication::processEvents();

    std::printf("register %ld rows (%ld values on the baseline page); open %.3fs, last page %.3fs (%s), first page %.3fs, locate \"%s\" %.3fs (%s, %s)\n",
                linhas, valores, abrir, ultima, qPrintable(paginaUltima), primeira, qPrintable(alvo), localizar,
                achou ? "found" : "NOT FOUND", qPrintable(paginaAchada));
    const double nosso = std::max({abrir, ultima, primeira, localizar});
    page.reset();
    dmdb = nullptr;
    dm.reset();
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    kvbench::report(QStringLiteral("pages"), nosso, baseline);
    return achou ? 0 : 1;
}
